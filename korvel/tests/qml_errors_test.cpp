/*
 * Checks how warnings of a QML engine are turned into exceptions handed to a callback. Each test
 * ties an engine to the callback and to a context object, then creates a component whose binding
 * or handler fails, and looks at what the callback received. The context's lifetime bounds the
 * reporting, so it must live as long as errors are wanted.
 */
#include "app/qml_errors.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace korvel {
namespace {

struct Event {
    QString type;
    QString text;
};

// Each failure of QML code becomes one uncaught-error event that names what failed and where, as the
// crash reporter and analytics receive it.
TEST(QmlErrorsTest, EveryQmlErrorReachesTheUncaughtErrorPathWithItsMessage)
{
    const struct {
        const char* name;
        const char* qml;
        const char* message;
    } cases[] = {
        {"a binding reading a property of null", "Item { property var model: null; width: model.step }",
         "qrc:/page.qml:2:34: TypeError: Cannot read property 'step' of null"},
        {"a script error in a handler", "Item {\nComponent.onCompleted: undefinedThing.go() }",
         "qrc:/page.qml:3: ReferenceError: undefinedThing is not defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QQmlEngine engine;
        engine.setOutputWarningsToStandardError(false);
        QObject context;
        std::vector<Event> events;
        routeQmlWarnings(engine, context, [&](std::exception_ptr error) {
            events.push_back({errorTypeName(error), errorLogText(error)});
        });
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\n") + c.qml, QUrl(QStringLiteral("qrc:/page.qml")));
        // Creating the object runs the binding or handler, so the event is there without an event
        // loop. The object is still made: a failing script is a warning, not a creation error.
        std::unique_ptr<QObject> made(component.create());
        ASSERT_TRUE(made) << component.errorString().toStdString();
        ASSERT_EQ(events.size(), 1U);
        EXPECT_EQ(events[0].type, QStringLiteral("QmlError"));
        EXPECT_EQ(events[0].text, QString::fromLatin1(c.message));
    }
}

TEST(QmlErrorsTest, NothingIsReportedOnceTheContextIsGone)
{
    QQmlEngine engine;
    engine.setOutputWarningsToStandardError(false);
    int reported = 0;
    {
        // Destroyed at the end of this block, before the component is created, while the engine
        // lives on.
        QObject context;
        routeQmlWarnings(engine, context, [&](std::exception_ptr) { ++reported; });
    }
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nItem { property var model: null; width: model.step }", QUrl("qrc:/page.qml"));
    std::unique_ptr<QObject> made(component.create());
    EXPECT_EQ(reported, 0);
}

}  // namespace
}  // namespace korvel
