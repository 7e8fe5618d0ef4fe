#include "app_delegate.h"
#include "main_window.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Korvel"));
    application.setOrganizationName(QStringLiteral("Korvel"));
    application.setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    korvel::runner::AppDelegate::apply(application);

    auto window = korvel::runner::MainWindow::load(korvel::runner::WindowDescription::fromResource());
    window->show();

    if (const auto failure = window->engineView()->runApp(QCoreApplication::applicationDirPath())) {
        std::fprintf(stderr, "korvel: %s\n", qPrintable(*failure));
        return 1;
    }
    return QGuiApplication::exec();
}
