#pragma once

#include "models/profile_models.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

class SecureStore;

// The last profile seen per user, so the profile stays visible without a connection.
class ProfileCacheStore {
public:
    virtual ~ProfileCacheStore() = default;

    // The user's cached profile; none when there is none or it cannot be read back.
    [[nodiscard]] virtual QCoro::Task<std::optional<Profile>> load(QString userId) = 0;
    virtual QCoro::Task<> replace(Profile profile, QString userId) = 0;
};

// One keychain entry per user, holding the profile's JSON text. Entries are never deleted: each is
// only ever read for its own user.
class SecureProfileCacheStore final : public ProfileCacheStore {
public:
    static constexpr char kKeyPrefix[] = "korvel.profile_cache.v1";

    explicit SecureProfileCacheStore(SecureStore& store) : m_store(store) {}

    // "korvel.profile_cache.v1.<user id>".
    [[nodiscard]] static QString keyFor(const QString& userId);

    // A damaged entry reads as none; a failing keychain throws.
    [[nodiscard]] QCoro::Task<std::optional<Profile>> load(QString userId) override;
    // A failing keychain throws.
    QCoro::Task<> replace(Profile profile, QString userId) override;

private:
    SecureStore& m_store;
};

}  // namespace korvel
