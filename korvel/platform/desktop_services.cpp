#include "platform/desktop_services.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {

ChannelUrlLauncher::ChannelUrlLauncher(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kUrlLauncher))
{
}

QCoro::Task<> ChannelUrlLauncher::launch(const QUrl& url)
{
    // Built before the co_await: GCC 12 rejects braced temporaries with literals inside one.
    const QVariant arguments = QVariantMap{{QStringLiteral("url"), url.toString(QUrl::FullyEncoded)}};
    co_await m_channel.invokeMethod(QStringLiteral("launch"), arguments);
}

ChannelFolderOpener::ChannelFolderOpener(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kUrlLauncher))
{
}

QCoro::Task<> ChannelFolderOpener::openFolder(const QString& path)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("path"), path}};
    co_await m_channel.invokeMethod(QStringLiteral("openFolder"), arguments);
}

ChannelShareSheet::ChannelShareSheet(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kShareSheet))
{
}

QCoro::Task<QString> ChannelShareSheet::share(const QString& text)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("text"), text}};
    const QVariant outcome = co_await m_channel.invokeMethod(QStringLiteral("share"), arguments);
    co_return outcome.toString();
}

QCoro::Task<QString> ChannelShareSheet::shareFiles(QStringList paths)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("files"), paths}};
    const QVariant outcome = co_await m_channel.invokeMethod(QStringLiteral("share"), arguments);
    co_return outcome.toString();
}

ChannelFilePicker::ChannelFilePicker(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kFilePicker))
{
}

QCoro::Task<std::optional<QString>> ChannelFilePicker::pickFile(const QString& title)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("title"), title}};
    const QVariant path = co_await m_channel.invokeMethod(QStringLiteral("pickFile"), arguments);
    if (!path.isValid() || path.toString().isEmpty())
        co_return std::nullopt;
    co_return path.toString();
}

}  // namespace korvel
