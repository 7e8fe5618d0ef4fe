// libatspi's GLib headers name struct members `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <atspi/atspi.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvel::runner {
namespace {

// Runs the loop (which also serves libatspi's connection) until `done` holds or 30 s have passed.
bool until(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// A helper program of the desktop, in a process group of its own, so that what it starts (the
// bus's activated services, the accessibility bus and its registry) ends with it.
class Helper final {
public:
    Helper(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(program, arguments);
    }
    ~Helper() { stop(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    [[nodiscard]] bool started() { return m_process.waitForStarted(10000); }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }

    // Reads its output until a whole line that `wanted` accepts has come; that line.
    QByteArray lineWhere(const std::function<bool(const QByteArray&)>& wanted)
    {
        if (!started())
            return {};
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (wanted(line))
                    return line;
            }
            if (m_process.state() != QProcess::Running || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        return {};
    }

    void write(const QByteArray& input)
    {
        if (!started())
            return;
        m_process.write(input);
        m_process.closeWriteChannel();
    }

    // Ends the whole group: politely first, and at once if that is not enough.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const pid_t group = pid_t(m_process.processId());
        ::kill(-group, SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            ::kill(-group, SIGKILL);
            m_process.waitForFinished(10000);
        }
        // What the group started and outlived it goes too.
        ::kill(-group, SIGKILL);
    }

private:
    QProcess m_process;
};

// A GObject reference that is given back when it goes.
struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Object = std::unique_ptr<AtspiAccessible, Unref>;

QString takeText(gchar* text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// One object of the program's tree, as a screen reader reads it.
struct Seen {
    Object object;
    QString name;
    AtspiRole role;
    bool showing;
};

// Every object under `parent`, depth first, in reading order.
void walk(AtspiAccessible* parent, std::vector<Seen>& seen, int depth = 0)
{
    if (depth > 64)
        return;
    const gint count = atspi_accessible_get_child_count(parent, nullptr);
    for (gint i = 0; i < count; ++i) {
        Object child(atspi_accessible_get_child_at_index(parent, i, nullptr));
        if (!child)
            continue;
        AtspiStateSet* states = atspi_accessible_get_state_set(child.get());
        const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
        if (states)
            g_object_unref(states);
        AtspiAccessible* raw = child.get();
        seen.push_back({std::move(child), takeText(atspi_accessible_get_name(raw, nullptr)),
                        atspi_accessible_get_role(raw, nullptr), showing});
        walk(raw, seen, depth + 1);
    }
}

// Whether `object` now holds `state`, read afresh from the program.
bool holds(AtspiAccessible* object, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    const bool held = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return held;
}

// The names of the objects that raised an event of one kind which `counts` takes, in the order
// the bus raised them, for as long as it is registered.
class EventListener final {
public:
    EventListener(const char* event, std::function<bool(const AtspiEvent&)> counts)
        : m_event(event), m_counts(std::move(counts))
    {
        m_listener = atspi_event_listener_new(&EventListener::heard, this, nullptr);
        m_registered = atspi_event_listener_register(m_listener, m_event, nullptr);
    }
    ~EventListener()
    {
        atspi_event_listener_deregister(m_listener, m_event, nullptr);
        g_object_unref(m_listener);
    }
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    [[nodiscard]] bool registered() const { return m_registered; }
    [[nodiscard]] const QStringList& names() const { return m_names; }

private:
    static void heard(AtspiEvent* event, void* self)
    {
        auto* listener = static_cast<EventListener*>(self);
        if (event->source && listener->m_counts(*event))
            listener->m_names.append(takeText(atspi_accessible_get_name(event->source, nullptr)));
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    const char* m_event;
    std::function<bool(const AtspiEvent&)> m_counts;
    AtspiEventListener* m_listener = nullptr;
    bool m_registered = false;
    QStringList m_names;
};

// The program as a screen reader meets it: started on a display of its own (Qt speaks to the
// accessibility bus only from a windowing system's platform) under a private session bus, on
// which the accessibility bus of at-spi2-core is started as a desktop starts it, its tree and
// events read through libatspi, the library under the screen readers' own stack.
class AccessibilityBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = std::make_unique<QTemporaryDir>();
        QDir(s_home->path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(s_home->filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        environment.insert(QStringLiteral("HOME"), s_home->path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), s_home->filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), s_home->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), s_home->filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), s_home->filePath(QStringLiteral("cache")));

        s_display = std::make_unique<Helper>(QStringLiteral("Xvfb"),
                                             QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                         QStringLiteral("-ac"), QStringLiteral("-screen"),
                                                         QStringLiteral("0"), QStringLiteral("1280x1024x24")},
                                             environment);
        const QByteArray display = s_display->lineWhere([](const QByteArray& line) { return !line.isEmpty(); });
        if (display.isEmpty()) {
            s_problem = "Xvfb gives no display";
            return;
        }
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));

        s_bus = std::make_unique<Helper>(
            QStringLiteral("dbus-daemon"),
            QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
            environment);
        const QByteArray address = s_bus->lineWhere([](const QByteArray& line) { return line.startsWith("unix:"); });
        if (address.isEmpty()) {
            s_problem = "dbus-daemon gives no address";
            return;
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));

        // The keychain the program keeps the user's pick in, unlocked, as a desktop session has it.
        s_keyring = std::make_unique<Helper>(QStringLiteral("gnome-keyring-daemon"),
                                             QStringList{QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                                         QStringLiteral("--components=secrets")},
                                             environment);
        s_keyring->write("korvel-test");
        {
            const QDBusConnection session =
                QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("korvel-a11y-test"));
            const bool serving = until([&] {
                return session.isConnected()
                    && session.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
            });
            QDBusConnection::disconnectFromBus(QStringLiteral("korvel-a11y-test"));
            if (!serving) {
                s_problem = "gnome-keyring-daemon does not serve the keychain";
                return;
            }
        }

        // This process reads the tree as a screen reader: the accessibility bus is found (and
        // started, on the first asking) through the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qunsetenv("AT_SPI_BUS_ADDRESS");
        qputenv("DISPLAY", environment.value(QStringLiteral("DISPLAY")).toLatin1());
        if (atspi_init() > 1) {
            s_problem = "libatspi cannot reach the accessibility bus";
            return;
        }
        // A press that opens a page answers once the page is made, which on a loaded machine can
        // take longer than libatspi waits for an answer by default.
        atspi_set_timeout(20000, 30000);
        s_environment = environment;
        s_ready = true;
    }

    static void TearDownTestSuite()
    {
        if (s_ready)
            atspi_exit();
        s_keyring.reset();
        s_bus.reset();
        s_display.reset();
        s_home.reset();
        s_ready = false;
    }

    void SetUp() override { ASSERT_TRUE(s_ready) << s_problem; }

    void TearDown() override
    {
        if (m_program)
            m_program->stop();
    }

    // Starts the built program, copied alone with its libraries into a folder of its own, where
    // no VPN core stands beside it; with the user's pick remembered when `pick` is given.
    void start(const QString& pick = {})
    {
        const QDir built(QCoreApplication::applicationDirPath());
        const QString folder = m_copy.filePath(QStringLiteral("bin"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* file : {"korvel", "libApp.so", "libAppContent.so"}) {
            ASSERT_TRUE(QFile::copy(built.filePath(QLatin1String(file)), QDir(folder).filePath(QLatin1String(file))))
                << file;
        }
        QProcessEnvironment environment = s_environment;
        const QString config = m_copy.filePath(QStringLiteral("config"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_copy.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        if (!pick.isEmpty()) {
            // An earlier version kept the pick in the preferences; the program moves it into the
            // keychain as it starts.
            ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Korvel/Korvel")));
            QFile preferences(config + QStringLiteral("/Korvel/Korvel/preferences.json"));
            ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
            preferences.write(
                QJsonDocument(QJsonObject{{QStringLiteral("korvel.vpn.active_selection.v1"), pick}}).toJson());
        }
        m_program =
            std::make_unique<Helper>(QDir(folder).filePath(QStringLiteral("korvel")), QStringList{}, environment);
        ASSERT_TRUE(m_program->started());
        ASSERT_TRUE(until([&] { return application() != nullptr; })) << "the program shows on the desktop's bus";
    }

    // Starts the app signed in against its loopback back end (korvel_loopback_app), with the ping
    // stand-in as the system's ping, answering every echo in 12 ms.
    void startSignedIn()
    {
        const QDir built(QCoreApplication::applicationDirPath());
        const QString tools = m_copy.filePath(QStringLiteral("tools"));
        ASSERT_TRUE(QDir().mkpath(tools));
        ASSERT_TRUE(QFile::link(built.filePath(QStringLiteral("ping_stand_in")), tools + QStringLiteral("/ping")));
        QProcessEnvironment environment = s_environment;
        environment.insert(QStringLiteral("PATH"), tools + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("KORVEL_PING_STAND_IN"), QStringLiteral("reply,12"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_copy.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        m_program =
            std::make_unique<Helper>(built.filePath(QStringLiteral("korvel_loopback_app")), QStringList{}, environment);
        ASSERT_TRUE(m_program->started());
        ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Affiliate tab")) != nullptr; }))
            << "the signed-in home shows on the desktop's bus\n"
            << listed(everything());
    }

    // Presses the shown object named `name` (of `role`, when given) once it shows; whether it did.
    bool pressWhenShown(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID) const
    {
        bool pressed = false;
        until([&] { return pressed || (pressed = press(name, role)); });
        return pressed;
    }

    // Waits until every text of `texts` is carried by a shown object; the first that is not, if any.
    std::optional<QString> unread(std::initializer_list<QString> texts) const
    {
        std::vector<Seen> seen;
        const auto missing = [&]() -> std::optional<QString> {
            for (const QString& text : texts)
                if (!carrying(seen, text))
                    return text;
            return std::nullopt;
        };
        until([&] {
            seen = shown();
            return !missing();
        });
        return missing();
    }

    // The program's application object on the accessibility bus.
    Object application() const
    {
        Object desktop(atspi_get_desktop(0));
        const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
        for (gint i = 0; i < count; ++i) {
            Object app(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
            if (app && qint64(atspi_accessible_get_process_id(app.get(), nullptr)) == m_program->pid())
                return app;
        }
        return nullptr;
    }

    // Every object of the program's tree.
    std::vector<Seen> everything() const
    {
        std::vector<Seen> seen;
        const Object app = application();
        if (app) {
            // Read as it is now, not as libatspi kept it from an earlier look.
            atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_NONE);
            atspi_accessible_clear_cache(app.get());
            walk(app.get(), seen);
        }
        return seen;
    }

    // Every object of the program now shown on screen.
    std::vector<Seen> shown() const
    {
        std::vector<Seen> seen = everything();
        std::erase_if(seen, [](const Seen& s) { return !s.showing; });
        return seen;
    }

    // Every shown object's role and name, one a line, for a failure's message.
    static std::string listed(const std::vector<Seen>& seen)
    {
        QStringList lines;
        for (const Seen& s : seen)
            lines << QStringLiteral("%1 %2 \"%3\"").arg(int(s.role)).arg(s.showing).arg(s.name);
        return lines.join(QLatin1Char('\n')).toStdString();
    }

    // The shown object whose name holds `text`, if any.
    static const Seen* carrying(const std::vector<Seen>& seen, const QString& text)
    {
        for (const Seen& s : seen) {
            if (s.name.contains(text))
                return &s;
        }
        return nullptr;
    }

    // The actions the shown object named `name` offers.
    QStringList actionNames(const QString& name) const
    {
        QStringList names;
        for (const Seen& s : shown()) {
            AtspiAction* action = s.name == name ? atspi_accessible_get_action_iface(s.object.get()) : nullptr;
            if (!action)
                continue;
            const gint count = atspi_action_get_n_actions(action, nullptr);
            for (gint i = 0; i < count; ++i)
                names << takeText(atspi_action_get_action_name(action, i, nullptr));
            g_object_unref(action);
            break;
        }
        return names;
    }

    // Does the shown object named `name` (of `role`, when given) its "Press", as a screen reader's
    // user does.
    bool press(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID) const
    {
        for (const Seen& s : shown()) {
            if (s.name != name || (role != ATSPI_ROLE_INVALID && s.role != role))
                continue;
            AtspiAction* action = atspi_accessible_get_action_iface(s.object.get());
            if (!action)
                return false;
            bool done = false;
            const gint count = atspi_action_get_n_actions(action, nullptr);
            for (gint i = 0; i < count && !done; ++i) {
                if (takeText(atspi_action_get_action_name(action, i, nullptr)) == QLatin1String("Press"))
                    done = atspi_action_do_action(action, i, nullptr);
            }
            g_object_unref(action);
            return done;
        }
        return false;
    }

    static inline std::unique_ptr<QTemporaryDir> s_home;
    static inline std::unique_ptr<Helper> s_display;
    static inline std::unique_ptr<Helper> s_bus;
    static inline std::unique_ptr<Helper> s_keyring;
    static inline QProcessEnvironment s_environment;
    static inline bool s_ready = false;
    static inline const char* s_problem = "";

    QTemporaryDir m_copy;
    std::unique_ptr<Helper> m_program;
};

// A notification listener: the names of the notifications the bus shows, in order.
EventListener notifications()
{
    return EventListener("object:state-changed:showing", [](const AtspiEvent& event) {
        return event.detail1 == 1 && atspi_accessible_get_role(event.source, nullptr) == ATSPI_ROLE_NOTIFICATION;
    });
}

// A guest's VPN home reads whole: the tunnel's state, the graph's captions and figures, the
// egress row; the More tab and a More row open by their "Press" alone.
TEST_F(AccessibilityBusTest, AGuestHearsTheVpnHomeAndOpensMoreAndARowByPressAlone)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QString texts[] = {"NO TUNNEL", "Not connected.", "EXPOSED", "Pick a region", "DOWNLINK", "UPLINK",
                             "NO SIGNAL", "LIVE",           "24H",     "Connect",       "More tab"};
    std::vector<Seen> seen;
    ASSERT_TRUE(until([&] {
        seen = shown();
        return carrying(seen, QStringLiteral("Pick a region")) != nullptr;
    })) << listed(everything());
    for (const QString& text : texts)
        EXPECT_TRUE(carrying(seen, text)) << text.toStdString();

    // Each control offers its press once.
    for (const QString& control : {QStringLiteral("Connect"), QStringLiteral("More tab")}) {
        SCOPED_TRACE(control.toStdString());
        EXPECT_EQ(actionNames(control).count(QStringLiteral("Press")), 1)
            << actionNames(control).join(' ').toStdString();
    }

    // A More row reads whole, its title, eyebrow and line in one sentence, and is found by it.
    const QString identityRow = QStringLiteral("Identity, IDENTITY, Your account and sign-in sessions");
    ASSERT_TRUE(press(QStringLiteral("More tab")));
    ASSERT_TRUE(until([&] { return carrying(shown(), identityRow) != nullptr; })) << "the More tab shows its rows\n"
                                                                                  << listed(shown());
    EXPECT_EQ(carrying(shown(), QStringLiteral("Back")), nullptr) << "the hub is a tab's first page";
    ASSERT_TRUE(press(identityRow));
    EXPECT_TRUE(until([&] {
        const std::vector<Seen> now = shown();
        const Seen* back = carrying(now, QStringLiteral("Back"));
        return back && back->role == ATSPI_ROLE_PUSH_BUTTON;
    })) << "the row's page opens over the hub";
    // The page that opens (for a guest, the sign-in's welcome) has the focus, on its heading or its
    // first control, which a screen reader says as it lands there.
    QString focused;
    EXPECT_TRUE(until([&] {
        for (const Seen& s : shown()) {
            if (!s.name.isEmpty() && holds(s.object.get(), ATSPI_STATE_FOCUSED))
                focused = s.name;
        }
        return !focused.isEmpty();
    })) << listed(shown());
}

// A Connect without a VPN core beside the program fails, and the start and the failure are said:
// the bus raises a notification with each text, which screen readers speak even from a window in the
// background.
TEST_F(AccessibilityBusTest, AFailedConnectIsSaidAsANotification)
{
    EventListener listener = notifications();
    ASSERT_TRUE(listener.registered());
    const QString pick = QString::fromUtf8(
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
    ASSERT_NO_FATAL_FAILURE(start(pick));
    ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Berlin")) != nullptr; }))
        << "the remembered pick is the egress";

    ASSERT_TRUE(press(QStringLiteral("Connect")));
    const QString error = QStringLiteral("The VPN core is not installed");
    ASSERT_TRUE(until([&] { return !listener.names().filter(error).isEmpty(); }))
        << listener.names().join(QLatin1Char('|')).toStdString();
    // Said right after each other, the start and the failure each keep their own words.
    EXPECT_EQ(listener.names().size(), 2) << listener.names().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(listener.names().value(0), QStringLiteral("Connecting to the VPN\u2026"));
    EXPECT_TRUE(listener.names().value(1).startsWith(error));
    EXPECT_TRUE(carrying(shown(), error)) << "and it stays readable under the button";
}

// The sign-in form's send button reads as unavailable until an e-mail is typed, and the bus says
// when it becomes available.
TEST_F(AccessibilityBusTest, TheMagicLinkButtonIsUnavailableUntilAnEmailIsTyped)
{
    EventListener listener("object:state-changed:enabled", [](const AtspiEvent& event) { return event.detail1 == 1; });
    ASSERT_TRUE(listener.registered());
    ASSERT_NO_FATAL_FAILURE(start());
    // The egress row opens the picker, whose sign-in opens the form; the row names the pick that an
    // earlier test may have left in the keychain.
    QString egress;
    ASSERT_TRUE(until([&] {
        const std::vector<Seen> now = shown();
        const auto row = std::find_if(now.begin(), now.end(), [](const Seen& s) {
            return s.name == QLatin1String("Pick a region") || s.name.startsWith(QLatin1String("Egress"));
        });
        egress = row != now.end() ? row->name : QString();
        return !egress.isEmpty();
    })) << listed(shown());
    ASSERT_TRUE(press(egress));
    ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Sign in")) != nullptr; })) << listed(shown());
    ASSERT_TRUE(press(QStringLiteral("Sign in")));
    const QString send = QStringLiteral("Email me a magic link");
    ASSERT_TRUE(until([&] { return carrying(shown(), send) != nullptr; })) << listed(shown());
    for (const AtspiStateType state : {ATSPI_STATE_ENABLED, ATSPI_STATE_SENSITIVE, ATSPI_STATE_FOCUSABLE}) {
        SCOPED_TRACE(int(state));
        EXPECT_FALSE(holds(carrying(shown(), send)->object.get(), state));
    }

    // Typed as a user types: into the e-mail field, which takes the focus as a screen reader gives it.
    std::vector<Seen> seen = shown();
    const auto field =
        std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.name == QLatin1String("Email"); });
    ASSERT_NE(field, seen.end()) << listed(seen);
    AtspiComponent* component = atspi_accessible_get_component_iface(field->object.get());
    ASSERT_TRUE(component);
    EXPECT_TRUE(atspi_component_grab_focus(component, nullptr));
    g_object_unref(component);
    ASSERT_TRUE(until([&] { return holds(field->object.get(), ATSPI_STATE_FOCUSED); }));
    ASSERT_TRUE(atspi_generate_keyboard_event(0, "a@b.co", ATSPI_KEY_STRING, nullptr));

    ASSERT_TRUE(until([&] { return listener.names().contains(send); }))
        << listener.names().join(QLatin1Char('|')).toStdString();
    for (const AtspiStateType state : {ATSPI_STATE_ENABLED, ATSPI_STATE_SENSITIVE, ATSPI_STATE_FOCUSABLE}) {
        SCOPED_TRACE(int(state));
        EXPECT_TRUE(holds(carrying(shown(), send)->object.get(), state));
    }
}

// A signed-in user reads a vault entry whole, its password once they ask for it, and their
// identity's data.
TEST_F(AccessibilityBusTest, ASignedInUserReadsAVaultEntryAndTheirIdentity)
{
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("More tab")));
    ASSERT_TRUE(pressWhenShown(QStringLiteral("Vault, PASSWORDS, End-to-end encrypted logins and keys")))
        << listed(shown());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("github.com"), ATSPI_ROLE_PUSH_BUTTON)) << listed(shown());
    EXPECT_EQ(unread({"USERNAME ada@example.com", "URL https://github.com", "TAG work", "STRONG"}), std::nullopt)
        << listed(shown());
    EXPECT_EQ(carrying(shown(), QStringLiteral("correct horse battery")), nullptr) << "hidden until asked for";
    ASSERT_TRUE(pressWhenShown(QStringLiteral("Show password")));
    EXPECT_EQ(unread({"PASSWORD correct horse battery", "Hide password"}), std::nullopt) << listed(shown());

    // Back twice, each time once the page it leaves has gone.
    ASSERT_TRUE(press(QStringLiteral("Back")));
    ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Hide password")) == nullptr; }));
    ASSERT_TRUE(pressWhenShown(QStringLiteral("Back")));
    ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Search vault")) == nullptr; }));
    ASSERT_TRUE(pressWhenShown(QStringLiteral("Identity, IDENTITY, Your account and sign-in sessions")));
    EXPECT_EQ(unread({"Ada Lovelace", "EMAIL ada@example.com", "USER ID u1", "THIS DEVICE, LINUX · ThinkPad"}),
              std::nullopt)
        << listed(shown());
}

