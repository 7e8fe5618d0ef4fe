#include "generated_plugin_registrant.h"

#include "plugins/plugins.h"

namespace korvel::runner {

const std::array<PluginEntry, 15>& generatedPlugins()
{
    static const std::array<PluginEntry, 15> plugins{{
        {"KorvelConnectivityPlugin", &plugins::registerConnectivity},
        {"KorvelDeviceInfoPlugin", &plugins::registerDeviceInfo},
        {"KorvelDynamicColorPlugin", &plugins::registerDynamicColor},
        {"KorvelFilePickerPlugin", &plugins::registerFilePicker},
        {"KorvelSecureStorePlugin", &plugins::registerSecureStore},
        {"KorvelGoogleSignInPlugin", &plugins::registerGoogleSignIn},
        {"KorvelNetworkInfoPlugin", &plugins::registerNetworkInfo},
        {"KorvelPackageInfoPlugin", &plugins::registerPackageInfo},
        {"KorvelAnalyticsPlugin", &plugins::registerAnalytics},
        {"KorvelCrashReporterPlugin", &plugins::registerCrashReporter},
        {"KorvelShareSheetPlugin", &plugins::registerShareSheet},
        {"KorvelPreferencesPlugin", &plugins::registerPreferences},
        {"KorvelAppleSignInPlugin", &plugins::registerAppleSignIn},
        {"KorvelSqliteProviderPlugin", nullptr},
        {"KorvelUrlLauncherPlugin", &plugins::registerUrlLauncher},
    }};
    return plugins;
}

void RegisterGeneratedPlugins(engine::PluginRegistry& registry)
{
    for (const PluginEntry& plugin : generatedPlugins()) {
        auto registrar = registry.registrarForPlugin(QLatin1String(plugin.key));
        if (plugin.registerWith)
            plugin.registerWith(*registrar);
    }
}

}  // namespace korvel::runner
