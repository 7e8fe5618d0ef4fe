#pragma once

#include "platform/method_channel.h"
#include "platform/preferences_store.h"

#include <QVariantMap>

#include <memory>

namespace korvel {

// The preferences store over the native side's channel: every value is loaded once at open and
// reads are answered from memory; a write changes memory at once and is undone if the native
// side could not store it.
class ChannelPreferencesStore final : public PreferencesStore {
public:
    // Throws MissingPluginException or PlatformException when the values cannot be loaded.
    [[nodiscard]] static QCoro::Task<std::unique_ptr<ChannelPreferencesStore>>
    open(engine::ChannelMessenger& messenger);

    bool contains(const QString& key) const override { return m_values.contains(key); }
    std::optional<QString> getString(const QString& key) const override { return typed<QString>(key); }
    std::optional<QStringList> getStringList(const QString& key) const override { return typed<QStringList>(key); }
    std::optional<bool> getBool(const QString& key) const override { return typed<bool>(key); }
    std::optional<double> getDouble(const QString& key) const override { return typed<double>(key); }

    QCoro::Task<> setString(const QString& key, const QString& value) override;
    QCoro::Task<> setStringList(const QString& key, const QStringList& value) override;
    QCoro::Task<> setBool(const QString& key, bool value) override;
    QCoro::Task<> setDouble(const QString& key, double value) override;
    QCoro::Task<> remove(const QString& key) override;

private:
    ChannelPreferencesStore(MethodChannel channel, QVariantMap values);

    template<typename T>
    std::optional<T> typed(const QString& key) const
    {
        const QVariant value = m_values.value(key);
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }

    // `value` invalid removes the key.
    QCoro::Task<> store(QString method, QString key, QVariant value);

    MethodChannel m_channel;
    QVariantMap m_values;
};

}  // namespace korvel
