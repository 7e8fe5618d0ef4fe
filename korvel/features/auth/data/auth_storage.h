#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

class SecureStore;

// The older device session's keychain entries and this installation's client device id.
class AuthStorage final {
public:
    static constexpr char kRefreshTokenKey[] = "korvel.auth.refresh_token";
    static constexpr char kSessionIdKey[] = "korvel.auth.session_id";
    static constexpr char kServerDeviceIdKey[] = "korvel.auth.server_device_id";
    // Outlives every session: clearSession leaves it.
    static constexpr char kClientDeviceIdKey[] = "korvel.auth.device_id";

    explicit AuthStorage(SecureStore& store);

    [[nodiscard]] QCoro::Task<std::optional<QString>> readRefreshToken() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> readSessionId() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> readServerDeviceId() const;
    [[nodiscard]] QCoro::Task<std::optional<QString>> readClientDeviceId() const;

    // Writes the three session entries together; done when all are.
    QCoro::Task<> saveTokens(QString refreshToken, QString serverDeviceId, QString sessionId);
    QCoro::Task<> setClientDeviceId(QString deviceId);
    // Deletes the three session entries together; done when all are.
    QCoro::Task<> clearSession();

private:
    [[nodiscard]] QCoro::Task<std::optional<QString>> read(const char* key) const;

    SecureStore& m_store;
};

}  // namespace korvel
