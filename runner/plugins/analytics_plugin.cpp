#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

namespace korvel::runner::plugins {

// Events are posted by the application's own client; the native side only acknowledges start-up.
void registerAnalytics(engine::PluginRegistrar& registrar)
{
    answerInitOnly(registrar.messenger(), engine::channels::kAnalytics);
}

}  // namespace korvel::runner::plugins
