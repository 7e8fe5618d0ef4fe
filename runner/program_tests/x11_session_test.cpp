#include "desktop_helper.h"
#include "desktop_identity.h"
#include "private_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// On an X11 desktop the window is matched to its entry by WM_CLASS (the entry's StartupWMClass):
// both its parts carry the entry's id, read as the desktop's tools read it, with xprop.
TEST(X11SessionTest, TheWindowsClassIsItsDesktopEntrysId)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    const PrivateDisplay display(environment);
    const QString name = display.name();
    ASSERT_FALSE(name.isEmpty()) << "Xvfb gives a display: " << display.problem().toStdString();
    environment.insert(QStringLiteral("DISPLAY"), name);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    DesktopHelper program(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvel")), {},
                          environment);
    ASSERT_TRUE(program.started());

    const QByteArray expected = QByteArray("WM_CLASS(STRING) = \"") + kDesktopName + "\", \"" + kDesktopName + "\"";
    QByteArray seen;
    EXPECT_TRUE(until([&] {
                    QProcess xprop;
                    xprop.start(QStringLiteral("xprop"),
                                {QStringLiteral("-display"), name, QStringLiteral("-name"), QStringLiteral("Korvel"),
                                 QStringLiteral("WM_CLASS")});
                    seen = xprop.waitForFinished(10000) ? xprop.readAllStandardOutput().trimmed() : QByteArray();
                    return seen == expected || !program.running();
                })
                && seen == expected)
        << seen.toStdString() << "\n"
        << program.errors().toStdString() << "\ndisplay " << name.toStdString() << ": " << display.state();
}

}  // namespace
}  // namespace korvel::runner
