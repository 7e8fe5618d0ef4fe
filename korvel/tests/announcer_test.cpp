#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "kit/fake_clock.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

// The notification objects under `root`, found as items: a repeater's items are not its children as
// objects.
QList<QQuickItem*> notices(QQuickItem* root)
{
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == QLatin1String("announcement"))
            found.append(child);
        found += notices(child);
    }
    return found;
}

// What assistive technologies hear of the notifications: Qt's accessibility raises an object's
// "showing" event, or its hiding, exactly as the item's visibility changes, the name it has then
// read with it (these tests' offscreen platform has no bus to record; the program's tests listen
// to the desktop's).
class Heard {
public:
    struct Event {
        bool shows;
        QString name;
    };

    explicit Heard(QObject& root)
    {
        for (QQuickItem* item : notices(qobject_cast<QQuickItem*>(&root))) {
            QObject::connect(item, &QQuickItem::visibleChanged, item, [this, item] {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
                if (face && face->role() == QAccessible::Notification)
                    m_events.push_back({item->isVisible(), face->text(QAccessible::Name)});
            });
        }
    }

    // The names of the notifications shown, in order.
    [[nodiscard]] QStringList said() const
    {
        QStringList names;
        for (const Event& event : m_events) {
            if (event.shows)
                names.append(event.name);
        }
        return names;
    }
    // Whether a notification shows now, as a screen reader's flat review would find it.
    [[nodiscard]] bool showing() const { return !m_events.empty() && m_events.back().shows; }

private:
    std::vector<Event> m_events;
};

// The events the app's accessible tree has raised, as the test makes them.
quint64 treeEvents = 0;

constexpr const char* kRoot = R"(
import QtQuick
import Korvel
Item {
    width: 400; height: 600
    function say(text) { Announcer.say(text) }
    KorvelSnackbarHost {}
    KorvelAnnouncement {}
}
)";

// The app root's two pieces in a shown window, as the app has them, on a clock of the test's.
struct Scene {
    testing::FakeClock clock;
    SnackbarQueue queue{clock};
    Announcer announcer{clock, [] { return treeEvents; }};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        SnackbarQueue::install(engine, queue);
        Announcer::install(engine, announcer);
        QQmlComponent component(&engine);
        component.setData(kRoot, QUrl(QStringLiteral("qrc:/announcer_test.qml")));
        root.reset(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (auto* item = qobject_cast<QQuickItem*>(root.get()))
            item->setParentItem(window.contentItem());
        window.resize(400, 600);
        window.show();
    }

    void say(const char* text)
    {
        QMetaObject::invokeMethod(root.get(), "say", Q_ARG(QVariant, QString::fromUtf8(text)));
    }

    // The page's tree changes, as a page rebuilt in another language changes it.
    static void changeTree() { ++treeEvents; }
};

