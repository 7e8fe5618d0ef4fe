#pragma once

#include "korvel/engine/plugin_registry.h"

// The desktop's native sides, one registration entry per plug-in.
namespace korvel::runner::plugins {

void registerConnectivity(engine::PluginRegistrar& registrar);
void registerDeviceInfo(engine::PluginRegistrar& registrar);
void registerDynamicColor(engine::PluginRegistrar& registrar);
void registerFilePicker(engine::PluginRegistrar& registrar);
void registerSecureStore(engine::PluginRegistrar& registrar);
void registerGoogleSignIn(engine::PluginRegistrar& registrar);
void registerNetworkInfo(engine::PluginRegistrar& registrar);
void registerPackageInfo(engine::PluginRegistrar& registrar);
void registerAnalytics(engine::PluginRegistrar& registrar);
void registerCrashReporter(engine::PluginRegistrar& registrar);
void registerShareSheet(engine::PluginRegistrar& registrar);
void registerPreferences(engine::PluginRegistrar& registrar);
void registerAppleSignIn(engine::PluginRegistrar& registrar);
void registerUrlLauncher(engine::PluginRegistrar& registrar);

}  // namespace korvel::runner::plugins
