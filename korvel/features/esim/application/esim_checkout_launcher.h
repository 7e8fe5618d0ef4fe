#pragma once

#include "models/esim_models.h"
#include "state/provider_container.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace korvel {

class EsimRepository;

// Why a purchase ended without payment; the sheets compare the order (a retry is offered from
// gatewayUnavailable on).
enum class EsimCheckoutLaunchReason {
    signedOut,
    planUnavailable,
    notPriced,
    gatewayUnavailable,
    transport,
    launchFailed,
    unknown
};

struct EsimCheckoutLaunchIdle {
    bool operator==(const EsimCheckoutLaunchIdle&) const = default;
};
struct EsimCheckoutLaunchCreating {
    bool operator==(const EsimCheckoutLaunchCreating&) const = default;
};
struct EsimCheckoutLaunchFailure {
    EsimCheckoutLaunchReason reason;
    bool operator==(const EsimCheckoutLaunchFailure&) const = default;
};
struct EsimCheckoutLaunchRedirected {
    bool operator==(const EsimCheckoutLaunchRedirected&) const = default;
};
using EsimCheckoutLaunchState = std::variant<EsimCheckoutLaunchIdle, EsimCheckoutLaunchCreating,
                                             EsimCheckoutLaunchFailure, EsimCheckoutLaunchRedirected>;

// Runs one purchase: asks the back end for a checkout session, hands it to the card payment
// sheet and publishes each step. Every failure ends in a reason; the user's cancelling of the
// sheet returns to idle. A second purchase while one runs starts nothing.
class EsimCheckoutLauncher final : public QObject, public std::enable_shared_from_this<EsimCheckoutLauncher> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EsimCheckoutLauncher)

public:
    explicit EsimCheckoutLauncher(Ref ref);
    ~EsimCheckoutLauncher() override;

    [[nodiscard]] const EsimCheckoutLaunchState& state() const { return m_state; }

    QCoro::Task<> buyNew(QString planCode);
    QCoro::Task<> topup(QString iccid, QString planCode);
    void reset();

    [[nodiscard]] static EsimCheckoutLaunchReason mapStatus(int status);

signals:
    void changed();

private:
    using Call = std::function<QCoro::Task<KorvelEsimCheckout>(const EsimRepository&)>;

    QCoro::Task<> run(Call call);
    QCoro::Task<> runSteps(Call call);
    void setState(EsimCheckoutLaunchState state);

    Ref m_ref;
    bool m_released = false;
    EsimCheckoutLaunchState m_state = EsimCheckoutLaunchIdle{};
};

// Released when no sheet watches it, so each sheet starts idle.
extern const Provider<std::shared_ptr<EsimCheckoutLauncher>> esimCheckoutLauncherProvider;

}  // namespace korvel
