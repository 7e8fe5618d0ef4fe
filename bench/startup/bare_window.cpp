#include "idle_meter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QSocketNotifier>

#include <chrono>
#include <cstdio>
#include <unistd.h>

// The start-up floor: the least a Qt Quick program does to show a window of the app's size.
// Answers the start-up probe the way the korvel program does, and the idle probe the way the
// signed-in home does ("idle <tab> <seconds>", the tab aside: it has one screen).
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
            },
            Qt::SingleShotConnection);
        // The probe reads our memory, or asks for the idle measure, then closes our input.
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &application);
        QObject::connect(input, &QSocketNotifier::activated, &application, [&view, input] {
            char line[64] = {};
            int tab = 0;
            int seconds = 0;
            if (read(STDIN_FILENO, line, sizeof line - 1) <= 0) {
                input->setEnabled(false);
                QCoreApplication::quit();
            } else if (std::sscanf(line, "idle %d %d", &tab, &seconds) == 2) {
                korvel::bench::measureIdle(view, std::chrono::seconds(seconds));
            }
        });
    }
    view.show();
    return QGuiApplication::exec();
}
