#include "desktop/mihomo_sidecar.h"

#include "desktop/private_files.h"
#include "desktop/process_identity.h"
#include "desktop/process_steps.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace korvel::vpn {
namespace {

constexpr Duration kLeftoverPoll = std::chrono::milliseconds(50);

bool isAlive(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0;
}

}  // namespace

void MihomoSidecar::ProcessDeleter::operator()(QProcess* process) const
{
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() != QProcess::NotRunning)
        process->kill();
    process->deleteLater();
}

MihomoSidecar::MihomoSidecar(QString executablePath, QString workFolder, QString configPath, QString secret,
                             ExitCallback onExit, Clock& clock, std::optional<int> controllerPort)
    : m_executablePath(std::move(executablePath)), m_workFolder(std::move(workFolder)),
      m_configPath(std::move(configPath)), m_secret(std::move(secret)), m_onExit(std::move(onExit)), m_clock(clock),
      m_controllerPort(controllerPort ? *controllerPort : randomControllerPort())
{
}

MihomoSidecar::~MihomoSidecar() = default;

QString MihomoSidecar::randomSecret()
{
    // QRandomGenerator::system() draws from the operating system's secure source.
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

int MihomoSidecar::randomControllerPort(QRandomGenerator& source)
{
    constexpr int kDraws = 16;
    int port = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
        port = 41000 + int(source.bounded(20000u));
        if (canListenOn(port))
            break;
    }
    return port;
}

bool MihomoSidecar::canListenOn(int port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress(QLatin1String(kControllerHost)), quint16(port));
}

QString MihomoSidecar::pidFilePath() const
{
    return m_workFolder + QLatin1Char('/') + QLatin1String(kPidFileName);
}

void MihomoSidecar::forgetPidFile(qint64 pid) const
{
    // Another core may have taken the file over meanwhile: only this core's own entry goes.
    QFile file(pidFilePath());
    if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toLongLong() == pid)
        file.remove();
}

QCoro::Task<> MihomoSidecar::stopLeftoverCore()
{
    QFile file(pidFilePath());
    if (!file.open(QIODevice::ReadOnly))
        co_return;
    bool ok = false;
    const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
    file.close();
    if (!ok || pid <= 1 || isOwnChild(pid))
        co_return;
    if (isCoreOf(pid, m_executablePath, m_workFolder)) {
        qCWarning(lcVpn) << "[desktop_vpn] stopping the core an earlier run left, pid" << pid;
        ::kill(pid_t(pid), SIGTERM);
        for (Duration waited{}; waited < kStopGrace && isAlive(pid); waited += kLeftoverPoll)
            co_await m_clock.sleep(kLeftoverPoll);
        if (isAlive(pid))
            ::kill(pid_t(pid), SIGKILL);
    }
    forgetPidFile(pid);
}

QCoro::Task<> MihomoSidecar::start()
{
    if (m_process)
        throw StateException(QStringLiteral("mihomo sidecar already running"));
    co_await stopLeftoverCore();
    if (m_process)
        throw StateException(QStringLiteral("mihomo sidecar already running"));

    ProcessPtr process(new QProcess);
    // The core must not outlive the program: a crash or a kill would leave the user's traffic
    // routed through a core that nothing controls. (An executable carrying file capabilities loses
    // this signal at exec; the pid file then lets the next run stop the core.)
    process->setChildProcessModifier([parent = ::getpid()] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
    // Nothing reads the core's output; discarding it means a full pipe can never stall the core.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QStringList arguments{QStringLiteral("-d"),
                                m_workFolder,
                                QStringLiteral("-f"),
                                m_configPath,
                                QStringLiteral("-ext-ctl"),
                                QLatin1String(kControllerHost) + QLatin1Char(':') + QString::number(m_controllerPort)};
    QProcess* raw = process.get();
    if (!co_await startProcess(m_clock, raw, m_executablePath, arguments)) {
        const QString reason = raw->errorString();
        throw ProcessException(QStringLiteral("mihomo could not be started from ") + m_executablePath
                               + QStringLiteral(": ") + reason);
    }
    if (m_process) {
        // Another start won the race while this one waited for the process to come up.
        throw StateException(QStringLiteral("mihomo sidecar already running"));
    }
    QObject::connect(raw, &QProcess::finished, raw, [this, raw](int exitCode) { onFinished(raw, exitCode); });
    // A core that died while this start waited for it to come up has sent its finished signal already.
    if (raw->state() == QProcess::NotRunning)
        QMetaObject::invokeMethod(
            raw, [this, raw] { onFinished(raw, raw->exitCode()); }, Qt::QueuedConnection);
    m_process = std::move(process);
    m_pid = raw->processId();
    // Replaced whole: a crash or a full disk midway leaves the file as it was, never empty or cut
    // short, so a later run can still stop the core it names.
    try {
        writePrivateFile(pidFilePath(), QByteArray::number(m_pid));
    } catch (const FileException& error) {
        qCWarning(lcVpn).noquote() << "[desktop_vpn] the pid file was not written:" << error.message();
    }
    qCInfo(lcVpn) << "[desktop_vpn] mihomo started, pid" << raw->processId() << "control port" << m_controllerPort;
}

void MihomoSidecar::onFinished(QProcess* process, int exitCode)
{
    if (m_process.get() != process)
        return;
    ProcessPtr finished = std::move(m_process);
    forgetPidFile(m_pid);
    qCInfo(lcVpn) << "[desktop_vpn] mihomo exited with code" << exitCode;
    if (m_onExit)
        m_onExit(exitCode);
}

QCoro::Task<> MihomoSidecar::stop()
{
    if (!m_process)
        co_return;
    // Forget the process first, so its exit is not reported as an unexpected one.
    ProcessPtr process = std::move(m_process);
    QObject::disconnect(process.get(), &QProcess::finished, nullptr, nullptr);
    process->terminate();
    if (!co_await finishedWithin(m_clock, process.get(), kStopGrace)) {
        qCWarning(lcVpn) << "[desktop_vpn] mihomo ignored SIGTERM, killing it";
        process->kill();
        co_await finishedWithin(m_clock, process.get(), kStopGrace);
    }
    forgetPidFile(m_pid);
}

}  // namespace korvel::vpn
