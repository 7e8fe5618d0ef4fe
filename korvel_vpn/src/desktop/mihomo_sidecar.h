#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace korvel::vpn {

// The proxy core's child process for one connection.
class MihomoSidecar final {
public:
    using ExitCallback = std::function<void(int exitCode)>;

    static constexpr const char* kControllerHost = "127.0.0.1";
    static constexpr Duration kStopGrace = std::chrono::seconds(5);

    // `onExit` hears of an exit that `stop` did not cause. The control port is drawn at random
    // unless one is given.
    MihomoSidecar(QString executablePath, QString workFolder, QString configPath, QString secret, ExitCallback onExit,
                  Clock& clock = Clock::system(), std::optional<int> controllerPort = std::nullopt);
    ~MihomoSidecar();
    Q_DISABLE_COPY_MOVE(MihomoSidecar)

    // The file in the work folder that names the running core's process id.
    static constexpr const char* kPidFileName = "mihomo.pid";

    // Starts the core: "-d" work folder, "-f" configuration, "-ext-ctl" control address. The secret
    // stays in the configuration, off the command line. A core that an earlier run left behind
    // (named by the pid file and still running this executable over this work folder) is stopped
    // first; the new core ends with this program (the parent-death signal). Throws
    // ProcessException, or StateException when a core already runs.
    [[nodiscard]] QCoro::Task<> start();
    // SIGTERM, then SIGKILL when the core has not exited within five seconds.
    [[nodiscard]] QCoro::Task<> stop();

    [[nodiscard]] int controllerPort() const { return m_controllerPort; }
    [[nodiscard]] const QString& controllerSecret() const { return m_secret; }
    [[nodiscard]] bool isRunning() const { return m_process != nullptr; }

    // A fresh control secret: 24 random bytes as 48 lower-case hexadecimal digits.
    [[nodiscard]] static QString randomSecret();
    // A fresh control port from 41000 to 60999, drawn from `source`. Draws that a loopback listener
    // cannot take right now are skipped: the range overlaps the system's outgoing ports, and a
    // taken port would make the core exit at once.
    [[nodiscard]] static int randomControllerPort(QRandomGenerator& source = *QRandomGenerator::system());
    // Whether a loopback listener can take `port` right now.
    [[nodiscard]] static bool canListenOn(int port);

private:
    [[nodiscard]] QString pidFilePath() const;
    [[nodiscard]] QCoro::Task<> stopLeftoverCore();
    void forgetPidFile(qint64 pid) const;
    void onFinished(QProcess* process, int exitCode);

    struct ProcessDeleter {
        void operator()(QProcess* process) const;
    };
    using ProcessPtr = std::unique_ptr<QProcess, ProcessDeleter>;

    QString m_executablePath;
    QString m_workFolder;
    QString m_configPath;
    QString m_secret;
    ExitCallback m_onExit;
    Clock& m_clock;
    int m_controllerPort;
    ProcessPtr m_process;
    qint64 m_pid = 0;
};

}  // namespace korvel::vpn
