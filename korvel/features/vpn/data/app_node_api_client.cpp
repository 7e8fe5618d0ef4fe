#include "features/vpn/data/app_node_api_client.h"

#include "service_request.h"
#include "util/url_query.h"
#include "vpn_app_settings.h"

#include <QHostAddress>

#include <limits>

namespace korvel {
namespace {

[[noreturn]] void missing(std::string_view key)
{
    throw AppNodeApiException(QStringLiteral("Missing field: ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

const Json* member(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A text that is not blank; the value is kept untrimmed.
QString requiredText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        missing(key);
    const QString text = json::toQString(value->get<std::string>());
    if (text.trimmed().isEmpty())
        missing(key);
    return text;
}

int requiredPort(const Json& object)
{
    const Json* value = member(object, "port");
    if (value && value->is_number()) {
        // A number beyond the integer range is as unusable as a missing one.
        const auto whole = json::wholeNumber(*value);
        if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
            missing("port");
        return int(*whole);
    }
    const QString text = !value || value->is_null() ? QString() : json::textForm(*value);
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok)
        missing("port");
    return port;
}

}  // namespace

AppNodeApiException::AppNodeApiException(QString message, std::optional<int> statusCode)
    : MessageException(std::move(message), nullptr), m_statusCode(statusCode)
{
    describe(toString());
}

QString AppNodeApiException::toString() const
{
    return m_statusCode ? QStringLiteral("%1 (HTTP %2)").arg(message()).arg(*m_statusCode) : message();
}

AppProxyConfig AppProxyConfig::fromJson(const Json& object)
{
    requiredText(object, "id");
    AppProxyConfig proxy;
    const Json* name = member(object, "name");
    proxy.name = !name || name->is_null() ? QStringLiteral("Korvel node") : json::textForm(*name);
    proxy.kind = requiredText(object, "kind");
    proxy.server = requiredText(object, "server");
    proxy.port = requiredPort(object);
    proxy.cipher = requiredText(object, "cipher");
    proxy.password = requiredText(object, "password");
    return proxy;
}

QString AppProxyConfig::toSsUri() const
{
    if (kind.toLower() != QLatin1String("shadowsocks"))
        throw AppNodeApiException(QStringLiteral("Unsupported proxy protocol: ") + kind);
    const QByteArray userInfo = (cipher + QLatin1Char(':') + password)
                                    .toUtf8()
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // An IPv6 address goes between brackets, or its colons would read as the port's.
    const QString host = server.contains(QLatin1Char(':')) && !server.startsWith(QLatin1Char('['))
        ? QLatin1Char('[') + server + QLatin1Char(']')
        : server;
    return QStringLiteral("ss://%1@%2:%3#%4")
        .arg(QString::fromLatin1(userInfo), host, QString::number(port),
             QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

AppUserSyncResult AppUserSyncResult::fromJson(const Json& object)
{
    requiredText(object, "user_id");
    requiredText(object, "app_user_uuid");
    if (const Json* token = member(object, "subscription_token"); token && !token->is_null() && !token->is_string())
        throw DataFormatError("member \"subscription_token\" must be a text, got "
                              + json::typeName(*token).toStdString());
    return {};
}

AppNodeApiClient::AppNodeApiClient(QUrl baseUrl, std::shared_ptr<HttpClient> http, QString appKey, Clock& clock)
    : m_baseUrl(std::move(baseUrl)), m_http(std::move(http)), m_appKey(std::move(appKey)), m_clock(clock)
{
}

QUrl AppNodeApiClient::url(const QString& endpoint, const std::optional<QueryItems>& query) const
{
    QString path = m_baseUrl.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString tail = endpoint;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    QUrl result = m_baseUrl;
    result.setPath(path + QLatin1Char('/') + tail);
    if (query)
        result.setQuery(encodedQuery(*query), QUrl::StrictMode);
    return result;
}

HttpHeaders AppNodeApiClient::headers() const
{
    HttpHeaders result{{"Content-Type", "application/json"}};
    if (!m_appKey.isEmpty())
        result.append({"X-Korvel-App-Key", m_appKey.toUtf8()});
    return result;
}

QCoro::Task<Json> AppNodeApiClient::call(QByteArray method, QUrl target, std::optional<Json> body) const
{
    if (!m_baseUrl.isValid() || m_baseUrl.scheme().isEmpty() || m_baseUrl.host().isEmpty())
        throw AppNodeApiException(QStringLiteral("Node panel address is not configured"));
    // The app key and the proxies' passwords travel in these calls: never in clear text over a
    // network (a loopback address never leaves the machine).
    if (m_baseUrl.scheme() != QLatin1String("https")
        && !(m_baseUrl.scheme() == QLatin1String("http") && QHostAddress(m_baseUrl.host()).isLoopback()))
        throw AppNodeApiException(QStringLiteral("Node panel address must use https"));
    auto exchanging =
        exchangeJson(m_lifespan, *m_http, m_clock,
                     JsonCall{std::move(method), std::move(target), headers(), std::move(body), kTimeout});
    const HttpResponse response = co_await std::move(exchanging);

    Json decoded = Json::object();
    if (!response.body.isEmpty()) {
        try {
            decoded = json::parse(response.body);
        } catch (const Json::exception&) {
            throw AppNodeApiException(QStringLiteral("Server returned invalid JSON"), response.status);
        }
    }
    if (response.status < 200 || response.status > 299) {
        QString message = QStringLiteral("Request failed");
        if (decoded.is_object()) {
            const Json* error = json::find(decoded, {"error"});
            const Json* text = error ? error : json::find(decoded, {"message"});
            if (text)
                message = json::textForm(*text);
        }
        throw AppNodeApiException(message, response.status);
    }
    if (!decoded.is_object())
        throw AppNodeApiException(QStringLiteral("Server response is malformed"), response.status);
    co_return decoded;
}

QCoro::Task<std::vector<AppProxyConfig>> AppNodeApiClient::listProxies(QString userUuid) const
{
    const QueryItems query{{QStringLiteral("user_uuid"), userUuid},
                           {QStringLiteral("protocol"), QStringLiteral("shadowsocks")}};
    auto calling = call("GET", url(QStringLiteral("/app/proxies"), query), std::nullopt);
    const Json answer = co_await std::move(calling);
    const auto proxies = answer.find("proxies");
    if (proxies == answer.end() || !proxies->is_array())
        throw AppNodeApiException(QStringLiteral("Proxy response is malformed"));
    std::vector<AppProxyConfig> result;
    for (const Json& row : *proxies) {
        if (row.is_object())
            result.push_back(AppProxyConfig::fromJson(row));
    }
    co_return result;
}

QCoro::Task<AppUserSyncResult> AppNodeApiClient::syncUser(QString email, QString userUuid) const
{
    Json body = Json::object();
    body["user_uuid"] = json::toStd(userUuid);
    const QString trimmedEmail = email.trimmed();
    if (!trimmedEmail.isEmpty())
        body["email"] = json::toStd(trimmedEmail);
    auto calling = call("POST", url(QStringLiteral("/app/users/sync")), std::move(body));
    const Json answer = co_await std::move(calling);
    co_return AppUserSyncResult::fromJson(answer);
}

V2RaySocksNodeApiSettings V2RaySocksNodeApiSettings::fromBuild()
{
    V2RaySocksNodeApiSettings result;
    const QString host = QString::fromUtf8(settings::vpn::kV2RaySocksPanelHost).trimmed();
    if (!host.isEmpty())
        result.apiUrl = QStringLiteral("https://%1/modules/addons/v2raysocks_nodes/web_api.php").arg(host);
    result.hasToken = settings::vpn::kV2RaySocksHasToken;
    result.nodeId = QString::fromUtf8(settings::vpn::kV2RaySocksNodeId).trimmed().toInt();
    return result;
}

}  // namespace korvel
