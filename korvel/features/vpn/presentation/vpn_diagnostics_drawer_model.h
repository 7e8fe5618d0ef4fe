#pragma once

#include "state/provider_container.h"
#include "util/clock.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

// The developer drawer under the home headline: a ping and a jitter that move on a 900 ms tick,
// the measured egress latency, the uptime since the home screen saw the tunnel come up, the
// hourly rekey countdown, and fixed rows about the tunnel. Made when the drawer opens, so its
// tick starts again from 0 each time.
class VpnDiagnosticsDrawerModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the home screen while its drawer is open")
    Q_DISABLE_COPY_MOVE(VpnDiagnosticsDrawerModel)
    Q_PROPERTY(QString pingLabel READ pingLabel NOTIFY changed)
    Q_PROPERTY(QString ping READ ping NOTIFY changed)
    Q_PROPERTY(QString egressLabel READ egressLabel NOTIFY changed)
    Q_PROPERTY(QString egressLatency READ egressLatency NOTIFY changed)
    Q_PROPERTY(QString uptime READ uptime NOTIFY changed)
    Q_PROPERTY(QString rekey READ rekey NOTIFY changed)
    Q_PROPERTY(QString mtuJitter READ mtuJitter NOTIFY changed)

public:
    static constexpr Duration kTick = std::chrono::milliseconds(900);

    VpnDiagnosticsDrawerModel(ProviderContainer& container, QDateTime connectedAt, QObject* parent = nullptr);

    // From the home screen's snapshot and resolved place.
    void setLatency(std::optional<int> latencyMs);
    void setEgressCountry(std::optional<QString> countryCode);

    [[nodiscard]] int tick() const { return m_tick; }
    [[nodiscard]] QString pingLabel() const;
    [[nodiscard]] QString ping() const;
    [[nodiscard]] QString egressLabel() const;
    [[nodiscard]] QString egressLatency() const;
    [[nodiscard]] QString uptime() const;
    [[nodiscard]] QString rekey() const;
    [[nodiscard]] QString mtuJitter() const;

    // The "NE RSS" cell: asks the engine to clear its native log.
    Q_INVOKABLE void clearNativeLog();

signals:
    void changed();

private:
    [[nodiscard]] qint64 elapsedSeconds() const;

    ProviderContainer& m_container;
    std::shared_ptr<Clock> m_clock;
    QDateTime m_connectedAt;
    std::optional<int> m_latencyMs;
    std::optional<QString> m_egressCountry;
    int m_tick = 0;
    std::unique_ptr<TimerHandle> m_timer;
};

}  // namespace korvel
