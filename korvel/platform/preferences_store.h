#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// The key-value preferences store. Values keep their types (text, text list, boolean, double);
// reads are answered from memory, writes update memory at once and then reach the disk.
// A read of a key that holds another type answers nothing.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    [[nodiscard]] virtual bool contains(const QString& key) const = 0;
    [[nodiscard]] virtual std::optional<QString> getString(const QString& key) const = 0;
    [[nodiscard]] virtual std::optional<QStringList> getStringList(const QString& key) const = 0;
    [[nodiscard]] virtual std::optional<bool> getBool(const QString& key) const = 0;
    [[nodiscard]] virtual std::optional<double> getDouble(const QString& key) const = 0;

    // Each write throws when the value could not be stored.
    virtual QCoro::Task<> setString(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<> setStringList(const QString& key, const QStringList& value) = 0;
    virtual QCoro::Task<> setBool(const QString& key, bool value) = 0;
    virtual QCoro::Task<> setDouble(const QString& key, double value) = 0;
    virtual QCoro::Task<> remove(const QString& key) = 0;
};

}  // namespace korvel
