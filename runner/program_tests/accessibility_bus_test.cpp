// libatspi's GLib headers name struct members `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <atspi/atspi.h>
#pragma pop_macro("signals")

#include "private_desktop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace korvel::runner {
namespace {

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

QString sourceName(const AtspiEvent& event)
{
    return takeText(atspi_accessible_get_name(event.source, nullptr));
}

// The events of one kind which `counts` takes, each written down by `written` (the name of the
// object that raised it unless told), in the order the bus raised them, for as long as it is
// registered.
class EventListener final {
public:
    EventListener(const char* event, std::function<bool(const AtspiEvent&)> counts,
                  std::function<QString(const AtspiEvent&)> written = sourceName)
        : m_event(event), m_counts(std::move(counts)), m_written(std::move(written))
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
            listener->m_names.append(listener->m_written(*event));
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    const char* m_event;
    std::function<bool(const AtspiEvent&)> m_counts;
    std::function<QString(const AtspiEvent&)> m_written;
    AtspiEventListener* m_listener = nullptr;
    bool m_registered = false;
    QStringList m_names;
};

// The states a screen reader holds of the objects it has met, as libatspi keeps them for Orca: each
// object's states as first read, then changed only by the bus's state-changed events, each for the
// one state it names. What the program does not tell, a screen reader does not know: an object it
// met hidden is hidden to it until the bus says otherwise.
class KeptStates final {
public:
    KeptStates()
        : m_listener("object:state-changed", [this](const AtspiEvent& event) {
              const auto kept = m_states.find(pathOf(event.source));
              if (kept != m_states.end())
                  atspi_state_set_set_by_name(kept->second.get(), event.type + qstrlen("object:state-changed:"),
                                              event.detail1);
              return false;
          })
    {
    }

    [[nodiscard]] bool listening() const { return m_listener.registered(); }

    // Meets `seen`, reading each object's states now.
    void meet(const std::vector<Seen>& seen)
    {
        for (const Seen& s : seen)
            meet(s.object.get());
    }

    // Whether the screen reader holds `state` of `object`. One it has not met yet it reads now.
    [[nodiscard]] bool keeps(AtspiAccessible* object, AtspiStateType state)
    {
        auto kept = m_states.find(pathOf(object));
        if (kept == m_states.end())
            kept = meet(object);
        return atspi_state_set_contains(kept->second.get(), state);
    }

    // Whether the screen reader takes `object` for shown: it holds both "showing" and "visible"
    // (Orca's test before it reads an object).
    [[nodiscard]] bool takenForShown(AtspiAccessible* object)
    {
        return keeps(object, ATSPI_STATE_SHOWING) && keeps(object, ATSPI_STATE_VISIBLE);
    }

private:
    using StateSet = std::unique_ptr<AtspiStateSet, Unref>;

    static QByteArray pathOf(AtspiAccessible* object) { return QByteArray(ATSPI_OBJECT(object)->path); }

    std::map<QByteArray, StateSet>::iterator meet(AtspiAccessible* object)
    {
        AtspiStateSet* now = atspi_accessible_get_state_set(object);
        GArray* states = atspi_state_set_get_states(now);
        auto kept = m_states.insert_or_assign(pathOf(object), StateSet(atspi_state_set_new(states))).first;
        g_array_free(states, TRUE);
        g_object_unref(now);
        return kept;
    }

