#pragma once

#include "http_client.h"
#include "models/push_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace korvel {

// Push registration and notification preferences under "/push/". Problem-document errors;
// 30 seconds per call.
class PushClient final {
public:
    PushClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    // `locale` is sent only when not empty.
    [[nodiscard]] QCoro::Task<PushDevice> registerDevice(QString accessToken, QString deviceId,
                                                         std::optional<QString> locale, PushPlatform platform,
                                                         QString pushToken) const;
    [[nodiscard]] QCoro::Task<PushPreferences> getPreferences(QString accessToken) const;
    // Sends category and enabled of each preference, in the given order.
    [[nodiscard]] QCoro::Task<PushPreferences> updatePreferences(QString accessToken,
                                                                 std::vector<PushCategoryPreference> preferences) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
