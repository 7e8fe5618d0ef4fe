#pragma once

#include "http_client.h"
#include "models/devices_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace korvel {

// The account's device sessions at "/me/devices". Problem-document errors; an empty success body
// is an error here, for every operation; 30 seconds per call.
class DevicesClient final {
public:
    DevicesClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<DevicesSummary> list(QString accessToken) const;
    // Registers this installation; the new session id, or none when the answer names none.
    // Empty `name` and `appVersion` are left out of the request.
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    registerDevice(QString accessToken, QString appVersion, QString hardwareId, QString name, QString platform) const;
    [[nodiscard]] QCoro::Task<bool> revoke(QString accessToken, QString sid) const;
    // Revokes every session but this installation's; the number revoked. A blank hardware id
    // throws std::invalid_argument before any request.
    [[nodiscard]] QCoro::Task<qint64> revokeOthers(QString accessToken, QString hardwareId) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