    std::map<QByteArray, StateSet> m_states;
    EventListener m_listener;
};

// The program as a screen reader meets it: started on a display of its own (Qt speaks to the
// accessibility bus only from a windowing system's platform) under a private session bus, on
// which the accessibility bus of at-spi2-core is started as a desktop starts it, its tree and
// events read through libatspi, the library under the screen readers' own stack.
class AccessibilityBusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_desktop = std::make_unique<PrivateDesktop>();
        if (*s_desktop->problem())
            return;
        // No screen reader runs here to turn the program's accessibility on.
        s_desktop->insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // This process reads the tree as a screen reader: the accessibility bus is found (and
        // started, on the first asking) through the session bus.
        const QProcessEnvironment& environment = s_desktop->environment();
        qputenv("DBUS_SESSION_BUS_ADDRESS", environment.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).toLatin1());
        qunsetenv("AT_SPI_BUS_ADDRESS");
        qputenv("DISPLAY", environment.value(QStringLiteral("DISPLAY")).toLatin1());
        if (atspi_init() > 1) {
            s_problem = "libatspi cannot reach the accessibility bus";
            return;
        }
        // A press that opens a page answers once the page is made, which on a loaded machine can
        // take longer than libatspi waits for an answer by default.
        atspi_set_timeout(20000, 30000);
        s_ready = true;
    }

    static void TearDownTestSuite()
    {
        if (s_ready)
            atspi_exit();
        s_desktop.reset();
        s_ready = false;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_desktop);
        ASSERT_TRUE(s_ready) << (*s_desktop->problem() ? s_desktop->problem() : s_problem);
    }

    void TearDown() override
    {
        if (m_program)
            m_program->stop();
    }

    // Starts the built program, copied alone with its libraries into a folder of its own, where
    // no VPN core stands beside it; with the user's pick remembered when `pick` is given, in the
    // desktop's language `language` when given.
    void start(const QString& pick = {}, const QString& language = {})
    {
        m_program = s_desktop->startProgram(m_copy, pick, language);
        ASSERT_TRUE(m_program->started());
        ASSERT_TRUE(until([&] { return application() != nullptr; })) << "the program shows on the desktop's bus";
    }

    // Starts the app signed in against its loopback back end (korvel_loopback_app), with the ping
    // stand-in as the system's ping, answering every echo in 12 ms.
    void startSignedIn()
    {
        m_program = s_desktop->startSignedIn(m_copy);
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

    // Presses the shown object whose name begins with `start` once it shows; whether it did.
    bool pressStartingWith(const QString& start) const
    {
        bool pressed = false;
        until([&] {
            const std::vector<Seen> now = shown();
            const auto found =
                std::find_if(now.begin(), now.end(), [&](const Seen& s) { return s.name.startsWith(start); });
            return pressed || (found != now.end() && (pressed = press(found->name, found->role)));
        });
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

    static inline std::unique_ptr<PrivateDesktop> s_desktop;
    static inline bool s_ready = false;
    static inline const char* s_problem = "";

    QTemporaryDir m_copy;
    std::unique_ptr<DesktopHelper> m_program;
};

// A notification listener: the names of the notifications the bus shows, in order.
EventListener notifications()
{
    return EventListener("object:state-changed:showing", [](const AtspiEvent& event) {
        return event.detail1 == 1 && atspi_accessible_get_role(event.source, nullptr) == ATSPI_ROLE_NOTIFICATION;
    });
}

// The texts said by the notifications `listener` heard shown, in order: texts said close together
// come as one notice, a line each.
QStringList textsSaid(const EventListener& listener)
{
    return listener.names().join(QLatin1Char('\n')).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The notifications that show and hide, in order: "+" and the name for one that shows, "-" for one
// that hides.
EventListener noticesShownAndHidden()
{
    return EventListener(
        "object:state-changed:showing",
        [](const AtspiEvent& event) {
            return atspi_accessible_get_role(event.source, nullptr) == ATSPI_ROLE_NOTIFICATION;
        },
        [](const AtspiEvent& event) { return (event.detail1 ? u'+' : u'-') + sourceName(event); });
}

// The texts said by notifications heard as `noticesShownAndHidden` heard them, in order, once each
// has ended; fails the test when one shows before the one before it has hidden (a screen reader
// would cut the one before short).
QStringList saidOneAtATime(const QStringList& heard)
{
    QStringList said;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const QString& event = heard[i];
        const bool shows = event.startsWith(u'+');
        EXPECT_EQ(shows, i % 2 == 0) << "one notice at a time: " << heard.join(QLatin1Char('|')).toStdString();
        if (shows)
            said += event.mid(1).split(QLatin1Char('\n'));
        else
            EXPECT_EQ(event.mid(1), heard.value(i - 1).mid(1)) << "the notice that showed hides";
    }
    return said;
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

    // The window's tabs and the ranges read as page tabs, the one shown selected, each group a page
    // tab list.
    const struct {
        const char* choice;
        bool selected;
    } choices[] = {{"VPN tab", true}, {"More tab", false}, {"LIVE", true}, {"24H", false}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.choice);
        const auto found = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.name == c.choice; });
        ASSERT_NE(found, seen.end()) << listed(seen);
        EXPECT_EQ(found->role, ATSPI_ROLE_PAGE_TAB);
        EXPECT_EQ(holds(found->object.get(), ATSPI_STATE_SELECTED), c.selected);
        const Object list(atspi_accessible_get_parent(found->object.get(), nullptr));
        EXPECT_EQ(list ? atspi_accessible_get_role(list.get(), nullptr) : ATSPI_ROLE_INVALID, ATSPI_ROLE_PAGE_TAB_LIST);
    }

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

