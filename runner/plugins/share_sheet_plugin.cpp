#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel::runner::plugins {

// The desktop form of sharing: the text goes onto the clipboard and the answer "copied" lets the
// application tell the user where it went.
void registerShareSheet(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(QLatin1String(engine::channels::kShareSheet), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
        if (call.method != QLatin1String("share"))
            co_return engine::MethodResult::notImplemented();
        const auto text = stringArgument(call, QStringLiteral("text"));
        if (!text || text->isEmpty())
            co_return invalidArgument(QStringLiteral("nothing to share"));
        QGuiApplication::clipboard()->setText(*text);
        co_return engine::MethodResult::success(QStringLiteral("copied"));
    });
}

}  // namespace korvel::runner::plugins
