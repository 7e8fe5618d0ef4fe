#include "desktop_helper.h"
#include "desktop_identity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <wayland-client.h>
#include <xdg-activation-v1-client-protocol.h>

#include <cstring>
#include <grp.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace korvel::runner {
namespace {

// What a launcher gets from the compositor through xdg-activation before it starts a program:
// a token, issued for no surface and no input event; empty when the compositor issues none.
QByteArray compositorToken(const QString& display)
{
    wl_display* connection = wl_display_connect(QFile::encodeName(display).constData());
    if (!connection)
        return {};
    xdg_activation_v1* activation = nullptr;
    const wl_registry_listener registryListener{
        [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
            if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
                *static_cast<xdg_activation_v1**>(data) =
                    static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
        },
        [](void*, wl_registry*, uint32_t) {}};
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &registryListener, &activation);
    wl_display_roundtrip(connection);

    QByteArray token;
    if (activation) {
        const xdg_activation_token_v1_listener tokenListener{
            [](void* data, xdg_activation_token_v1*, const char* done) { *static_cast<QByteArray*>(data) = done; }};
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
        xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
        xdg_activation_token_v1_commit(request);
        wl_display_roundtrip(connection);
        xdg_activation_token_v1_destroy(request);
        xdg_activation_v1_destroy(activation);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return token;
}

// Whether a client can connect to the compositor at `display` and have it answer.
bool compositorAnswers(const QString& display)
{
    wl_display* connection = wl_display_connect(QFile::encodeName(display).constData());
    if (!connection)
        return false;
    const bool answered = wl_display_roundtrip(connection) >= 0;
    wl_display_disconnect(connection);
    return answered;
}

// The user the compositor runs as: sway will not run as root, so root's test runs it as "nobody".
struct CompositorUser {
    uid_t uid;
    gid_t gid;
};
std::optional<CompositorUser> compositorUser()
{
    if (::getuid() != 0)
        return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    return nobody ? std::optional(CompositorUser{nobody->pw_uid, nobody->pw_gid}) : std::nullopt;
}

// The built program in a Wayland session as today's desktops run one: sway, headless, at a
// fractional scale, without XWayland, focusing a window that asks with a valid activation token
// (as GNOME and KDE do); the session is read as the desktop's own tools read it, through sway's IPC.
class WaylandSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<QTemporaryDir>();
        // The compositor's user passes through to its own folder and reads its configuration.
        QFile::setPermissions(s_home->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
        const QString runtime = s_home->filePath(QStringLiteral("compositor"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto user = compositorUser();
        if (user && ::chown(QFile::encodeName(runtime).constData(), user->uid, user->gid) != 0) {
            s_problem = "cannot give the compositor's folder to nobody";
            return;
        }
        const QString config = s_home->filePath(QStringLiteral("sway.config"));
        QFile configFile(config);
        if (!configFile.open(QIODevice::WriteOnly)) {
            s_problem = "cannot write the compositor's configuration";
            return;
        }
        configFile.write("output HEADLESS-1 scale 1.5\nfocus_on_window_activation focus\nxwayland disable\n");
        configFile.close();
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        environment.insert(QStringLiteral("HOME"), runtime);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // No screen, no input device, no GPU: drawn in memory.
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        s_compositor = std::make_unique<DesktopHelper>(
            QStringLiteral("sway"), QStringList{QStringLiteral("-c"), config}, environment, [user] {
                if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0))
                    ::_exit(126);
            });
        if (!s_compositor->started()) {
            s_problem = "sway does not start";
            return;
        }
        // Started once a client has connected to its display and its IPC has answered: a socket
        // file is there before the compositor serves it.
        const QDir folder(runtime);
        const auto socketFile = [&](const QString& pattern) {
            const QStringList found = folder.entryList({pattern}, QDir::System);
            return found.isEmpty() ? QString() : folder.filePath(found.first());
        };
        const bool serving = until([&] {
            if (!s_compositor->running())
                return true;
            s_display = socketFile(QStringLiteral("wayland-?"));
            s_ipc = socketFile(QStringLiteral("sway-ipc.*.sock"));
            return !s_display.isEmpty() && !s_ipc.isEmpty() && compositorAnswers(s_display)
                && sway({QStringLiteral("-t"), QStringLiteral("get_version")}).isObject();
        });
        if (!serving || !s_compositor->running()) {
            s_display.clear();
            s_problem = "sway does not serve its display: " + s_compositor->errors().toStdString();
            return;
        }
    }

    static void TearDownTestSuite()
    {
        s_compositor.reset();
        s_home.reset();
    }

    void SetUp() override { ASSERT_FALSE(s_display.isEmpty()) << s_problem; }

    void TearDown() override
    {
        m_program.reset();
        // The next case starts on the first workspace again.
        (void)sway({QStringLiteral("-t"), QStringLiteral("command"), QStringLiteral("workspace number 1")});
    }

