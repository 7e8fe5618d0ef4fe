#include "generated_plugin_registrant.h"

#include "channel_hub.h"
#include "korvel/engine/plugin_channels.h"
#include "platform/desktop_services.h"
#include "platform/network_state.h"
#include "platform/system_info.h"
#include "plugins/network_manager.h"

#include "kit/wait.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// Hands every plug-in the same hub, as the engine view does.
class HubRegistry final : public engine::PluginRegistry {
public:
    explicit HubRegistry(engine::ChannelHub& hub) : m_hub(hub) {}
    std::unique_ptr<engine::PluginRegistrar> registrarForPlugin(const QString&) override
    {
        return std::make_unique<Registrar>(m_hub);
    }

private:
    class Registrar final : public engine::PluginRegistrar {
    public:
        explicit Registrar(engine::ChannelHub& hub) : m_hub(hub) {}
        engine::ChannelMessenger& messenger() override { return m_hub; }

    private:
        engine::ChannelHub& m_hub;
    };
    engine::ChannelHub& m_hub;
};

// Stands in for the desktop's browser and mail program.
class UrlRecorder final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        HubRegistry registry(m_hub);
        RegisterGeneratedPlugins(registry);
    }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }

    // The error code of a call that must fail with a platform error.
    QString errorCode(const char* channel, const char* method, const QVariant& arguments = {})
    {
        try {
            testing::wait(MethodChannel(m_hub, QLatin1String(channel)).invokeMethod(QLatin1String(method), arguments));
        } catch (const PlatformException& e) {
            return e.code() + QLatin1Char(':') + e.message();
        }
        return QStringLiteral("no error");
    }

    engine::ChannelHub m_hub;
};

