#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

namespace korvel::runner::plugins {

namespace {

// Only files that exist on this machine can be offered.
std::optional<engine::MethodResult> refusedFiles(const QVariant& files)
{
    const QStringList paths = files.toStringList();
    if (paths.isEmpty())
        return invalidArgument(QStringLiteral("nothing to share"));
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.isAbsolute() || !file.isFile())
            return invalidArgument(QStringLiteral("not a file: ") + path);
    }
    return std::nullopt;
}

}  // namespace

// The desktop form of sharing. A text goes onto the clipboard and the answer "copied" lets the
// application tell the user where it went. Files are left where they are and answered "offered":
// the application's own message about them (with its "Show in folder") is the user's choice of
// what to do next, and the clipboard keeps what the user put there.
void registerShareSheet(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kShareSheet), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("share"))
                co_return engine::MethodResult::notImplemented();
            const QVariant files = call.arguments.toMap().value(QStringLiteral("files"));
            if (files.isValid()) {
                if (auto refused = refusedFiles(files))
                    co_return *refused;
                co_return engine::MethodResult::success(QStringLiteral("offered"));
            }
            const auto text = stringArgument(call, QStringLiteral("text"));
            if (!text || text->isEmpty())
                co_return invalidArgument(QStringLiteral("nothing to share"));
            QGuiApplication::clipboard()->setText(*text);
            co_return engine::MethodResult::success(QStringLiteral("copied"));
        });
}

}  // namespace korvel::runner::plugins
