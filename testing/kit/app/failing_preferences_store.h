#pragma once

#include "platform/preferences_store.h"

#include <stdexcept>

namespace korvel::testing {

// A store that holds nothing and whose writes fail, as a full disk would.
class FailingPreferencesStore final : public PreferencesStore {
public:
    bool contains(const QString&) const override { return false; }
    std::optional<QString> getString(const QString&) const override { return std::nullopt; }
    std::optional<QStringList> getStringList(const QString&) const override { return std::nullopt; }
    std::optional<bool> getBool(const QString&) const override { return std::nullopt; }
    std::optional<double> getDouble(const QString&) const override { return std::nullopt; }
    QCoro::Task<> setString(const QString&, const QString&) override { return fail(); }
    QCoro::Task<> setStringList(const QString&, const QStringList&) override { return fail(); }
    QCoro::Task<> setBool(const QString&, bool) override { return fail(); }
    QCoro::Task<> setDouble(const QString&, double) override { return fail(); }
    QCoro::Task<> remove(const QString&) override { return fail(); }

private:
    static QCoro::Task<> fail()
    {
        throw std::runtime_error("disk full");
        co_return;
    }
};

}  // namespace korvel::testing