// In a right-to-left language, every shown object's extents lie across the window, where it is
// drawn: the Tab stop before a list of plans, which has no size, reaches no column's width past
// the window's edge.
TEST_F(AccessibilityBusTest, ExtentsLieInTheWindowRightToLeft)
{
    ASSERT_NO_FATAL_FAILURE(start({}, QStringLiteral("ar_EG")));
    ASSERT_TRUE(pressWhenShown(QStringLiteral("eSIM tab"))) << listed(everything());
    // The marketplace's page tab, then its first country.
    ASSERT_TRUE(pressWhenShown(QStringLiteral("المتجر"), ATSPI_ROLE_PAGE_TAB)) << listed(shown());
    const auto listAt = [](std::vector<Seen>& seen) {
        return std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.role == ATSPI_ROLE_LIST; });
    };
    std::vector<Seen> seen;
    ASSERT_TRUE(until([&] {
        seen = shown();
        return listAt(seen) != seen.end();
    })) << "the marketplace's list shows\n"
        << listed(seen);
    const QString market = listAt(seen)->name;
    const auto country =
        std::find_if(listAt(seen), seen.end(), [](const Seen& s) { return s.role == ATSPI_ROLE_PUSH_BUTTON; });
    ASSERT_NE(country, seen.end()) << listed(seen);
    ASSERT_TRUE(press(country->name)) << country->name.toStdString();
    ASSERT_TRUE(until([&] {
        seen = shown();
        return listAt(seen) != seen.end() && listAt(seen)->name != market;
    })) << "the country's plans show\n"
        << listed(seen);

    const auto extents = [](const Seen& s) {
        AtspiComponent* component = atspi_accessible_get_component_iface(s.object.get());
        AtspiRect box{};
        if (component) {
            AtspiRect* read = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
            if (read)
                box = *read;
            g_free(read);
            g_object_unref(component);
        }
        return box;
    };
    const auto frame = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.role == ATSPI_ROLE_FRAME; });
    ASSERT_NE(frame, seen.end()) << listed(seen);
    const AtspiRect window = extents(*frame);
    ASSERT_GT(window.width, 0);
    // Across: a list scrolled further than the window shows reaches past its bottom, rightly. An
    // object of no size is nowhere.
    for (const Seen& s : seen) {
        const AtspiRect box = extents(s);
        if (box.width == 0 || box.height == 0)
            continue;
        EXPECT_TRUE(box.x >= window.x && box.x + box.width <= window.x + window.width)
            << s.name.toStdString() << " (" << int(s.role) << ") at " << box.x << ", " << box.width << " wide, in "
            << window.x << ", " << window.width << " wide";
    }
}

