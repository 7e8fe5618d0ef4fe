#include "app_delegate.h"
#include "desktop_identity.h"
#include "main_window.h"
#include "single_instance.h"
#include "window_activation.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    QGuiApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Korvel"));
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    korvel::runner::AppDelegate::apply(application);

    korvel::runner::SingleInstance instance(korvel::runner::SingleInstance::defaultPath());
    if (instance.claim() == korvel::runner::SingleInstance::Claim::handedOver)
        return 0;

    auto window = korvel::runner::MainWindow::load(korvel::runner::WindowDescription::fromResource());
    korvel::runner::applyDesktopIdentity(*window);
    // The start-up probe (scripts/bench): report the first frame, wait while it reads our memory.
    if (qEnvironmentVariableIntValue("KORVEL_REPORT_FIRST_FRAME") == 1) {
        QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, &application,
            [&started] {
                std::printf("first-frame-ms %lld\n", static_cast<long long>(started.elapsed()));
                std::fflush(stdout);
                (void)std::getchar();
                QCoreApplication::quit();
            },
            Qt::SingleShotConnection);
    }
    window->show();
    QObject::connect(&instance, &korvel::runner::SingleInstance::raiseRequested, window.get(),
                     [w = window.get()](const QString& token) { korvel::runner::raiseForLaterStart(*w, token); });

    if (const auto failure = window->engineView()->runApp(QCoreApplication::applicationDirPath())) {
        std::fprintf(stderr, "korvel: %s\n", qPrintable(*failure));
        return 1;
    }
    return QGuiApplication::exec();
}
