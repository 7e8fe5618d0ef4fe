#pragma once

#include "models/push_models.h"
#include "push_client.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace korvel {

// The notification preferences' writes, with the session's access token as it is at the call.
class PushRepository final {
public:
    // The current access token; throws std::logic_error "push API called while signed out".
    using AccessTokenGetter = std::function<QString()>;

    PushRepository(std::shared_ptr<PushClient> client, AccessTokenGetter accessTokenGetter);

    // Called directly, without a token refresh: every failure (a 401 too) reaches the caller.
    [[nodiscard]] QCoro::Task<PushPreferences> updatePreferences(std::vector<PushCategoryPreference> preferences) const;

private:
    std::shared_ptr<PushClient> m_client;
    AccessTokenGetter m_accessTokenGetter;
};

}  // namespace korvel
