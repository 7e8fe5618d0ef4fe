/*
 * Fetches the account and its sessions by wrapping an AuthClient request in a function of the
 * token and letting m_calls run it.
 */
#include "features/identity/data/identity_repository.h"

#include "auth_client.h"

#include <functional>

namespace korvel {

IdentityRepository::IdentityRepository(std::shared_ptr<AuthClient> client, AuthorizedCalls calls)
    : m_client(std::move(client)), m_calls(std::move(calls))
{
}

QCoro::Task<User> IdentityRepository::fetchMe() const
{
    // The lambda holds its own shared pointer to the client, not `this`, and takes the token as an
    // argument, so it can run again with a refreshed one.
    std::function<QCoro::Task<User>(QString)> call = [client = m_client](QString token) {
        return client->me(std::move(token));
    };
    auto fetching = m_calls.run(std::move(call));
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<Session>> IdentityRepository::fetchSessions() const
{
    std::function<QCoro::Task<SessionList>(QString)> call = [client = m_client](QString token) {
        return client->listSessions(std::move(token));
    };
    auto fetching = m_calls.run(std::move(call));
    const SessionList list = co_await std::move(fetching);
    co_return QList<Session>(list.sessions.begin(), list.sessions.end());
}

}  // namespace korvel
