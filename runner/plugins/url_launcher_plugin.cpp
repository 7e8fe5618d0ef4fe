#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QDesktopServices>
#include <QUrl>

namespace korvel::runner::plugins {

void registerUrlLauncher(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kUrlLauncher),
        [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("launch"))
                co_return engine::MethodResult::notImplemented();
            const QUrl url(stringArgument(call, QStringLiteral("url")).value_or(QString()), QUrl::StrictMode);
            if (!url.isValid() || url.scheme().isEmpty())
                co_return invalidArgument(QStringLiteral("not a URL"));
            // Only web pages and mail: other schemes could open local files or run handlers.
            const QString scheme = url.scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https")
                && scheme != QLatin1String("mailto"))
                co_return engine::MethodResult::error(QStringLiteral("unsupported_scheme"),
                                                      QStringLiteral("%1 links are not opened").arg(scheme));
            if (!QDesktopServices::openUrl(url))
                co_return engine::MethodResult::error(QStringLiteral("launch_failed"),
                                                      QStringLiteral("no application opened the link"));
            co_return engine::MethodResult::success(true);
        });
}

}  // namespace korvel::runner::plugins
