#include "plugins/plugins.h"

// Native sides not written yet: each registers its channel and answers not-implemented.
namespace korvel::runner::plugins {
namespace {

void registerPending(engine::PluginRegistrar& registrar, const char* channel)
{
    registrar.messenger().setMethodHandler(QLatin1String(channel), [](engine::MethodCall) -> QCoro::Task<engine::MethodResult> {
        co_return engine::MethodResult::notImplemented();
    });
}

}  // namespace

void registerConnectivity(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/connectivity"); }
void registerDeviceInfo(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/device_info"); }
void registerDynamicColor(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/dynamic_color"); }
void registerFilePicker(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/file_picker"); }
void registerSecureStore(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/secure_store"); }
void registerGoogleSignIn(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/google_sign_in"); }
void registerNetworkInfo(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/network_info"); }
void registerPackageInfo(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/package_info"); }
void registerAnalytics(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/analytics"); }
void registerCrashReporter(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/crash_reporter"); }
void registerShareSheet(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/share_sheet"); }
void registerPreferences(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/preferences"); }
void registerAppleSignIn(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/apple_sign_in"); }
void registerUrlLauncher(engine::PluginRegistrar& r) { registerPending(r, "korvel.plugins/url_launcher"); }

}  // namespace korvel::runner::plugins
