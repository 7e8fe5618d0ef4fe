#pragma once

#include "desktop_helper.h"
#include "private_display.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace korvel::runner {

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
    // it into the keychain as it starts), in the desktop's language `language` when it is given.
    // Throws, saying why, when it cannot be started (GoogleTest fails the test with the text).
    std::unique_ptr<DesktopHelper> startProgram(const QTemporaryDir& folder, const QString& pick = {},
                                                const QString& language = {}) const;
    // Starts the app signed in against its loopback back end (korvel_loopback_app), its
    // configuration in `folder`, with the ping stand-in as the system's ping, answering every echo
    // in 12 ms. Throws, saying why, when it cannot be started.
    std::unique_ptr<DesktopHelper> startSignedIn(const QTemporaryDir& folder) const;

private:
    void start();

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<DesktopHelper> m_bus;
    std::unique_ptr<DesktopHelper> m_keyring;
    const char* m_problem = "not started";
};

}  // namespace korvel::runner
