#include "features/settings/data/profile_cache_store.h"

#include "platform/secure_store.h"

namespace korvel {

QString SecureProfileCacheStore::keyFor(const QString& userId)
{
    return QLatin1String(kKeyPrefix) + QLatin1Char('.') + userId;
}

QCoro::Task<std::optional<Profile>> SecureProfileCacheStore::load(QString userId)
{
    QString key = keyFor(userId);
    auto reading = m_store.read(key);
    const std::optional<QString> text = co_await std::move(reading);
    if (!text || text->isEmpty())
        co_return std::nullopt;
    try {
        const Json value = json::parse(text->toUtf8());
        if (!value.is_object())
            co_return std::nullopt;
        co_return Profile::fromJson(value);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> SecureProfileCacheStore::replace(Profile profile, QString userId)
{
    QString key = keyFor(userId);
    QString value = QString::fromUtf8(json::serialize(profile.toJson()));
    auto writing = m_store.write(key, value);
    co_await std::move(writing);
}

}  // namespace korvel
