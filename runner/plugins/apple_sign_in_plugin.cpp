#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

namespace korvel::runner::plugins {

void registerAppleSignIn(engine::PluginRegistrar& registrar)
{
    answerAll(registrar.messenger(), engine::channels::kAppleSignIn,
              engine::MethodResult::error(QStringLiteral("unsupported"),
                                          QStringLiteral("Sign in with Apple is not available on this desktop")));
}

}  // namespace korvel::runner::plugins
