#include "platform/channel_preferences_store.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {

ChannelPreferencesStore::ChannelPreferencesStore(MethodChannel channel, QVariantMap values)
    : m_channel(std::move(channel)), m_values(std::move(values))
{
}

QCoro::Task<std::unique_ptr<ChannelPreferencesStore>> ChannelPreferencesStore::open(engine::ChannelMessenger& messenger)
{
    MethodChannel channel(messenger, QLatin1String(engine::channels::kPreferences));
    const QVariant values = co_await channel.invokeMethod(QStringLiteral("getAll"));
    co_return std::unique_ptr<ChannelPreferencesStore>(new ChannelPreferencesStore(std::move(channel), values.toMap()));
}

QCoro::Task<> ChannelPreferencesStore::setString(const QString& key, const QString& value)
{
    return store(QStringLiteral("setString"), key, value);
}

QCoro::Task<> ChannelPreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    return store(QStringLiteral("setStringList"), key, value);
}

QCoro::Task<> ChannelPreferencesStore::setBool(const QString& key, bool value)
{
    return store(QStringLiteral("setBool"), key, value);
}

QCoro::Task<> ChannelPreferencesStore::setDouble(const QString& key, double value)
{
    return store(QStringLiteral("setDouble"), key, value);
}

QCoro::Task<> ChannelPreferencesStore::remove(const QString& key)
{
    return store(QStringLiteral("remove"), key, QVariant());
}

QCoro::Task<> ChannelPreferencesStore::store(QString method, QString key, QVariant value)
{
    const std::optional<QVariant> previous = m_values.contains(key) ? std::optional(m_values.value(key)) : std::nullopt;
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);

    QVariantMap map{{QStringLiteral("key"), key}};
    if (value.isValid())
        map.insert(QStringLiteral("value"), value);
    const QVariant arguments = map;
    try {
        co_await m_channel.invokeMethod(method, arguments);
    } catch (...) {
        // Memory goes back to what the disk holds, unless a later write has changed it since.
        if (m_values.value(key) == value && m_values.contains(key) == value.isValid()) {
            if (previous)
                m_values.insert(key, *previous);
            else
                m_values.remove(key);
        }
        throw;
    }
}

}  // namespace korvel
