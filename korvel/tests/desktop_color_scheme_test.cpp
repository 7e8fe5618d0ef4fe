#include "ui/korvel/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

// A desktop portal's settings interface on a private bus. `oldPortal` answers only the older
// Read method, which wraps the value in a second variant.
class FakePortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint scheme = 0;
    bool oldPortal = false;

public slots:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (oldPortal) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no ReadOne here"));
            return {};
        }
        return QDBusVariant(valueOf(group, key));
    }

    QDBusVariant Read(const QString& group, const QString& key)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(valueOf(group, key))));
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QVariant valueOf(const QString& group, const QString& key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("unknown"));
            return {};
        }
        return scheme;
    }
};

class DesktopColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        ASSERT_TRUE(bus.waitForStarted());
        ASSERT_TRUE(bus.waitForReadyRead(10000));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        server = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("portal")));
        ASSERT_TRUE(server->isConnected());
        ASSERT_TRUE(server->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(server->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void TearDown() override
    {
        for (const QString& name : {QStringLiteral("portal"), QStringLiteral("app")})
            QDBusConnection::disconnectFromBus(name);
        server.reset();
        bus.kill();
        bus.waitForFinished();
    }

    QDBusConnection appBus() const { return QDBusConnection::connectToBus(address, QStringLiteral("app")); }

    // Runs the event loop until `scheme` reports `dark`; false when it does not within the guard.
    static bool waitUntil(DesktopColorScheme& scheme, bool dark)
    {
        if (scheme.dark() == dark)
            return true;
        QEventLoop loop;
        QObject::connect(&scheme, &DesktopColorScheme::darkChanged, &loop, [&] {
            if (scheme.dark() == dark)
                loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return scheme.dark() == dark;
    }

    QProcess bus;
    QString address;
    std::unique_ptr<QDBusConnection> server;
    FakePortal portal;
};

TEST_F(DesktopColorSchemeTest, FollowsThePortalsSettingWhileRunning)
{
    for (const bool oldPortal : {false, true}) {
        SCOPED_TRACE(oldPortal ? "Read only" : "ReadOne");
        // The opposite of what the palette says, so that only the portal can have set it.
        const bool paletteDark = DesktopColorScheme(QDBusConnection(QString())).dark();
        portal.scheme = paletteDark ? 2 : 1;
        portal.oldPortal = oldPortal;
        DesktopColorScheme scheme(appBus());
        EXPECT_TRUE(waitUntil(scheme, !paletteDark));

        emit portal.SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
            QDBusVariant(paletteDark ? 1u : 2u));
        EXPECT_TRUE(waitUntil(scheme, paletteDark));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }
}

}  // namespace
}  // namespace korvel::ui

#include "desktop_color_scheme_test.moc"