// A Connect without a VPN core beside the program fails, and the start and the failure are said:
// the bus raises a notification with each text, which screen readers speak even from a window in
// the background. Said 80 ms apart, neither cuts the other short: a notice shows only once the one
// before has had its time, and texts said while one waits are said with it. A notice hides once
// said; the failure stays under the button, and a screen reader that met it hidden reads it now.
TEST_F(AccessibilityBusTest, AFailedConnectIsSaidAsANotification)
{
    EventListener listener = noticesShownAndHidden();
    ASSERT_TRUE(listener.registered());
    KeptStates kept;
    ASSERT_TRUE(kept.listening());
    const QString pick = berlinPick();
    ASSERT_NO_FATAL_FAILURE(start(pick));
    ASSERT_TRUE(until([&] { return carrying(shown(), QStringLiteral("Berlin")) != nullptr; }))
        << "the remembered pick is the egress";
    kept.meet(everything());

    ASSERT_TRUE(press(QStringLiteral("Connect")));
    const QString error = QStringLiteral("The VPN core is not installed");
    const auto heard = [&] { return listener.names().join(QLatin1Char('|')).toStdString(); };
    ASSERT_TRUE(until([&] { return !listener.names().filter(error).isEmpty() && listener.names().size() % 2 == 0; }))
        << heard();
    const QStringList said = saidOneAtATime(listener.names());
    EXPECT_EQ(said.size(), 2) << heard();
    EXPECT_EQ(said.value(0), QStringLiteral("Connecting to the VPN\u2026"));
    EXPECT_TRUE(said.value(1).startsWith(error)) << heard();
    const std::vector<Seen> now = shown();
    const Seen* failure = carrying(now, error);
    ASSERT_TRUE(failure) << "it stays readable under the button";
    EXPECT_TRUE(until([&] { return kept.takenForShown(failure->object.get()); }));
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
// identity's data. A button whose name changes tells its new name, which a screen reader says.
TEST_F(AccessibilityBusTest, ASignedInUserReadsAVaultEntryAndTheirIdentity)
{
    EventListener renamed(
        "object:property-change:accessible-name", [](const AtspiEvent&) { return true; },
        [](const AtspiEvent& event) {
            return G_VALUE_HOLDS_STRING(&event.any_data)
                ? QString::fromUtf8(g_value_get_string(&event.any_data))
                : QStringLiteral("(no text but a %1)").arg(QString::fromUtf8(G_VALUE_TYPE_NAME(&event.any_data)));
        });
    ASSERT_TRUE(renamed.registered());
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
    EXPECT_TRUE(until([&] { return renamed.names().contains(QStringLiteral("Hide password")); }))
        << renamed.names().join(QLatin1Char('|')).toStdString();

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

// The owned eSIM's Top up reads as a disclosure, and a screen reader that keeps the states it met
// learns from the bus each time it opens or closes the top-ups.
TEST_F(AccessibilityBusTest, TopUpTellsTheBusItsTopUpsOpenAndClose)
{
    KeptStates kept;
    ASSERT_TRUE(kept.listening());
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("eSIM tab")));
    // This desktop cannot install an eSIM, which the eSIM tab says first.
    ASSERT_TRUE(pressWhenShown(QStringLiteral("知道了"))) << listed(shown());
    ASSERT_TRUE(pressStartingWith(QStringLiteral("Japan, DATA"))) << listed(shown());
    // The button as one reading of the tree found it: another reading, made while the card still
    // takes in what loads after it, may come between two of its drawings.
    std::vector<Seen> seen;
    ASSERT_TRUE(until([&] {
        seen = shown();
        return carrying(seen, QStringLiteral("Top up")) != nullptr;
    })) << listed(shown());
    const Seen* button = carrying(seen, QStringLiteral("Top up"));
    EXPECT_TRUE(kept.keeps(button->object.get(), ATSPI_STATE_EXPANDABLE));
    EXPECT_TRUE(kept.keeps(button->object.get(), ATSPI_STATE_COLLAPSED));

    const struct {
        const char* pressed;
        bool expanded;
    } steps[] = {{"Top up", true}, {"Hide top-ups", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pressed);
        ASSERT_TRUE(pressWhenShown(QString::fromUtf8(step.pressed))) << listed(shown());
        EXPECT_TRUE(until([&] {
            return kept.keeps(button->object.get(), ATSPI_STATE_EXPANDED) == step.expanded
                && kept.keeps(button->object.get(), ATSPI_STATE_COLLAPSED) == !step.expanded;
        }));
    }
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
    EXPECT_TRUE(until([&] { return textsSaid(said).contains(failure); }))
        << said.names().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unread({failure, "Retry purchase"}), std::nullopt) << listed(shown());
}

