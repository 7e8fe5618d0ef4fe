#pragma once

#include "errors.h"
#include "http_client.h"
#include "util/clock.h"
#include "util/json.h"
#include "util/lifespan.h"
#include "util/url_query.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvel {

// A failure of the node panel: an error status, undecodable JSON, a wrong shape or a missing field.
class AppNodeApiException final : public MessageException {
public:
    explicit AppNodeApiException(QString message, std::optional<int> statusCode = std::nullopt);

    [[nodiscard]] std::optional<int> statusCode() const { return m_statusCode; }
    // The message, followed by " (HTTP <status>)" when there is a status.
    [[nodiscard]] QString toString() const;

private:
    std::optional<int> m_statusCode;
};

// One proxy the panel lists for the user.
struct AppProxyConfig {
    QString name;
    QString kind;
    QString server;
    int port = 0;
    QString cipher;
    QString password;

    // Throws AppNodeApiException "Missing field: <key>".
    [[nodiscard]] static AppProxyConfig fromJson(const Json& object);
    // "ss://<base64url(cipher:password) without '='>@server:port#<name>"; other kinds throw
    // AppNodeApiException "Unsupported proxy protocol: <kind>".
    [[nodiscard]] QString toSsUri() const;
};

// The panel's answer to a user sync; only checked, nothing of it is kept.
struct AppUserSyncResult {
    [[nodiscard]] static AppUserSyncResult fromJson(const Json& object);
};

// The client of the node panel's application API: user sync and the user's proxies. It talks
// through a plain HTTP client of its own, 6 seconds per call; time-outs (TimeoutError) and
// network errors reach the caller unwrapped.
class AppNodeApiClient final {
public:
    static constexpr Duration kTimeout = std::chrono::seconds(6);

    AppNodeApiClient(QUrl baseUrl, std::shared_ptr<HttpClient> http, QString appKey, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<std::vector<AppProxyConfig>> listProxies(QString userUuid) const;
    [[nodiscard]] QCoro::Task<AppUserSyncResult> syncUser(QString email, QString userUuid) const;

private:
    [[nodiscard]] QUrl url(const QString& endpoint, const std::optional<QueryItems>& query = std::nullopt) const;
    [[nodiscard]] HttpHeaders headers() const;
    [[nodiscard]] QCoro::Task<Json> call(QByteArray method, QUrl url, std::optional<Json> body) const;

    QUrl m_baseUrl;
    std::shared_ptr<HttpClient> m_http;
    QString m_appKey;
    Clock& m_clock;
    // Its calls end with it.
    Lifespan m_lifespan;
};

// The fixed settings of the panel's node web API, shown by the diagnostics; the token itself is
// never part of the program, only whether the build set one.
struct V2RaySocksNodeApiSettings {
    QString apiUrl;
    bool hasToken = false;
    int nodeId = 0;
    QString nodeType = QStringLiteral("v2ray");

    // From the build settings.
    [[nodiscard]] static V2RaySocksNodeApiSettings fromBuild();
};

}  // namespace korvel