    // The built program as a Wayland client alone (no X display to fall back on), with a private
    // runtime and configuration folder; with `token` as its launcher's activation token.
    std::unique_ptr<DesktopHelper> start(const QByteArray& token = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), s_display);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("korvel.runner.info=true"));
        if (!token.isEmpty())
            environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromLatin1(token));
        auto program = std::make_unique<DesktopHelper>(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvel")), QStringList{},
            environment);
        EXPECT_TRUE(program->started());
        return program;
    }

    // What swaymsg answers, as JSON.
    static QJsonDocument sway(const QStringList& arguments)
    {
        QProcess swaymsg;
        swaymsg.start(QStringLiteral("swaymsg"),
                      QStringList{QStringLiteral("-s"), s_ipc, QStringLiteral("-r")} + arguments);
        if (!swaymsg.waitForFinished(10000))
            return {};
        return QJsonDocument::fromJson(swaymsg.readAllStandardOutput());
    }

    // The compositor's window of the process `pid`, once it has mapped one (which it does on the
    // window's first drawn frame); empty before.
    static QJsonObject windowOf(qint64 pid)
    {
        QJsonObject found;
        const std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            if (node.value(QStringLiteral("pid")).toInteger() == pid)
                found = node;
            for (const char* children : {"nodes", "floating_nodes"}) {
                for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                    walk(child.toObject());
            }
        };
        walk(sway({QStringLiteral("-t"), QStringLiteral("get_tree")}).object());
        return found;
    }

    // Starts the first instance and waits for its window.
    QJsonObject startFirst()
    {
        m_program = start();
        QJsonObject window;
        EXPECT_TRUE(until([&] { return !(window = windowOf(m_program->pid())).isEmpty(); }))
            << "the window is mapped\n"
            << m_program->errors().toStdString();
        return window;
    }

    // Starts the program again, which hands over and exits; true once the running one says it took
    // the request.
    bool startAgain(const QByteArray& token, int handOvers)
    {
        auto later = start(token);
        const bool exited = until([&] { return !later->running(); });
        return exited && until([&] { return m_program->errors().count("a second start handed over") == handOvers; });
    }

    bool focused() const { return windowOf(m_program->pid()).value(QStringLiteral("focused")).toBool(); }

    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline std::unique_ptr<DesktopHelper> s_compositor;
    static inline QString s_display;
    static inline QString s_ipc;
    static inline std::string s_problem;
    QTemporaryDir m_dir;
    std::unique_ptr<DesktopHelper> m_program;
};

// The window is the compositor's own (xdg-shell, not XWayland, which is off), and the desktop
// knows it by the installed entry: its app_id is the entry's id, which names its icon and its
// X11 class as well.
TEST_F(WaylandSessionTest, DrawsNativelyAsTheWindowOfItsDesktopEntry)
{
    const QJsonObject window = startFirst();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(window.value(QStringLiteral("shell")).toString(), QStringLiteral("xdg_shell"));
    EXPECT_GT(window.value(QStringLiteral("rect")).toObject().value(QStringLiteral("width")).toInt(), 0);
    const QString appId = window.value(QStringLiteral("app_id")).toString();
    EXPECT_EQ(appId, QLatin1String(kDesktopName));

    // The entry the install puts down, as the build made it.
    const QString entry = QStringLiteral(KORVEL_BUILD_DIR "/runner/installed/%1.desktop").arg(appId);
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    QSettings desktopEntry(entry, QSettings::IniFormat);
    desktopEntry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktopEntry.value(QStringLiteral("Icon")).toString(), appId);
    EXPECT_EQ(desktopEntry.value(QStringLiteral("StartupWMClass")).toString(), appId);
}

// With another workspace in front, a later start given the token its launcher got from the
// compositor hands over, and the running window takes the focus.
TEST_F(WaylandSessionTest, ALaterStartWithTheCompositorsTokenBringsTheWindowForward)
{
    ASSERT_FALSE(startFirst().isEmpty());
    (void)sway({QStringLiteral("-t"), QStringLiteral("command"), QStringLiteral("workspace number 2")});
    ASSERT_TRUE(until([&] { return !focused(); })) << "the other workspace has the focus";

    const QByteArray token = compositorToken(s_display);
    ASSERT_FALSE(token.isEmpty()) << "sway issues activation tokens";
    ASSERT_TRUE(startAgain(token, 1)) << m_program->errors().toStdString();
    EXPECT_TRUE(until([&] { return focused(); })) << m_program->errors().toStdString();
}

// Without a token, or with one the compositor never issued, a later start hands over but the focus
// stays where it is. The starts hand over one after the other, so once the last has, the earlier
// ones' requests have reached the compositor before it is asked.
TEST_F(WaylandSessionTest, ALaterStartWithoutAValidTokenLeavesTheFocusWhereItIs)
{
    ASSERT_FALSE(startFirst().isEmpty());
    (void)sway({QStringLiteral("-t"), QStringLiteral("command"), QStringLiteral("workspace number 2")});
    ASSERT_TRUE(until([&] { return !focused(); })) << "the other workspace has the focus";

    const QByteArray tokens[] = {QByteArray(), QByteArrayLiteral("not-issued-by-the-compositor"), QByteArray()};
    int handOvers = 0;
    for (const QByteArray& token : tokens)
        ASSERT_TRUE(startAgain(token, ++handOvers)) << token.toStdString() << m_program->errors().toStdString();
    EXPECT_FALSE(focused()) << m_program->errors().toStdString();
    EXPECT_EQ(m_program->errors().count("with its activation token"), 1);
}

}  // namespace
}  // namespace korvel::runner