// A language switch rebuilds the window's texts, a flood of events on the bus, amid which a screen
// reader passes over a notification: the new language is said once the flood has passed, and few
// events follow it while it is said.
TEST_F(AccessibilityBusTest, ALanguageSwitchIsSaidOnceTheWindowHasSettled)
{
    EventListener said = notifications();
    ASSERT_TRUE(said.registered());
    // Every object event, a notification showing written as "+" and its name.
    EventListener raised(
        "object:", [](const AtspiEvent&) { return true; },
        [](const AtspiEvent& event) {
            const bool notice = qstrcmp(event.type, "object:state-changed:showing") == 0
                && atspi_accessible_get_role(event.source, nullptr) == ATSPI_ROLE_NOTIFICATION;
            return notice ? (event.detail1 ? u'+' : u'-') + sourceName(event) : QString::fromUtf8(event.type);
        });
    ASSERT_TRUE(raised.registered());
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("More tab")));
    ASSERT_TRUE(pressStartingWith(QStringLiteral("Settings, "))) << listed(shown());
    ASSERT_TRUE(pressStartingWith(QStringLiteral("Language, "))) << listed(shown());
    const QString french = QStringLiteral("Fran\u00e7ais");
    ASSERT_TRUE(until([&] { return carrying(shown(), french) != nullptr; })) << listed(shown());
    const qsizetype before = raised.names().size();
    ASSERT_TRUE(pressStartingWith(french)) << listed(shown());
    ASSERT_TRUE(until([&] { return textsSaid(said).contains(french); }))
        << said.names().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(until([&] { return raised.names().contains(u'-' + said.names().constLast()); }));
    const QStringList events = raised.names().mid(before);
    const qsizetype shows = events.indexOf(u'+' + said.names().constLast());
    const qsizetype hides = events.indexOf(u'-' + said.names().constLast());
    ASSERT_GE(shows, 0);
    EXPECT_LT(hides - shows, 50) << "a screen reader is not flooded while it says it";
}

// A ping's run ends in its figures, said as a notification and readable row by row; a screen reader
// that met the figures hidden before the run reads them as shown.
TEST_F(AccessibilityBusTest, APingsResultsAreSaid)
{
    EventListener said = notifications();
    ASSERT_TRUE(said.registered());
    KeptStates kept;
    ASSERT_TRUE(kept.listening());
    ASSERT_NO_FATAL_FAILURE(startSignedIn());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("More tab")));
    ASSERT_TRUE(pressWhenShown(
        QStringLiteral("Network Monitor, PER-SERVICE TRAFFIC · SIGNAL · PING, DIRECT vs PROXY per service · Wi-Fi · "
                       "ping · traceroute")))
        << listed(shown());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("PING"), ATSPI_ROLE_PAGE_TAB)) << listed(shown());
    // Met once the panel shows, its figures hidden until a run ends.
    ASSERT_TRUE(until([&] {
        const std::vector<Seen> now = shown();
        return std::any_of(now.begin(), now.end(), [](const Seen& s) {
            return s.name == QLatin1String("PING") && s.role == ATSPI_ROLE_PUSH_BUTTON;
        });
    })) << listed(shown());
    kept.meet(everything());
    ASSERT_TRUE(pressWhenShown(QStringLiteral("PING"), ATSPI_ROLE_PUSH_BUTTON)) << listed(shown());
    const QString figures = QStringLiteral("AVG 12 ms, MIN 12 ms, MAX 12 ms, LOSS 0 %");
    EXPECT_TRUE(until([&] { return textsSaid(said).contains(figures); }))
        << said.names().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(unread({"SEQ #01, TTL —, 12.0 ms", "SEQ #08, TTL —, 12.0 ms"}), std::nullopt) << listed(shown());
    for (const char* figure : {"AVG 12 ms", "MIN 12 ms", "MAX 12 ms", "LOSS 0 %"}) {
        SCOPED_TRACE(figure);
        const std::vector<Seen> now = shown();
        const Seen* cell = carrying(now, QString::fromUtf8(figure));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(until([&] { return kept.takenForShown(cell->object.get()); }));
    }
}

}  // namespace
}  // namespace korvel::runner
