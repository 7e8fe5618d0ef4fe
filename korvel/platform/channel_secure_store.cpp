#include "platform/channel_secure_store.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {

ChannelSecureStore::ChannelSecureStore(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kSecureStore))
{
}

QCoro::Task<std::optional<QString>> ChannelSecureStore::read(const QString& key)
{
    // Built before the co_await: GCC 12 rejects braced temporaries with literals inside one.
    const QVariant arguments = QVariantMap{{QStringLiteral("key"), key}};
    const QVariant value = co_await m_channel.invokeMethod(QStringLiteral("read"), arguments);
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> ChannelSecureStore::write(const QString& key, const QString& value)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    co_await m_channel.invokeMethod(QStringLiteral("write"), arguments);
}

QCoro::Task<> ChannelSecureStore::remove(const QString& key)
{
    const QVariant arguments = QVariantMap{{QStringLiteral("key"), key}};
    co_await m_channel.invokeMethod(QStringLiteral("delete"), arguments);
}

}  // namespace korvel