TEST_F(PluginsTest, UrlLauncherOpensOnlyWebAndMailLinks)
{
    UrlRecorder recorder;
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &recorder, "open");
    ChannelUrlLauncher launcher(m_hub);

    struct Case {
        const char* url;
        const char* error;  // empty: opened
    };
    const Case cases[] = {
        {"https://korvel.example/terms", ""},         {"http://korvel.example/r/ABC123", ""},
        {"mailto:help@korvel.example", ""},           {"HTTPS://korvel.example/help", ""},
        {"file:///etc/passwd", "unsupported_scheme"}, {"javascript:alert(1)", "unsupported_scheme"},
        {"smb://server/share", "unsupported_scheme"}, {"korvel.example/no-scheme", "invalid_argument"},
    };
    for (const Case& c : cases) {
        const qsizetype before = recorder.opened.size();
        QString error;
        try {
            testing::wait(launcher.launch(QUrl(QLatin1String(c.url))));
        } catch (const PlatformException& e) {
            error = e.code();
        }
        EXPECT_EQ(error, QLatin1String(c.error)) << c.url;
        EXPECT_EQ(recorder.opened.size() - before, error.isEmpty() ? 1 : 0) << c.url;
    }
    for (const char* scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

TEST_F(PluginsTest, FolderOpenerShowsOnlyFolders)
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    QTemporaryDir work;
    const QString file = work.filePath(QStringLiteral("run-me.sh"));
    QFile(file).open(QIODevice::WriteOnly);
    ChannelFolderOpener opener(m_hub);

    struct Case {
        const char* name;
        QString path;
        const char* error;  // empty: opened
    };
    const Case cases[] = {
        {"a folder", work.path(), ""},
        {"a file", file, "invalid_argument"},
        {"a relative path", QStringLiteral("downloads"), "invalid_argument"},
        {"nothing there", work.filePath(QStringLiteral("gone")), "invalid_argument"},
        {"no path", QString(), "invalid_argument"},
    };
    for (const Case& c : cases) {
        const qsizetype before = recorder.opened.size();
        QString error;
        try {
            testing::wait(opener.openFolder(c.path));
        } catch (const PlatformException& e) {
            error = e.code();
        }
        EXPECT_EQ(error, QLatin1String(c.error)) << c.name;
        EXPECT_EQ(recorder.opened.size() - before, error.isEmpty() ? 1 : 0) << c.name;
    }
    EXPECT_EQ(recorder.opened.value(0), QUrl::fromLocalFile(work.path()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(PluginsTest, ShareSheetCopiesATextAndOffersFilesWithoutTouchingTheClipboard)
{
    ChannelShareSheet sheet(m_hub);
    EXPECT_EQ(testing::wait(sheet.share("https://korvel.example/r/ABC123")), QStringLiteral("copied"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://korvel.example/r/ABC123"));
    EXPECT_THROW(testing::wait(sheet.share(QString())), PlatformException);

    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report.pdf"));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(testing::wait(sheet.shareFiles({report})), QStringLiteral("offered"));
    const QMimeData* kept = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->urls().isEmpty());
    EXPECT_EQ(kept->text(), QStringLiteral("https://korvel.example/r/ABC123"));

    for (const QStringList& refused : {QStringList{}, QStringList{folder.filePath(QStringLiteral("gone.pdf"))},
                                       QStringList{folder.path()}, QStringList{QStringLiteral("relative.pdf")}}) {
        SCOPED_TRACE(refused.join(',').toStdString());
        EXPECT_THROW(testing::wait(sheet.shareFiles(refused)), PlatformException);
    }
}

TEST_F(PluginsTest, InformationSidesAnswerFromTheSystem)
{
    ChannelSystemInfo info(m_hub);
    const DeviceInfo device = testing::wait(info.deviceInfo());
    EXPECT_EQ(device.kernelType, QSysInfo::kernelType());
    EXPECT_EQ(device.cpuArchitecture, QSysInfo::currentCpuArchitecture());
    const PackageInfo package = testing::wait(info.packageInfo());
    EXPECT_EQ(package.appName, QStringLiteral("Korvel"));
    EXPECT_EQ(package.version, QStringLiteral(KORVEL_VERSION));
    EXPECT_FALSE(package.packageName.isEmpty());
    EXPECT_FALSE(package.buildNumber.isEmpty());

    // Without a network backend or NetworkManager these answer "unknown" and nothing, not errors.
    ChannelNetworkState network(m_hub);
    EXPECT_NO_THROW(testing::wait(network.connectivity()));
    EXPECT_NO_THROW(testing::wait(network.wifiInfo()));
}

TEST(NetworkManagerTest, AnInterfaceWithAWirelessFolderIsWireless)
{
    QTemporaryDir net;
    ASSERT_TRUE(QDir(net.path()).mkpath(QStringLiteral("wlp2s0/wireless")));
    ASSERT_TRUE(QDir(net.path()).mkpath(QStringLiteral("enp3s0/statistics")));
    EXPECT_TRUE(plugins::anyWireless(net.path(), {QStringLiteral("enp3s0"), QStringLiteral("wlp2s0")}));
    EXPECT_FALSE(plugins::anyWireless(net.path(), {QStringLiteral("enp3s0")}));
    EXPECT_FALSE(plugins::anyWireless(net.path(), {}));
}

TEST_F(PluginsTest, SidesWithNothingToDoOnTheDesktop)
{
    EXPECT_EQ(errorCode(engine::channels::kGoogleSignIn, "signIn"),
              QStringLiteral("unsupported:unsupported on this desktop yet"));
    EXPECT_TRUE(
        errorCode(engine::channels::kAppleSignIn, "getAppleIDCredential").startsWith(QLatin1String("unsupported:")));
    EXPECT_EQ(errorCode(engine::channels::kDynamicColor, "getCorePalette"), QStringLiteral("no error"));
    EXPECT_FALSE(
        testing::wait(MethodChannel(m_hub, engine::channels::kDynamicColor).invokeMethod("getCorePalette")).isValid());
    for (const char* channel : {engine::channels::kCrashReporter, engine::channels::kAnalytics})
        EXPECT_EQ(errorCode(channel, "init"), QStringLiteral("no error")) << channel;
}

TEST_F(PluginsTest, FilePickerWithoutADesktopPortalFailsClearly)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop")))
        GTEST_SKIP() << "a real portal would show its dialog";
    ChannelFilePicker picker(m_hub);
    try {
        testing::wait(picker.pickFile("Upload"));
        FAIL() << "a pick without a portal";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code(), "unavailable");
    }
}

}  // namespace
}  // namespace korvel::runner

#include "plugins_test.moc"
