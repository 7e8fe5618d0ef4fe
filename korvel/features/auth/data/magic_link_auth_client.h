#pragma once

#include "errors.h"
#include "features/auth/data/mobile_auth_bundle.h"
#include "http_client.h"
#include "util/clock.h"
#include "util/json.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace korvel {

class ApiHostResolver;

// A failure of the sign-in client: the back end answered outside 2xx (`statusCode` set), or no
// answer arrived (`cause` set).
class MagicLinkException final : public MessageException {
public:
    MagicLinkException(QString message, std::optional<int> statusCode, std::exception_ptr cause = nullptr);

    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    // "MagicLinkException(<status or ->): <message>", then " (cause: <cause>)" when there is one.
    [[nodiscard]] QString toString() const;

private:
    std::optional<int> m_statusCode;
};

struct MagicLinkRequestResult {
    // The answer's "sent" is true.
    bool sent = false;
    // The answer's "sent" is false: the back end says no link went out. An answer without it
    // (an empty body, 202, 204) says nothing either way.
    bool declined = false;
};

// The client of the back end's sign-in endpoints. It has its own fail-over transport with a
// longer attempt time-out than the shared one, over the same host resolver, and reads error
// bodies as plain text. Its calls end with it: one still waiting when it goes fails, and touches
// nothing of it.
class MagicLinkAuthClient final {
public:
    static constexpr Duration kAttemptTimeout = std::chrono::seconds(20);
    static constexpr Duration kCallTimeout = std::chrono::seconds(45);
    // Longest error body quoted in a message, in UTF-16 code units.
    static constexpr int kMaxQuotedBody = 240;

    // `inner` is the plain platform client each attempt goes through.
    MagicLinkAuthClient(ApiHostResolver& resolver, std::unique_ptr<HttpClient> inner, Clock& clock = Clock::system());
    ~MagicLinkAuthClient();
    MagicLinkAuthClient(const MagicLinkAuthClient&) = delete;
    MagicLinkAuthClient& operator=(const MagicLinkAuthClient&) = delete;

    // "https://" and the maker's host.
    [[nodiscard]] static QUrl defaultBaseUrl();
    [[nodiscard]] const QUrl& baseUrl() const { return m_baseUrl; }

    [[nodiscard]] QCoro::Task<MagicLinkRequestResult> requestLink(QString email) const;
    [[nodiscard]] QCoro::Task<MobileAuthBundle> verifyLink(QString token) const;
    [[nodiscard]] QCoro::Task<MobileAuthBundle> googleSignIn(QString idToken) const;
    [[nodiscard]] QCoro::Task<MobileTokenPair> refresh(QString refreshToken) const;
    // Done on 2xx and on 404 (nothing left to revoke).
    QCoro::Task<> logout(QString refreshToken) const;
    // True on 2xx and 404, false on 401.
    [[nodiscard]] QCoro::Task<bool> whoami(QString accessToken) const;

    // Closes the transport; the client is not used afterwards.
    void close();

private:
    [[nodiscard]] QUrl endpoint(const QString& path) const;
    // One call; gives the answer object (its "data" object when it has one).
    [[nodiscard]] QCoro::Task<Json> send(QByteArray method, QString path, std::optional<Json> body,
                                         std::optional<QString> accessToken) const;

    QUrl m_baseUrl;
    std::unique_ptr<HttpClient> m_http;
    Clock* m_clock;
    // Last, so it ends first: a waiting call is over before its transport goes.
    Lifespan m_lifespan;
};

}  // namespace korvel
