#pragma once

#include "esim_client.h"
#include "models/esim_models.h"
#include "state/provider_container.h"
#include "state/state_provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korvel {

enum class EsimRailTab { mine, market };

// The refusal of an eSIM order or top-up while nobody is signed in; sent before any request.
class EsimSignedOutError final : public std::logic_error {
public:
    EsimSignedOutError() : std::logic_error("eSIM API called while signed out") {}
};

// Places orders and buys top-ups with the session's token as it is at each call (a repeat after a
// token refresh carries the new one). It does not refresh tokens itself.
class EsimRepository final {
public:
    EsimRepository(std::shared_ptr<EsimClient> client, std::function<QString()> accessToken)
        : m_client(std::move(client)), m_accessToken(std::move(accessToken))
    {
    }

    [[nodiscard]] QCoro::Task<KorvelEsimCheckout> createEsimOrder(QString planCode) const;
    [[nodiscard]] QCoro::Task<KorvelEsimCheckout> purchaseTopup(QString iccid, QString planCode) const;

private:
    std::shared_ptr<EsimClient> m_client;
    std::function<QString()> m_accessToken;
};

struct CompatibilityResult {
    bool supported = false;
    bool canInstallInApp = false;
    QString platform;
    QString reason;
};

// This desktop installs no eSIM profile itself: the answer is always "QR code on a phone".
class EsimCompatibilityChecker final {
public:
    [[nodiscard]] QCoro::Task<CompatibilityResult> check() const;
};

// 10 to 22 ASCII digits and nothing else; screens check a path parameter before any call.
[[nodiscard]] inline bool isValidIccid(const QString& iccid)
{
    return EsimClient::isValidIccid(iccid);
}

// The public plan catalogue: fetched once, again only when invalidated; no token.
extern const AsyncProvider<KorvelEsimCatalog> esimCatalogProvider;
// The user's eSIMs; empty without a request while signed out.
extern const AsyncProvider<std::vector<KorvelEsim>> myEsimsProvider;
// Per ICCID; signed out they fail with the token wrapper's SignedOutException.
extern const AsyncProviderFamily<KorvelEsim, QString> esimDetailProvider;
extern const AsyncProviderFamily<KorvelEsimUsageList, QString> esimUsageProvider;
extern const AsyncProviderFamily<KorvelEsimTopupList, QString> esimTopupsProvider;
extern const Provider<std::shared_ptr<const EsimRepository>> esimRepositoryProvider;
extern const AsyncProvider<CompatibilityResult> esimCompatibilityProvider;
extern const StateProvider<EsimRailTab> esimRailTabProvider;
// Whether the unsupported-install notice was shown in this run.
extern const StateProvider<bool> unsupportedEsimInstallNoticeShownProvider;

}  // namespace korvel
