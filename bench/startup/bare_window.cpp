#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>

#include <cstdio>

// The start-up floor: the least a Qt Quick program does to show a window of the app's size.
// Answers the start-up probe the way the korvel program does.
int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setSource(QUrl(QStringLiteral("qrc:/bare/bare_window.qml")));
    if (qEnvironmentVariableIntValue("KORVEL_REPORT_FIRST_FRAME") == 1) {
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &application,
            [&started] {
                std::printf("first-frame-ms %lld\n", static_cast<long long>(started.elapsed()));
                std::fflush(stdout);
                (void)std::getchar();  // the probe reads our memory, then closes our input
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    }
    view.show();
    return QGuiApplication::exec();
}
