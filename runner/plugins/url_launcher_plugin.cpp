#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace korvel::runner::plugins {
namespace {

// A folder, never a file: opening a downloaded file could run it.
engine::MethodResult openFolder(const QString& path)
{
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isAbsolute() || !folder.isDir())
        return invalidArgument(QStringLiteral("not a folder: ") + path);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder.absoluteFilePath())))
        return engine::MethodResult::error(QStringLiteral("launch_failed"),
                                           QStringLiteral("no application opened the folder"));
    return engine::MethodResult::success(true);
}

}  // namespace

// "launch" opens a web page or a mail link; "openFolder" shows a folder in the file manager.
void registerUrlLauncher(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kUrlLauncher),
        [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method == QLatin1String("openFolder"))
                co_return openFolder(stringArgument(call, QStringLiteral("path")).value_or(QString()));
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
