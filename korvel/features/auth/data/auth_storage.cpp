#include "features/auth/data/auth_storage.h"

#include "platform/secure_store.h"

#include <array>
#include <exception>

namespace korvel {

namespace {

// Waits for every started keychain job, then rethrows the first failure.
QCoro::Task<> allOf(std::array<QCoro::Task<>, 3> jobs)
{
    std::exception_ptr failure;
    for (auto& job : jobs) {
        try {
            co_await std::move(job);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

AuthStorage::AuthStorage(SecureStore& store) : m_store(store) {}

QCoro::Task<std::optional<QString>> AuthStorage::read(const char* key) const
{
    const QString name = QString::fromLatin1(key);
    auto reading = m_store.read(name);
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<QString>> AuthStorage::readRefreshToken() const
{
    return read(kRefreshTokenKey);
}
QCoro::Task<std::optional<QString>> AuthStorage::readSessionId() const
{
    return read(kSessionIdKey);
}
QCoro::Task<std::optional<QString>> AuthStorage::readServerDeviceId() const
{
    return read(kServerDeviceIdKey);
}
QCoro::Task<std::optional<QString>> AuthStorage::readClientDeviceId() const
{
    return read(kClientDeviceIdKey);
}

QCoro::Task<> AuthStorage::saveTokens(QString refreshToken, QString serverDeviceId, QString sessionId)
{
    const QString refreshKey = QString::fromLatin1(kRefreshTokenKey);
    const QString deviceKey = QString::fromLatin1(kServerDeviceIdKey);
    const QString sessionKey = QString::fromLatin1(kSessionIdKey);
    auto writing = allOf({m_store.write(refreshKey, refreshToken), m_store.write(deviceKey, serverDeviceId),
                          m_store.write(sessionKey, sessionId)});
    co_await std::move(writing);
}

QCoro::Task<> AuthStorage::setClientDeviceId(QString deviceId)
{
    const QString key = QString::fromLatin1(kClientDeviceIdKey);
    auto writing = m_store.write(key, deviceId);
    co_await std::move(writing);
}

QCoro::Task<> AuthStorage::clearSession()
{
    const QString refreshKey = QString::fromLatin1(kRefreshTokenKey);
    const QString deviceKey = QString::fromLatin1(kServerDeviceIdKey);
    const QString sessionKey = QString::fromLatin1(kSessionIdKey);
    auto clearing = allOf({m_store.remove(refreshKey), m_store.remove(deviceKey), m_store.remove(sessionKey)});
    co_await std::move(clearing);
}

}  // namespace korvel
