#pragma once

#include "errors.h"
#include "features/auth/application/magic_link_session.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace korvel {

class MagicLinkAuthClient;

// The 401 a call gets when the session moved on while it ran, so no stale answer reaches a user.
[[nodiscard]] KorvelApiException unauthorizedError();
// A back-end answer with status 401.
[[nodiscard]] bool isUnauthorized(const std::exception_ptr& error);

// The state error of a back-end call made while signed out; its own type, so callers that treat
// signed out as "no value" let every other state error through.
class SignedOutException final : public std::logic_error {
public:
    SignedOutException() : std::logic_error("BFF call attempted while signed out") {}
};

namespace detail {

// What a call without a result yields; not std::monostate, which a QCoro task's own state holds.
struct NoResult {};

template<typename T>
using CallResult = std::conditional_t<std::is_void_v<T>, NoResult, T>;

template<typename T>
QCoro::Task<CallResult<T>> runAuthorized(std::function<QCoro::Task<T>(QString)> call, QString accessToken)
{
    auto running = call(std::move(accessToken));
    if constexpr (std::is_void_v<T>) {
        co_await std::move(running);
        co_return NoResult{};
    } else {
        co_return co_await std::move(running);
    }
}

}  // namespace detail

// Runs an authenticated back-end call with the session's access token. On a 401 the token pair
// is refreshed once for all calls waiting at that moment (a call whose pair was renewed while it
// ran takes the new one) and the call is repeated once; a refresh refused with 401 or 403 ends the
// session. Signed out, it fails with SignedOutException without
// calling.
template<typename T>
QCoro::Task<T> withAutoRefresh(MagicLinkSession& session, MagicLinkAuthClient& client,
                               std::function<QCoro::Task<T>(QString accessToken)> call)
{
    using Result = detail::CallResult<T>;
    const MagicLinkSession::Bundle started = session.bundle();
    if (!started)
        throw SignedOutException();

    std::optional<Result> result;
    std::exception_ptr failure;
    try {
        auto first = detail::runAuthorized<T>(call, started->tokens().accessToken());
        result = co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    if (result) {
        if (session.bundle() != started)
            throw unauthorizedError();
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return std::move(*result);
    }
    if (!isUnauthorized(failure))
        std::rethrow_exception(failure);

    // A 401 for a pair that has been renewed since the call began needs no refresh of its own (a
    // second one would replace the pair under the calls already repeating with it): the call
    // repeats with the current pair.
    std::optional<MagicLinkSession::Renewal> renewal;
    if (const MagicLinkSession::Bundle current = session.bundle();
        current && current->userId() == started->userId() && current->tokens() != started->tokens()) {
        renewal = MagicLinkSession::Renewal{current->tokens(), current};
    } else {
        auto renewing = session.renewAfterUnauthorized(client);
        renewal = co_await std::move(renewing);
    }
    if (!renewal)
        std::rethrow_exception(failure);

    std::optional<Result> repeated;
    std::exception_ptr repeatFailure;
    try {
        auto second = detail::runAuthorized<T>(call, renewal->tokens.accessToken());
        repeated = co_await std::move(second);
    } catch (...) {
        repeatFailure = std::current_exception();
    }
    session.flushPendingNotification();
    if (repeatFailure)
        std::rethrow_exception(repeatFailure);
    const MagicLinkSession::Bundle& current = session.bundle();
    if (!current || current->userId() != renewal->refreshed->userId())
        throw unauthorizedError();
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return std::move(*repeated);
}

}  // namespace korvel
