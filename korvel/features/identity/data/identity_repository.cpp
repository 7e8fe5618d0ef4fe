#include "features/identity/data/identity_repository.h"

#include "auth_client.h"

namespace korvel {

IdentityRepository::IdentityRepository(std::shared_ptr<AuthClient> client, TokenSource accessToken)
    : m_client(std::move(client)), m_accessToken(std::move(accessToken))
{
}

QCoro::Task<User> IdentityRepository::fetchMe() const
{
    auto fetching = m_client->me(m_accessToken());
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<Session>> IdentityRepository::fetchSessions() const
{
    auto fetching = m_client->listSessions(m_accessToken());
    const SessionList list = co_await std::move(fetching);
    co_return QList<Session>(list.sessions.begin(), list.sessions.end());
}

}  // namespace korvel
