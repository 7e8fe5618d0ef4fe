#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

namespace korvel::runner::plugins {

// The desktop offers no system palette to derive colours from: every call answers no value.
void registerDynamicColor(engine::PluginRegistrar& registrar)
{
    answerAll(registrar.messenger(), engine::channels::kDynamicColor, engine::MethodResult::success());
}

}  // namespace korvel::runner::plugins
