#include "desktop_identity.h"
#include "main_window.h"

#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// The desktop entry's name, and, once the window has drawn, its icon: the icon theme's when it has
// the app's icon (a user's theme may draw its own), else the one the program carries.
TEST(DesktopIdentityTest, NamesTheDesktopEntryAndGivesWindowsTheThemesIconOrTheBundledOne)
{
    const QImage bundled = QImage(QStringLiteral(":/runner/app_icon.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(bundled.isNull());
    QImage themed(bundled.size(), QImage::Format_ARGB32);
    themed.fill(Qt::magenta);

    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    for (const bool themeHasIt : {true, false}) {
        QTemporaryDir themes;
        ASSERT_TRUE(themes.isValid());
        const QDir theme(themes.filePath(QStringLiteral("korvel-test")));
        ASSERT_TRUE(theme.mkpath(QStringLiteral("96x96/apps")));
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=korvel-test\nDirectories=96x96/apps\n\n[96x96/apps]\nSize=96\nType=Fixed\n");
        index.close();
        if (themeHasIt) {
            ASSERT_TRUE(themed.save(theme.filePath(QStringLiteral("96x96/apps/%1.png").arg(kDesktopName))));
        }
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("korvel-test"));

        MainWindow window;
        window.resize(64, 64);
        applyDesktopIdentity(window);
        EXPECT_EQ(QGuiApplication::desktopFileName(), QLatin1String(kDesktopName));
        window.show();
        testing::waitUntil([] { return !QGuiApplication::windowIcon().isNull(); }, 10000);

        const QImage shown = window.icon().pixmap(bundled.size()).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, themeHasIt ? themed : bundled) << "theme has the icon: " << themeHasIt;
        QGuiApplication::setWindowIcon({});
    }
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
    QGuiApplication::setDesktopFileName({});
}

}  // namespace
}  // namespace korvel::runner
