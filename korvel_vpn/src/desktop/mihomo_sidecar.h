#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QRandomGenerator>
#include <QString>

#include <functional>
#include <memory>

class QProcess;

namespace korvel::vpn {

// The proxy core's child process for one connection.
class MihomoSidecar final {
public:
    using ExitCallback = std::function<void(int exitCode)>;

    static constexpr const char* kControllerHost = "127.0.0.1";
    static constexpr Duration kStopGrace = std::chrono::seconds(5);

    // `onExit` hears of an exit that `stop` did not cause.
    MihomoSidecar(QString executablePath, QString workFolder, QString configPath, QString secret, ExitCallback onExit,
                  Clock& clock = Clock::system());
    ~MihomoSidecar();
    Q_DISABLE_COPY_MOVE(MihomoSidecar)

    // Starts the core: "-d" work folder, "-f" configuration, "-ext-ctl" control address. The secret
    // stays in the configuration, off the command line. Throws ProcessException, or StateException
    // when a core already runs.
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

private:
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
};

}  // namespace korvel::vpn
