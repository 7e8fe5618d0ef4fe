/*
 * Sets up a throwaway desktop session from helper processes and launches programs inside it.
 * Construction runs start(), which builds up one environment step by step: private folders, then
 * the display's name, then the bus address, each in place before the helpers that need it. Only a
 * complete run stores that environment in m_environment and empties m_problem, so problem() has to
 * be checked before a program is started. Both launch methods work on copies of m_environment, so
 * what they set for one program does not reach the next.
 */
#include "private_desktop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace korvel::runner {

// QJsonObject keeps its keys sorted, so the text does not depend on the order listed here.
// startProgram() stores this text as a string value, which makes it JSON inside JSON.
QString berlinPick()
{
    return QString::fromUtf8(
        QJsonDocument(
            QJsonObject{
                {QStringLiteral("kind"), QStringLiteral("sublink")},
                {QStringLiteral("rawUri"),
                 QStringLiteral(
                     "vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net?sni=www.example.com#Berlin")},
                {QStringLiteral("label"), QStringLiteral("Berlin")},
                {QStringLiteral("serviceId"), QJsonValue::Null},
            })
            .toJson(QJsonDocument::Compact));
}

PrivateDesktop::PrivateDesktop()
{
    start();
}

// Ends the helpers in the reverse of their starting order, so that none outlives the bus or
// display its environment names. m_home goes only after this body, when they no longer use its
// folders.
PrivateDesktop::~PrivateDesktop()
{
    m_keyring.reset();
    m_bus.reset();
    m_display.reset();
}

// Each early return leaves m_environment empty and m_problem naming the step that failed; helpers
// already started stay until the destructor.
void PrivateDesktop::start()
{
    QDir(m_home.path()).mkpath(QStringLiteral("run"));
    // mkpath leaves the mode to the umask, but a runtime directory must be open to its owner
    // alone.
    QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited address would lead programs to the accessibility bus of the surrounding desktop
    // instead of the one on the private bus.
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));

    m_display = std::make_unique<PrivateDisplay>(
        environment, QStringList{QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    if (m_display->name().isEmpty()) {
        m_problem = "Xvfb gives no display";
        return;
    }
    // Set before the bus starts, because services that dbus-daemon activates inherit its
    // environment and must open on this display.
    environment.insert(QStringLiteral("DISPLAY"), m_display->name());

    // --nofork keeps the daemon a direct child that the helper can end, and --print-address=1
    // sends the address to standard output, where it is read next.
    m_bus = std::make_unique<DesktopHelper>(
        QStringLiteral("dbus-daemon"),
        QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
        environment);
    const QByteArray address = m_bus->lineWhere([](const QByteArray& line) { return line.startsWith("unix:"); });
    if (address.isEmpty()) {
        m_problem = "dbus-daemon gives no address";
        return;
    }
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));

    // The keychain the program keeps the user's pick in, unlocked, as a desktop session has it, its
    // default the session's collection: with no default, the program's first secret would open the
    // keychain's prompt to make one, over the program's window.
    const QString keyrings = m_home.filePath(QStringLiteral("data/keyrings"));
    QFile defaultKeyring(keyrings + QStringLiteral("/default"));
    // The folder must exist before the file can be opened; 7 is the length of "session", so a
    // short write counts as a failure too.
    if (!QDir().mkpath(keyrings) || !defaultKeyring.open(QIODevice::WriteOnly)
        || defaultKeyring.write("session") != 7) {
        m_problem = "the keychain's default cannot be set";
        return;
    }
    // Flushes the buffered name to disk before the daemon starts and looks for it.
    defaultKeyring.close();
    m_keyring = std::make_unique<DesktopHelper>(
        QStringLiteral("gnome-keyring-daemon"),
        QStringList{QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")},
        environment);
    // With --unlock the daemon takes the keychain's password from its standard input.
    m_keyring->write("korvel-test");
    const QDBusConnection session =
        QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("korvel-private-desktop"));
    // A started daemon may not own its bus name yet, hence the polling. The connection is tested
    // first, so that the bus is asked only over a live one.
    const bool serving = until([&] {
        return session.isConnected()
            && session.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
    });
    // Frees the name on success and failure alike: connectToBus hands back an existing connection
    // of the same name, so a later desktop would otherwise get this one's bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("korvel-private-desktop"));
    if (!serving) {
        m_problem = "gnome-keyring-daemon does not serve the keychain";
        return;
    }
    m_environment = environment;
    m_problem = "";
}

