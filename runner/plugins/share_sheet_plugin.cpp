#include "korvel/engine/plugin_channels.h"
#include "plugins/plugin_support.h"
#include "plugins/plugins.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace korvel::runner::plugins {

namespace {

// Files go onto the clipboard as file links (a file manager pastes copies of them) with their
// paths as the text.
std::optional<engine::MethodResult> copyFiles(const QVariant& files)
{
    const QStringList paths = files.toStringList();
    if (paths.isEmpty())
        return invalidArgument(QStringLiteral("nothing to share"));
    QList<QUrl> urls;
    for (const QString& path : paths) {
        const QFileInfo file(path);
        if (!file.isAbsolute() || !file.isFile())
            return invalidArgument(QStringLiteral("not a file: ") + path);
        urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setText(paths.join(QLatin1Char('\n')));
    QGuiApplication::clipboard()->setMimeData(data);
    return std::nullopt;
}

}  // namespace

// The desktop form of sharing: the text or the files go onto the clipboard and the answer
// "copied" lets the application tell the user where they went.
void registerShareSheet(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(
        QLatin1String(engine::channels::kShareSheet), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            if (call.method != QLatin1String("share"))
                co_return engine::MethodResult::notImplemented();
            const QVariant files = call.arguments.toMap().value(QStringLiteral("files"));
            if (files.isValid()) {
                if (auto refused = copyFiles(files))
                    co_return *refused;
                co_return engine::MethodResult::success(QStringLiteral("copied"));
            }
            const auto text = stringArgument(call, QStringLiteral("text"));
            if (!text || text->isEmpty())
                co_return invalidArgument(QStringLiteral("nothing to share"));
            QGuiApplication::clipboard()->setText(*text);
            co_return engine::MethodResult::success(QStringLiteral("copied"));
        });
}

}  // namespace korvel::runner::plugins
