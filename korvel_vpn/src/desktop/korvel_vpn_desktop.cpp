#include "desktop/korvel_vpn_desktop.h"

#include "desktop/mihomo_controller.h"
#include "desktop/mihomo_sidecar.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace korvel::vpn {

KorvelVpnDesktop::KorvelVpnDesktop(QString workFolder, QString executablePath, std::shared_ptr<TunPrivilege> privilege,
                                   Clock& clock, std::function<int()> drawControllerPort)
    : m_workFolder(std::move(workFolder)), m_executablePath(std::move(executablePath)),
      m_privilege(std::move(privilege)), m_clock(clock), m_drawControllerPort(std::move(drawControllerPort))
{
}

KorvelVpnDesktop::~KorvelVpnDesktop() = default;

QString KorvelVpnDesktop::defaultBundledMihomoPath(const QString& programFolder)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    return QDir::cleanPath(QDir(folder).absolutePath() + QStringLiteral("/../Resources/mihomo"));
}

void KorvelVpnDesktop::publish(DesktopVpnState state)
{
    m_state = state;
    if (m_streamClosed)
        return;
    QMetaObject::invokeMethod(
        this, [this, state] { Q_EMIT stateChanged(state); }, Qt::QueuedConnection);
}

void KorvelVpnDesktop::handleSidecarExit(int)
{
    // Nothing restarts the core: the tunnel stays reconnecting until the next disconnect or connect.
    if (m_state == DesktopVpnState::connected) {
        publish(DesktopVpnState::reconnecting);
        return;
    }
    // A core that exits before it is ready while another program holds its control port could not
    // listen there: the port was taken after it was found free. Waiting for readiness is pointless.
    if (m_state == DesktopVpnState::connecting && m_sidecar && m_controller
        && !MihomoSidecar::canListenOn(m_sidecar->controllerPort())) {
        m_controlPortTaken = true;
        m_controller->close();
    }
}

QCoro::Task<> KorvelVpnDesktop::connect(QString configPath, QString secret)
{
    publish(DesktopVpnState::connecting);

    // Without the core there is nothing to grant privileges to: say where it belongs.
    const QFileInfo core(m_executablePath);
    if (!core.isFile() || !core.isExecutable())
        throw ProcessException(QStringLiteral("The VPN core is not installed: expected an executable at ")
                                   + m_executablePath,
                               SetupProblem{SetupProblem::Kind::coreMissing, m_executablePath});

    const std::shared_ptr<TunPrivilege> privilege = m_privilege;
    PrivilegeStatus status = co_await privilege->check();
    if (status == PrivilegeStatus::needsElevation)
        status = co_await privilege->requestElevation();
    if (status == PrivilegeStatus::denied) {
        publish(DesktopVpnState::disconnected);
        const std::optional<SetupProblem> cause = privilege->denialCause();
        throw StateException(cause ? refusedCoreText(*cause).value_or(kPrivilegeDenied) : kPrivilegeDenied, cause);
    }
    if (m_disposed)
        co_return;

    for (int tries = 1;; ++tries) {
        auto sidecar = std::make_shared<MihomoSidecar>(
            m_executablePath, m_workFolder, configPath, secret,
            [guard = QPointer(this)](int exitCode) {
                if (guard)
                    guard->handleSidecarExit(exitCode);
            },
            m_clock, m_drawControllerPort ? std::optional(m_drawControllerPort()) : std::nullopt);
        co_await sidecar->start();
        if (m_disposed) {
            co_await sidecar->stop();
            co_return;
        }
        m_sidecar = sidecar;
        m_controlPortTaken = false;

        auto controller = std::make_shared<MihomoController>(QLatin1String(MihomoSidecar::kControllerHost),
                                                             sidecar->controllerPort(), secret, m_clock);
        m_controller = controller;
        const bool ready = co_await controller->waitUntilReady();
        if (m_disposed)
            co_return;
        if (ready) {
            publish(DesktopVpnState::connected);
            co_return;
        }
        if (!m_controlPortTaken || tries == kListenTries)
            break;
        qCWarning(lcVpn) << "[desktop_vpn] control port" << sidecar->controllerPort()
                         << "was taken before the core could listen; drawing another";
        m_controller.reset();
        m_sidecar.reset();
    }
    co_await disconnect();
    throw StateException(kNotReady);
}

QCoro::Task<> KorvelVpnDesktop::disconnect()
{
    if (auto controller = std::exchange(m_controller, nullptr))
        controller->close();
    if (auto sidecar = std::exchange(m_sidecar, nullptr))
        co_await sidecar->stop();
    publish(DesktopVpnState::disconnected);
}

QCoro::Task<std::optional<TrafficTotals>> KorvelVpnDesktop::trafficTotals()
{
    const std::shared_ptr<MihomoController> controller = m_controller;
    if (!controller || m_state != DesktopVpnState::connected)
        co_return std::nullopt;
    co_return co_await controller->trafficTotals();
}

QCoro::Task<> KorvelVpnDesktop::dispose()
{
    m_disposed = true;
    co_await disconnect();
    m_streamClosed = true;
}

}  // namespace korvel::vpn
