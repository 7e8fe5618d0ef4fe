/*
 * Turns a tick counter, the connection time and two pushed-in values into the drawer's texts. The
 * getters store no text: they work it out on each read, mostly through the pure functions of the
 * home rules. The timer, the setters and a language switch share one changed signal, after which
 * QML reads its bound properties again.
 */
#include "features/vpn/presentation/vpn_diagnostics_drawer_model.h"

#include "api/shared_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/presentation/vpn_home_rules.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "uncaught_errors.h"

namespace korvel {

VpnDiagnosticsDrawerModel::VpnDiagnosticsDrawerModel(ProviderContainer& container, QDateTime connectedAt,
                                                     QObject* parent)
    : QObject(parent), m_container(container), m_clock(container.read(clockProvider)),
      m_connectedAt(std::move(connectedAt))
{
    // The call needs m_clock, which the initialiser list has already set. The count is the sole
    // input of the ping and the jitter, so the same tick shows the same figures.
    m_timer = m_clock->periodic(kTick, [this] {
        ++m_tick;
        emit changed();
    });
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
}

void VpnDiagnosticsDrawerModel::setLatency(std::optional<int> latencyMs)
{
    // An equal value emits nothing, which spares QML a re-read of the seven properties.
    if (latencyMs == m_latencyMs)
        return;
    m_latencyMs = latencyMs;
    emit changed();
}

void VpnDiagnosticsDrawerModel::setEgressCountry(std::optional<QString> countryCode)
{
    if (countryCode == m_egressCountry)
        return;
    m_egressCountry = std::move(countryCode);
    emit changed();
}

QString VpnDiagnosticsDrawerModel::pingLabel() const
{
    return l10n::tr().vpn.home.diag.pingLabel();
}

QString VpnDiagnosticsDrawerModel::ping() const
{
    return QString::number(drawerPing(m_tick));
}

QString VpnDiagnosticsDrawerModel::egressLabel() const
{
    return l10n::tr().vpn.home.diag.egressLabel(m_egressCountry.value_or(QStringLiteral("—")));
}

QString VpnDiagnosticsDrawerModel::egressLatency() const
{
    const auto latency = drawerEgressLatency(m_tick, m_latencyMs);
    return latency ? QString::number(*latency) : QStringLiteral("—");
}

qint64 VpnDiagnosticsDrawerModel::elapsedSeconds() const
{
    // Whole seconds by truncation: 1999 ms give 1. A clock set back before m_connectedAt can make
    // this negative; elapsedClock clamps that to 0 and rekeyCountdown wraps it into the hour.
    return m_connectedAt.msecsTo(m_clock->currentDateTime()) / 1000;
}

QString VpnDiagnosticsDrawerModel::uptime() const
{
    return elapsedClock(elapsedSeconds());
}

QString VpnDiagnosticsDrawerModel::rekey() const
{
    return rekeyCountdown(elapsedSeconds()) + QLatin1Char(' ') + l10n::tr().vpn.home.diag.unitAuto();
}

QString VpnDiagnosticsDrawerModel::mtuJitter() const
{
    return l10n::tr().vpn.home.diag.mtuJitterValue(drawerJitter(m_tick));
}

void VpnDiagnosticsDrawerModel::clearNativeLog()
{
    detach(m_container.read(v2rayEngineProvider)->clearNativeVpnLog());
}

}  // namespace korvel
