#pragma once

#include "features/auth/application/magic_link_session.h"
#include "features/auth/application/with_auto_refresh.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace korvel {

class MagicLinkAuthClient;

// Runs a repository's back-end calls with the session's access token, refreshing it once on a 401
// and repeating the call. While signed out each call fails with a state error of the repository's
// own words, without calling.
class AuthorizedCalls final {
public:
    AuthorizedCalls(std::shared_ptr<MagicLinkSession> session, std::shared_ptr<MagicLinkAuthClient> client,
                    std::string signedOutMessage)
        : m_session(std::move(session)), m_client(std::move(client)), m_signedOut(std::move(signedOutMessage))
    {
    }

    template<typename T>
    QCoro::Task<T> run(std::function<QCoro::Task<T>(QString accessToken)> call) const
    {
        // The call may outlive whoever asked for it: the session and the client stay with it.
        const std::shared_ptr<MagicLinkSession> session = m_session;
        const std::shared_ptr<MagicLinkAuthClient> client = m_client;
        if (!session->isSignedIn())
            throw std::logic_error(m_signedOut);
        auto running = withAutoRefresh<T>(*session, *client, std::move(call));
        if constexpr (std::is_void_v<T>)
            co_await std::move(running);
        else
            co_return co_await std::move(running);
    }

private:
    std::shared_ptr<MagicLinkSession> m_session;
    std::shared_ptr<MagicLinkAuthClient> m_client;
    std::string m_signedOut;
};

}  // namespace korvel
