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

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

// The notifications an item showed, by the names they had as they showed: Qt's accessibility
// bridge raises its "showing" event for an item exactly as the item turns visible (the offscreen
// platform of these tests has no bridge to record; the desktop's bus is tested with the program).
class Listening {
public:
    explicit Listening(QQuickItem* item)
    {
        QObject::connect(item, &QQuickItem::visibleChanged, item, [this, item] {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
            if (item->isVisible() && face && face->role() == QAccessible::Notification)
                m_shown.append(face->text(QAccessible::Name));
        });
    }

    [[nodiscard]] const QStringList& shown() const { return m_shown; }

private:
    QStringList m_shown;
};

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

// The app root's two pieces in a shown window, as the app has them.
struct Scene {
    testing::FakeClock clock;
    SnackbarQueue queue{clock};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    Scene()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        SnackbarQueue::install(engine, queue);
        QQmlComponent component(&engine);
        component.setData(kRoot, QUrl(QStringLiteral("qrc:/announcer_test.qml")));
        root.reset(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        if (auto* item = qobject_cast<QQuickItem*>(root.get()))
            item->setParentItem(window.contentItem());
        window.resize(400, 600);
        window.show();
    }
};

TEST(AnnouncerTest, EachTextSaidIsShownAsANotificationNamedWithIt)
{
    Scene scene;
    ASSERT_TRUE(scene.root);
    auto* item = scene.root->findChild<QQuickItem*>(QStringLiteral("announcement"));
    ASSERT_TRUE(item);
    Listening listening(item);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::Notification);
    EXPECT_TRUE(listening.shown().isEmpty()) << "nothing is said before a text is given";

    // Each step: what is said, then every notification shown so far.
    const struct {
        const char* said;
        QStringList shown;
    } steps[] = {
        {"Connected", {"Connected"}},
        {"", {"Connected"}},                        // nothing to say: nothing shown
        {"Connected", {"Connected", "Connected"}},  // the same text again is said again
        {"Not connected.", {"Connected", "Connected", "Not connected."}},
    };
    for (const auto& step : steps) {
        QMetaObject::invokeMethod(scene.root.get(), "say", Q_ARG(QVariant, QString::fromUtf8(step.said)));
        EXPECT_EQ(listening.shown(), step.shown) << step.said;
    }
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Not connected.")) << "the last text stays readable";
    EXPECT_FALSE(face->state().invisible);
}

TEST(AnnouncerTest, EverySnackbarIsSaidAsItShows)
{
    Scene scene;
    ASSERT_TRUE(scene.root);
    Listening listening(scene.root->findChild<QQuickItem*>(QStringLiteral("announcement")));
    scene.queue.show(QStringLiteral("Address copied"), 1000);
    scene.queue.show(QStringLiteral("Saved"), 1000);
    EXPECT_EQ(listening.shown(), QStringList{QStringLiteral("Address copied")}) << "the next waits for its turn";
    scene.clock.advance(1000ms);
    EXPECT_EQ(listening.shown(), (QStringList{QStringLiteral("Address copied"), QStringLiteral("Saved")}));
    scene.clock.advance(1000ms);
    EXPECT_EQ(listening.shown().size(), 2) << "a message ending says nothing";
}

}  // namespace
}  // namespace korvel::ui
