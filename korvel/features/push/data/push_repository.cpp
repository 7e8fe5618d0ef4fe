#include "features/push/data/push_repository.h"

namespace korvel {

PushRepository::PushRepository(std::shared_ptr<PushClient> client, AccessTokenGetter accessTokenGetter)
    : m_client(std::move(client)), m_accessTokenGetter(std::move(accessTokenGetter))
{
}

QCoro::Task<PushPreferences> PushRepository::updatePreferences(std::vector<PushCategoryPreference> preferences) const
{
    QString token = m_accessTokenGetter();
    auto updating = m_client->updatePreferences(std::move(token), std::move(preferences));
    co_return co_await std::move(updating);
}

}  // namespace korvel
