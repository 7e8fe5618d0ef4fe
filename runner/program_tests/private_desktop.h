#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace korvel::runner {

// Runs the loop (which also serves libatspi's connection) until `done` holds or `guardMs` have
// passed; whether it holds.
bool until(const std::function<bool()>& done, int guardMs = 30000);

// A helper program of the desktop, in a process group of its own, so that what it starts (the
// bus's activated services, the accessibility bus and its registry) ends with it.
class Helper final {
public:
    Helper(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);
    ~Helper() { stop(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    [[nodiscard]] bool started() { return m_process.waitForStarted(10000); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }

    // Reads its output until a whole line that `wanted` accepts has come; that line.
    QByteArray lineWhere(const std::function<bool(const QByteArray&)>& wanted);
    void write(const QByteArray& input);
    // Ends the whole group: politely first, and at once if that is not enough.
    void stop();

private:
    QProcess m_process;
};

// A server picked by the user ("Berlin"), as the program remembers it.
QString berlinPick();

// A desktop of the test's own, as a screen reader's user has one: a display (Xvfb; Qt speaks to
// the accessibility bus only from a windowing system's platform), a private session bus, on which
// the accessibility bus of at-spi2-core is started as a desktop starts it, and an unlocked
// keychain. Its files live in a private home.
class PrivateDesktop final {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // Empty when it is up, or what failed.
    [[nodiscard]] const char* problem() const { return m_problem; }
    // The environment of a program of the desktop.
    [[nodiscard]] const QProcessEnvironment& environment() const { return m_environment; }
    // Sets a variable for every program started from now on.
    void insert(const QString& name, const QString& value) { m_environment.insert(name, value); }
    [[nodiscard]] QString home() const { return m_home.path(); }

    // Starts the built program, copied alone with its libraries into `folder`, where no VPN core
    // stands beside it, with its own configuration there; with the user's pick remembered when
    // `pick` is given (an earlier version kept it in the preferences, from where the program moves
    // it into the keychain as it starts). Null when it could not be copied.
    std::unique_ptr<Helper> startProgram(const QTemporaryDir& folder, const QString& pick = {}) const;
    // Starts the app signed in against its loopback back end (korvel_loopback_app), its
    // configuration in `folder`, with the ping stand-in as the system's ping, answering every echo
    // in 12 ms.
    std::unique_ptr<Helper> startSignedIn(const QTemporaryDir& folder) const;

private:
    void start();

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<Helper> m_display;
    std::unique_ptr<Helper> m_bus;
    std::unique_ptr<Helper> m_keyring;
    const char* m_problem = "not started";
};

}  // namespace korvel::runner
