#pragma once

#include "http_client.h"
#include "models/profile_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace korvel {

// The account's contact record at "/me/profile". Problem-document errors; 30 seconds per call.
class ProfileClient final {
public:
    ProfileClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<Profile> getProfile(QString accessToken) const;
    // A partial update: only the given members (see Profile::diffFrom).
    [[nodiscard]] QCoro::Task<Profile> updateProfile(QString accessToken, WireFields changes) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
