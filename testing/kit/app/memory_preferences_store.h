#pragma once

#include "platform/preferences_store.h"

#include <QVariantMap>

namespace korvel::testing {

// Preferences held in memory only, with the same typed reads as the real store.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    MemoryPreferencesStore() = default;
    explicit MemoryPreferencesStore(QVariantMap values) : m_values(std::move(values)) {}

    bool contains(const QString& key) const override { return m_values.contains(key); }
    std::optional<QString> getString(const QString& key) const override { return typed<QString>(key); }
    std::optional<QStringList> getStringList(const QString& key) const override { return typed<QStringList>(key); }
    std::optional<bool> getBool(const QString& key) const override { return typed<bool>(key); }
    std::optional<double> getDouble(const QString& key) const override { return typed<double>(key); }

    QCoro::Task<> setString(const QString& key, const QString& value) override { return store(key, value); }
    QCoro::Task<> setStringList(const QString& key, const QStringList& value) override { return store(key, value); }
    QCoro::Task<> setBool(const QString& key, bool value) override { return store(key, value); }
    QCoro::Task<> setDouble(const QString& key, double value) override { return store(key, value); }
    QCoro::Task<> remove(const QString& key) override
    {
        m_values.remove(key);
        co_return;
    }

    [[nodiscard]] const QVariantMap& values() const { return m_values; }

private:
    template<typename T>
    std::optional<T> typed(const QString& key) const
    {
        const QVariant value = m_values.value(key);
        if (value.metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return value.value<T>();
    }

    QCoro::Task<> store(const QString& key, QVariant value)
    {
        m_values.insert(key, std::move(value));
        co_return;
    }

    QVariantMap m_values;
};

}  // namespace korvel::testing
