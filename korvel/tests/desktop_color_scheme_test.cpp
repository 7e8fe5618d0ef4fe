#include "ui/korvel/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

// A desktop portal's settings interface on a private bus. `oldPortal` answers only the older
// Read method, which wraps the value in a second variant.
class FakePortal final : public QDBusVirtualObject {
public:
    uint scheme = 0;
    bool oldPortal = false;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QVariantList arguments = message.arguments();
        const bool known = arguments.size() == 2 && arguments[0].toString() == QLatin1String(kGroup)
            && arguments[1].toString() == QLatin1String(kKey);
        QDBusMessage reply;
        if (message.member() == QLatin1String("ReadOne") && !oldPortal && known) {
            reply = message.createReply(QVariant::fromValue(QDBusVariant(scheme)));
        } else if (message.member() == QLatin1String("Read") && known) {
            reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)))));
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("not here"));
        }
        return connection.send(reply);
    }

    QString introspect(const QString&) const override { return {}; }

    static constexpr const char* kGroup = "org.freedesktop.appearance";
    static constexpr const char* kKey = "color-scheme";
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
        ASSERT_TRUE(server->registerVirtualObject(QString::fromLatin1(kPath), &portal));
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

    void changeSetting(uint scheme)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.portal.Settings"),
                                       QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(FakePortal::kGroup) << QString::fromLatin1(FakePortal::kKey)
               << QVariant::fromValue(QDBusVariant(scheme));
        ASSERT_TRUE(server->send(signal));
    }

    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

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

        changeSetting(paletteDark ? 1u : 2u);
        EXPECT_TRUE(waitUntil(scheme, paletteDark));
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }
}

}  // namespace
}  // namespace korvel::ui
