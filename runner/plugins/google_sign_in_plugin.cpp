#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

namespace korvel::runner::plugins {

void registerGoogleSignIn(engine::PluginRegistrar& registrar)
{
    answerAll(
        registrar.messenger(), engine::channels::kGoogleSignIn,
        engine::MethodResult::error(QStringLiteral("unsupported"), QStringLiteral("unsupported on this desktop yet")));
}

}  // namespace korvel::runner::plugins
