/*
 * Checks that the page and journey kits turn a QML warning logged during their life into a test
 * failure, and that QML without one passes. The failing cases build and destroy the kit inside the
 * checked statement, so a failure reported as late as the kit's destructor is still caught.
 */
#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "router/router.h"
#include "signed_in_app.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

namespace korvel {
namespace {

// QML that logs while it is made: each kind of warning a screen can leave behind.
const struct {
    const char* name;
    const char* qml;
    // Only a part of the failure's message: the check looks for it as a substring, so positions
    // and prefixes do not matter.
    const char* logged;
} kWarnings[] = {
    {"a binding that reads a property of null", "Item { property var model: null; width: model.step }",
     "Cannot read property 'step' of null"},
    {"a script error in a handler", "Item { Component.onCompleted: undefinedThing.go() }",
     "undefinedThing is not defined"},
    {"console.error", "Item { Component.onCompleted: console.error('the sheet broke') }", "the sheet broke"},
    {"console.warn", "Item { Component.onCompleted: console.warn('the sheet creaked') }", "the sheet creaked"},
    {"a design-system piece's own warning", "KorvelIcon { name: 'nope' }", "unknown icon name"},
};

// Makes `qml` in the engine of what the window shows, over the shown page.
void make(QQuickItem& shown, const char* qml)
{
    QQmlComponent component(qmlEngine(&shown));
    component.setData(QByteArray("import QtQuick\nimport Korvel\n") + qml, QUrl(QStringLiteral("qrc:/logs.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    // The engine's own explanation goes with the failure when the text does not compile.
    ASSERT_TRUE(item) << component.errorString().toStdString();
    item->setParentItem(&shown);
}

TEST(QmlWarningCheckTest, APageTestFailsOnEveryQmlWarningLoggedWhileItRuns)
{
    testing::SignedInApp app;
    ProviderContainer container{app.overrides()};
    for (const auto& c : kWarnings) {
        SCOPED_TRACE(c.name);
        // Passes only when the block yields exactly one non-fatal failure containing the text;
        // none, or two, fails. Each case gets a new kit, so one warning cannot count for the next.
        EXPECT_NONFATAL_FAILURE(
            {
                testing::PageKit kit(container);
                make(*kit.find(QStringLiteral("pageHost")), c.qml);
            },
            c.logged);
    }
}

TEST(QmlWarningCheckTest, AJourneyFailsOnAQmlWarningLoggedWhileItRuns)
{
    testing::SignedInApp app;
    // One kind of warning is enough to show that the journey kit watches too; the page test goes
    // through them all.
    EXPECT_NONFATAL_FAILURE(
        {
            testing::JourneyKit kit(app.overrides());
            make(*kit.page(), kWarnings[0].qml);
        },
        kWarnings[0].logged);
}

TEST(QmlWarningCheckTest, APageTestWithoutWarningsPasses)
{
    testing::SignedInApp app;
    ProviderContainer container{app.overrides()};
    testing::PageKit kit(container);
    make(*kit.find(QStringLiteral("pageHost")), "Item { width: 10 }");
}

}  // namespace
}  // namespace korvel
