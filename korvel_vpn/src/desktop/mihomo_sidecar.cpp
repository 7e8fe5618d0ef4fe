#include "desktop/mihomo_sidecar.h"

#include "desktop/process_steps.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>

namespace korvel::vpn {

void MihomoSidecar::ProcessDeleter::operator()(QProcess* process) const
{
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() != QProcess::NotRunning)
        process->kill();
    process->deleteLater();
}

MihomoSidecar::MihomoSidecar(QString executablePath, QString workFolder, QString configPath, QString secret,
                             ExitCallback onExit, Clock& clock)
    : m_executablePath(std::move(executablePath)), m_workFolder(std::move(workFolder)),
      m_configPath(std::move(configPath)), m_secret(std::move(secret)), m_onExit(std::move(onExit)), m_clock(clock),
      m_controllerPort(randomControllerPort())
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
        QTcpServer probe;
        if (probe.listen(QHostAddress(QLatin1String(kControllerHost)), quint16(port)))
            break;
    }
    return port;
}

QCoro::Task<> MihomoSidecar::start()
{
    if (m_process)
        throw StateException(QStringLiteral("mihomo sidecar already running"));

    ProcessPtr process(new QProcess);
    // Nothing reads the core's output; discarding it means a full pipe can never stall the core.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const QStringList arguments{QStringLiteral("-d"), m_workFolder, QStringLiteral("-f"), m_configPath,
                                QStringLiteral("-ext-ctl"),
                                QLatin1String(kControllerHost) + QLatin1Char(':') + QString::number(m_controllerPort)};
    QProcess* raw = process.get();
    if (!co_await startProcess(m_clock, raw, m_executablePath, arguments)) {
        const QString reason = raw->errorString();
        throw ProcessException(QStringLiteral("mihomo could not be started from ") + m_executablePath + QStringLiteral(": ")
                               + reason);
    }
    if (m_process) {
        // Another start won the race while this one waited for the process to come up.
        throw StateException(QStringLiteral("mihomo sidecar already running"));
    }
    QObject::connect(raw, &QProcess::finished, raw, [this, raw](int exitCode) {
        if (m_process.get() != raw)
            return;
        ProcessPtr finished = std::move(m_process);
        qCInfo(lcVpn) << "[desktop_vpn] mihomo exited with code" << exitCode;
        if (m_onExit)
            m_onExit(exitCode);
    });
    m_process = std::move(process);
    qCInfo(lcVpn) << "[desktop_vpn] mihomo started, pid" << raw->processId() << "control port" << m_controllerPort;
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
}

}  // namespace korvel::vpn
