#include "desktop/desktop_vpn_bridge.h"

#include "desktop/korvel_vpn_desktop.h"
#include "desktop/mihomo_config.h"
#include "desktop/mihomo_controller.h"
#include "desktop/mihomo_sidecar.h"
#include "desktop/private_files.h"
#include "share_link.h"
#include "vpn_logging.h"

#include "util/redact.h"

#include <QCoroSignal>
#include <QPointer>

#include <exception>

namespace korvel::vpn {

DesktopVpnBridge::DesktopVpnBridge(DesktopVpnEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
}

DesktopVpnBridge::~DesktopVpnBridge() = default;

QString DesktopVpnBridge::executablePath() const
{
    return KorvelVpnDesktop::defaultBundledMihomoPath(m_environment.programFolder);
}

QString DesktopVpnBridge::workFolder() const
{
    return m_environment.workFolder.isEmpty() ? defaultMihomoWorkFolder() : m_environment.workFolder;
}

QString DesktopVpnBridge::configPath() const
{
    return workFolder() + QStringLiteral("/config.yaml");
}

QCoro::Task<> DesktopVpnBridge::connect(QString link, std::function<void(KorvelVpnDesktop&)> onStates)
{
    QPointer guard(this);
    const quint64 request = ++m_requests;
    co_await stopCurrent();
    if (!guard)
        co_return;
    // A disconnect that came just before may still be stopping its core.
    co_await earlierCoresStopped();
    // A disconnect or a newer connect while the old core stopped has the last word: starting a
    // core now would leave one running that nobody owns.
    if (!guard || request != m_requests)
        co_return;

    const ParsedVpnUri parsed = parseVpnUri(link);
    const QString secret = MihomoSidecar::randomSecret();
    const auto document =
        MihomoConfigBuilder::build(singboxOutboundFromProfile(parsed.kind(), parsed.profile()), secret);
    const QString folder = workFolder();
    ensurePrivateFolder(folder);
    writePrivateFile(configPath(), MihomoConfigBuilder::toYamlText(document).toUtf8());
    qCInfo(lcVpn).noquote() << "[desktop_vpn] configuration written for" << redactUri(parsed.rawUri());

    const QString executable = executablePath();
    std::shared_ptr<KorvelVpnDesktop> desktop(new KorvelVpnDesktop(folder, executable,
                                                                   m_environment.privilegeFor(executable),
                                                                   *m_environment.clock, m_environment.controllerPort),
                                              [](KorvelVpnDesktop* d) { d->deleteLater(); });
    m_current = desktop;
    if (onStates)
        onStates(*desktop);
    co_await desktop->connect(configPath(), secret);
}

QCoro::Task<> DesktopVpnBridge::disconnect()
{
    ++m_requests;
    co_await stopCurrent();
}

QCoro::Task<> DesktopVpnBridge::stopCurrent()
{
    auto previous = std::exchange(m_current, nullptr);
    if (!previous)
        co_return;
    QPointer guard(this);
    ++m_stopping;
    std::exception_ptr failure;
    try {
        co_await previous->dispose();
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard) {
        --m_stopping;
        Q_EMIT coreStopped();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> DesktopVpnBridge::earlierCoresStopped()
{
    while (m_stopping > 0)
        co_await qCoro(this, &DesktopVpnBridge::coreStopped);
}

QCoro::Task<std::optional<TrafficTotals>> DesktopVpnBridge::trafficTotals()
{
    const std::shared_ptr<KorvelVpnDesktop> current = m_current;
    if (!current)
        co_return std::nullopt;
    co_return co_await current->trafficTotals();
}

}  // namespace korvel::vpn
