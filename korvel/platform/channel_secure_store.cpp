#include "platform/channel_secure_store.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {

ChannelSecureStore::ChannelSecureStore(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QLatin1String(engine::channels::kSecureStore))
{
}

QCoro::Task<std::optional<QString>> ChannelSecureStore::read(const QString& key)
{
    // Arguments are built before the co_await: GCC 12 miscompiles literal temporaries across it.
    QVariantMap arguments{{QStringLiteral("key"), key}};
    const QVariant value = co_await m_channel.invokeMethod(QStringLiteral("read"), std::move(arguments));
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> ChannelSecureStore::write(const QString& key, const QString& value)
{
    QVariantMap arguments{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    co_await m_channel.invokeMethod(QStringLiteral("write"), std::move(arguments));
}

QCoro::Task<> ChannelSecureStore::remove(const QString& key)
{
    QVariantMap arguments{{QStringLiteral("key"), key}};
    co_await m_channel.invokeMethod(QStringLiteral("delete"), std::move(arguments));
}

}  // namespace korvel
