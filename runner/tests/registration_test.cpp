#include "generated_plugin_registrant.h"
#include "main_window.h"

#include "korvel/engine/plugin_channels.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// Records, in one list, every request for a registrar, every registration made with one and the
// moment each registrar is released.
class RecordingRegistry final : public engine::PluginRegistry {
public:
    std::unique_ptr<engine::PluginRegistrar> registrarForPlugin(const QString& key) override
    {
        m_events.append(QStringLiteral("ask ") + key);
        return std::make_unique<Registrar>(key, m_events);
    }

    [[nodiscard]] const QStringList& events() const { return m_events; }

private:
    class Registrar final : public engine::PluginRegistrar, public engine::ChannelMessenger {
    public:
        Registrar(QString key, QStringList& events) : m_key(std::move(key)), m_events(events) {}
        ~Registrar() override { m_events.append(QStringLiteral("release ") + m_key); }

        engine::ChannelMessenger& messenger() override { return *this; }
        void setMethodHandler(const QString& channel, engine::MethodHandler) override
        {
            m_events.append(QStringLiteral("register %1 on %2").arg(m_key, channel));
        }
        QCoro::Task<engine::MethodResult> send(const QString&, engine::MethodCall) override
        {
            co_return engine::MethodResult::notImplemented();
        }

    private:
        QString m_key;
        QStringList& m_events;
    };

    QStringList m_events;
};

class RegistrationTest : public ::testing::Test {
protected:
    // The preferences side opens its file at registration; keep it out of the user's own folder.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
};

TEST_F(RegistrationTest, FifteenKeysInOrderEachRegisteredAndReleasedBeforeTheNext)
{
    struct Row {
        const char* key;
        const char* channel;  // null: the registrar is taken and nothing is registered
    };
    const Row table[] = {
        {"KorvelConnectivityPlugin", engine::channels::kConnectivity},
        {"KorvelDeviceInfoPlugin", engine::channels::kDeviceInfo},
        {"KorvelDynamicColorPlugin", engine::channels::kDynamicColor},
        {"KorvelFilePickerPlugin", engine::channels::kFilePicker},
        {"KorvelSecureStorePlugin", engine::channels::kSecureStore},
        {"KorvelGoogleSignInPlugin", engine::channels::kGoogleSignIn},
        {"KorvelNetworkInfoPlugin", engine::channels::kNetworkInfo},
        {"KorvelPackageInfoPlugin", engine::channels::kPackageInfo},
        {"KorvelAnalyticsPlugin", engine::channels::kAnalytics},
        {"KorvelCrashReporterPlugin", engine::channels::kCrashReporter},
        {"KorvelShareSheetPlugin", engine::channels::kShareSheet},
        {"KorvelPreferencesPlugin", engine::channels::kPreferences},
        {"KorvelAppleSignInPlugin", engine::channels::kAppleSignIn},
        {"KorvelSqliteProviderPlugin", nullptr},
        {"KorvelUrlLauncherPlugin", engine::channels::kUrlLauncher},
    };
    QStringList expected;
    for (const Row& row : table) {
        const QString key = QLatin1String(row.key);
        expected.append(QStringLiteral("ask ") + key);
        if (row.channel)
            expected.append(QStringLiteral("register %1 on %2").arg(key, QLatin1String(row.channel)));
        expected.append(QStringLiteral("release ") + key);
    }

    RecordingRegistry registry;
    RegisterGeneratedPlugins(registry);

    EXPECT_EQ(registry.events(), expected);
}

TEST_F(RegistrationTest, LoadedWindowHasEveryNativeSideButNoAppYet)
{
    const auto window = MainWindow::load(WindowDescription::fromResource());
    ASSERT_NE(window->engineView(), nullptr);

    const char* channels[] = {
        engine::channels::kConnectivity,  engine::channels::kDeviceInfo,  engine::channels::kDynamicColor,
        engine::channels::kFilePicker,    engine::channels::kSecureStore, engine::channels::kGoogleSignIn,
        engine::channels::kNetworkInfo,   engine::channels::kPackageInfo, engine::channels::kAnalytics,
        engine::channels::kCrashReporter, engine::channels::kShareSheet,  engine::channels::kPreferences,
        engine::channels::kAppleSignIn,   engine::channels::kUrlLauncher,
    };
    auto& hub = static_cast<engine::ChannelHub&>(window->engineView()->messenger());
    for (const char* channel : channels)
        EXPECT_TRUE(hub.hasHandler(QLatin1String(channel))) << channel;
    // The program runs App only once the load has returned: nothing of it is on screen yet.
    EXPECT_TRUE(window->contentItem()->childItems().isEmpty());
}

}  // namespace
}  // namespace korvel::runner