// A signed-in user browses a region's plans, each read with its data, validity and price, opens
// one and goes on to the payment step, whose outcome is said: on the desktop, no payment sheet
// opens.
TEST_F(AccessibilityBusTest, ASignedInUserComparesPlansAndHearsThePaymentStep)
{
    EventListener said = notifications();
    ASSERT_TRUE(said.registered());
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("eSIM tab")));
    // This desktop cannot install an eSIM, which the marketplace says first.
    ASSERT_TRUE(pressWhenShown(QStringLiteral("知道了"))) << listed(shown());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("MARKETPLACE")));
    ASSERT_TRUE(pressWhenShown(QStringLiteral("Europe, 1 plan"))) << listed(shown());
    const QString plan = QStringLiteral("France 5 GB, 30 days, $12.00, $2.40/GB, Data-only");
    ASSERT_TRUE(pressWhenShown(plan)) << listed(shown());
    EXPECT_EQ(unread({"Data, 5 GB", "Validity, 30 days", "Get eSIM · $12.00"}), std::nullopt) << listed(shown());

    ASSERT_TRUE(press(QStringLiteral("Get eSIM · $12.00")));
    EXPECT_EQ(unread({"BUY ESIM", "TOTAL", "$12.00"}), std::nullopt) << listed(shown());
    const std::vector<Seen> sheet = shown();
    const auto dialog = std::find_if(sheet.begin(), sheet.end(), [](const Seen& s) {
        return s.role == ATSPI_ROLE_DIALOG && s.name == QLatin1String("BUY ESIM");
    });
    EXPECT_NE(dialog, sheet.end()) << "the sheet is a dialog named by its heading\n" << listed(sheet);
    ASSERT_TRUE(press(QStringLiteral("Continue to payment for France 5 GB")));
    const QString failure = QStringLiteral("Couldn't open the payment page. Please try again.");
    EXPECT_TRUE(until([&] { return said.names().contains(failure); }))
        << said.names().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unread({failure, "Retry purchase"}), std::nullopt) << listed(shown());
}

// A ping's run ends in its figures, said as a notification and readable row by row.
TEST_F(AccessibilityBusTest, APingsResultsAreSaid)
{
    EventListener said = notifications();
    ASSERT_TRUE(said.registered());
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("More tab")));
    ASSERT_TRUE(pressWhenShown(
        QStringLiteral("Network Monitor, PER-SERVICE TRAFFIC · SIGNAL · PING, DIRECT vs PROXY per service · Wi-Fi · "
                       "ping · traceroute")))
        << listed(shown());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("PING"), ATSPI_ROLE_PAGE_TAB)) << listed(shown());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("PING"), ATSPI_ROLE_PUSH_BUTTON)) << listed(shown());
    const QString figures = QStringLiteral("AVG 12 ms, MIN 12 ms, MAX 12 ms, LOSS 0 %");
    EXPECT_TRUE(until([&] { return said.names().contains(figures); }))
        << said.names().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unread({"SEQ #01, TTL —, 12.0 ms", "SEQ #08, TTL —, 12.0 ms"}), std::nullopt) << listed(shown());
}

}  // namespace
}  // namespace korvel::runner