// One step of a case: what is said (nothing when null), whether the tree changes, then how long
// passes, and what has been said by then and whether a notification still shows.
struct Step {
    const char* say;
    bool treeChanges;
    std::chrono::milliseconds then;
    QStringList said;
    bool showing;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const QString kConnecting = QStringLiteral("Connecting");
const QString kFailed = QStringLiteral("Not installed");
const Duration kConnectingSpoken = Announcer::speakingTime(kConnecting);

TEST(AnnouncerTest, ATextIsSaidOnceTheTreeHasSettledAndEndsOnceSpoken)
{
    const std::vector<Case> cases = {
        {"said once the tree settles, then ends",
         {{"Connecting", false, 0ms, {}, false},
          {nullptr, false, Announcer::kSettle, {kConnecting}, true},
          {nullptr, false, kConnectingSpoken - 1ms, {kConnecting}, true},
          {nullptr, false, 1ms, {kConnecting}, false},
          {nullptr, false, 10min, {kConnecting}, false}}},
        {"nothing to say says nothing", {{"", false, 10s, {}, false}}},
        {"two said close together are one notice, neither cut",
         {{"Connecting", false, 80ms, {}, false},
          {"Not installed", false, Announcer::kSettle, {kConnecting + u'\n' + kFailed}, true}}},
        {"the same text twice while it waits is said once",
         {{"Connecting", false, 10ms, {}, false}, {"Connecting", false, Announcer::kSettle, {kConnecting}, true}}},
        {"one said while another is spoken waits for it to end",
         {{"Connecting", false, Announcer::kSettle, {kConnecting}, true},
          {"Not installed", false, kConnectingSpoken - 1ms, {kConnecting}, true},
          {nullptr, false, 1ms, {kConnecting}, false},
          {nullptr, false, Announcer::kSettle, {kConnecting, kFailed}, true}}},
        {"the same text again is said again",
         {{"Connecting", false, Announcer::kSettle + kConnectingSpoken, {kConnecting}, false},
          {"Connecting", false, Announcer::kSettle, {kConnecting, kConnecting}, true}}},
        {"amid a flood of events it waits until the tree has settled",
         {{"Connecting", true, 100ms, {}, false},
          {nullptr, true, 100ms, {}, false},
          {nullptr, true, 100ms, {}, false},
          {nullptr, false, Announcer::kSettle - 1ms, {}, false},
          {nullptr, false, 1ms, {kConnecting}, true}}},
        {"after a flood it waits until a screen reader has had time for each event",
         [] {
             std::vector<Step> steps{{"Connecting", false, 0ms, {}, false}};
             for (int event = 0; event < 399; ++event)
                 steps.push_back({nullptr, true, 0ms, {}, false});
             steps.push_back({nullptr, true, 400 * Announcer::kPerEvent - 1ms, {}, false});
             steps.push_back({nullptr, false, Announcer::kSettle, {kConnecting}, true});
             return steps;
         }()},
        {"a tree that never settles is said over",
         [] {
             std::vector<Step> steps{{"Connecting", true, 100ms, {}, false}};
             for (auto waited = 100ms; waited + 100ms < Announcer::kLongestWait; waited += 100ms)
                 steps.push_back({nullptr, true, 100ms, {}, false});
             steps.push_back({nullptr, true, 2 * Announcer::kSettle, {kConnecting}, true});
             return steps;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        ASSERT_TRUE(scene.root);
        Heard heard(*scene.root);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.say ? step.say : "(time passes)");
            if (step.say)
                scene.say(step.say);
            if (step.treeChanges)
                scene.changeTree();
            scene.clock.advance(step.then);
            EXPECT_EQ(heard.said(), step.said);
            EXPECT_EQ(heard.showing(), step.showing);
        }
    }
}

// What the app asked to say is known at once, whenever it is spoken.
TEST(AnnouncerTest, TheLastTextGivenIsKnownAtOnce)
{
    Scene scene;
    ASSERT_TRUE(scene.root);
    scene.say("Connecting");
    scene.say("Not installed");
    EXPECT_EQ(scene.announcer.text(), kFailed);
    EXPECT_EQ(scene.announcer.serial(), 2);
    EXPECT_EQ(scene.announcer.notice(), QString());
}

TEST(AnnouncerTest, EverySnackbarIsSaidAsItShows)
{
    Scene scene;
    ASSERT_TRUE(scene.root);
    Heard heard(*scene.root);
    scene.queue.show(QStringLiteral("Address copied"), 1000);
    scene.queue.show(QStringLiteral("Saved"), 1000);
    scene.clock.advance(Announcer::kSettle);
    EXPECT_EQ(heard.said(), QStringList{QStringLiteral("Address copied")}) << "the next waits for its turn";
    scene.clock.advance(10s);
    EXPECT_EQ(heard.said(), (QStringList{QStringLiteral("Address copied"), QStringLiteral("Saved")}));
    EXPECT_FALSE(heard.showing());
    scene.clock.advance(10s);
    EXPECT_EQ(heard.said().size(), 2) << "a message ending says nothing";
}

}  // namespace
}  // namespace korvel::ui
