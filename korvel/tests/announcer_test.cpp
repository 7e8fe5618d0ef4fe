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
#include <utility>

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

// The notifications that were shown, by the names they had as they showed: Qt's accessibility
// bridge raises its "showing" event for an item exactly as the item turns visible (the offscreen
// platform of these tests has no bridge to record; the desktop's bus is tested with the program).
class Listening {
public:
    explicit Listening(QObject& root)
    {
        for (QQuickItem* item : notices(qobject_cast<QQuickItem*>(&root))) {
            QObject::connect(item, &QQuickItem::visibleChanged, item, [this, item] {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
                if (item->isVisible() && face && face->role() == QAccessible::Notification)
                    m_shown.append({item, face->text(QAccessible::Name)});
            });
        }
    }

    // The names, in the order they were shown.
    [[nodiscard]] QStringList shown() const
    {
        QStringList names;
        for (const auto& [item, name] : m_shown)
            names.append(name);
        return names;
    }
    // What each object that was shown reads now.
    [[nodiscard]] QStringList readNow() const
    {
        QStringList names;
        for (const auto& [item, name] : m_shown)
            names.append(QAccessible::queryAccessibleInterface(item)->text(QAccessible::Name));
        return names;
    }

private:
    QList<std::pair<QQuickItem*, QString>> m_shown;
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
    Listening listening(*scene.root);
    const QList<QQuickItem*> items = notices(qobject_cast<QQuickItem*>(scene.root.get()));
    ASSERT_GE(items.size(), 2);
    for (QQuickItem* item : items) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->role(), QAccessible::Notification);
    }
    EXPECT_TRUE(listening.shown().isEmpty()) << "nothing is said before a text is given";

    // Each step: what is said, then every notification shown so far.
    const struct {
        const char* said;
        QStringList shown;
    } steps[] = {
        {"Connecting", {"Connecting"}},
        {"", {"Connecting"}},                          // nothing to say: nothing shown
        {"Connecting", {"Connecting", "Connecting"}},  // the same text again is said again
        {"Not installed", {"Connecting", "Connecting", "Not installed"}},
    };
    for (const auto& step : steps) {
        QMetaObject::invokeMethod(scene.root.get(), "say", Q_ARG(QVariant, QString::fromUtf8(step.said)));
        EXPECT_EQ(listening.shown(), step.shown) << step.said;
    }
    // A screen reader reads a notification's name after its event: texts said one right after
    // the other each keep their own object's name.
    EXPECT_EQ(listening.readNow(), listening.shown());
}

TEST(AnnouncerTest, EverySnackbarIsSaidAsItShows)
{
    Scene scene;
    ASSERT_TRUE(scene.root);
    Listening listening(*scene.root);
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