std::unique_ptr<DesktopHelper> PrivateDesktop::startProgram(const QTemporaryDir& folder, const QString& pick,
                                                            const QString& language) const
{
    const QDir built(QCoreApplication::applicationDirPath());
    const QString bin = folder.filePath(QStringLiteral("bin"));
    if (!QDir().mkpath(bin))
        throw std::runtime_error("cannot make " + bin.toStdString());
    // QFile::copy never overwrites, so a second start in the same folder throws.
    for (const char* file : {"korvel", "libApp.so", "libAppContent.so"}) {
        if (!QFile::copy(built.filePath(QLatin1String(file)), QDir(bin).filePath(QLatin1String(file))))
            throw std::runtime_error("cannot copy " + built.filePath(QLatin1String(file)).toStdString());
    }
    // XDG_RUNTIME_DIR stays the desktop's own, so programs started from different folders share
    // it.
    QProcessEnvironment environment = m_environment;
    const QString config = folder.filePath(QStringLiteral("config"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!language.isEmpty()) {
        environment.insert(QStringLiteral("LANGUAGE"), language);
        // LC_ALL outranks the other locale variables; "de_DE" becomes "de_DE.UTF-8".
        environment.insert(QStringLiteral("LC_ALL"), language + QStringLiteral(".UTF-8"));
    }
    if (!pick.isEmpty()) {
        // The file closes at the end of this block, so the pick is on disk before the program
        // starts.
        QFile preferences(config + QStringLiteral("/Korvel/Korvel/preferences.json"));
        if (!QDir().mkpath(config + QStringLiteral("/Korvel/Korvel")) || !preferences.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + preferences.fileName().toStdString());
        preferences.write(
            QJsonDocument(QJsonObject{{QStringLiteral("korvel.vpn.active_selection.v1"), pick}}).toJson());
    }
    return std::make_unique<DesktopHelper>(QDir(bin).filePath(QStringLiteral("korvel")), QStringList{}, environment);
}

std::unique_ptr<DesktopHelper> PrivateDesktop::startSignedIn(const QTemporaryDir& folder) const
{
    const QDir built(QCoreApplication::applicationDirPath());
    const QString ping = built.filePath(QStringLiteral("ping_stand_in"));
    // Checked first because a symbolic link can be made to a missing target, and the failure would
    // then show only when the app runs ping.
    if (!QFileInfo(ping).isExecutable())
        throw std::runtime_error("the ping stand-in " + ping.toStdString() + " is missing: it is built with the tests");
    const QString tools = folder.filePath(QStringLiteral("tools"));
    if (!QDir().mkpath(tools) || !QFile::link(ping, tools + QStringLiteral("/ping")))
        throw std::runtime_error("cannot link the ping stand-in into " + tools.toStdString());
    QProcessEnvironment environment = m_environment;
    // Put in front, so that a search for ping meets the link first while other tools are still
    // found: "/usr/bin" becomes "<folder>/tools:/usr/bin".
    environment.insert(QStringLiteral("PATH"), tools + u':' + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("KORVEL_PING_STAND_IN"), QStringLiteral("reply,12"));
    // Only the configuration moves to the folder; XDG_DATA_HOME remains the desktop's, unlike in
    // startProgram().
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return std::make_unique<DesktopHelper>(built.filePath(QStringLiteral("korvel_loopback_app")), QStringList{},
                                           environment);
}

}  // namespace korvel::runner
