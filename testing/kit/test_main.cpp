#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test program runs with a (headless) application object, so Qt objects, timers and
// coroutines behave as they do in the app.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
