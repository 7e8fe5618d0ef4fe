#include "features/vpn/data/mobile_vpn_client.h"

#include "errors.h"
#include "service_request.h"
#include "util/timeout.h"

#include <QStringDecoder>

#include <utility>

namespace korvel {
namespace {

constexpr int kMessageLimit = 200;
constexpr int kBodyDetailLimit = 200;

QString cut(const QString& text, int limit)
{
    return text.size() > limit ? text.left(limit) + QChar(0x2026) : text;
}

// More than 90 per cent printable ASCII, tab, line feed or carriage return.
bool looksTextual(const QString& text)
{
    if (text.isEmpty())
        return false;
    qsizetype printable = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 32 && u <= 126) || u == u'\t' || u == u'\n' || u == u'\r')
            ++printable;
    }
    return printable * 10 > text.size() * 9;
}

std::optional<QString> decodeBase64Body(const QString& body)
{
    QString candidate;
    candidate.reserve(body.size());
    for (const QChar c : body) {
        if (c.isSpace())
            continue;
        candidate.append(c == u'-' ? QChar(u'+') : c == u'_' ? QChar(u'/') : c);
    }
    while (candidate.size() % 4 != 0)
        candidate.append(u'=');
    const auto decoded = QByteArray::fromBase64Encoding(candidate.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

struct StatusName {
    int status;
    const char* title;
    const char* code;
};

constexpr StatusName kStatusNames[] = {
    {400, "Bad Request", "bad_request"},
    {401, "Unauthorized", "unauthorized"},
    {403, "Forbidden", "forbidden"},
    {404, "Not Found", "not_found"},
    {429, "Too Many Requests", "rate_limited"},
    {500, "Internal Server Error", "internal"},
    {502, "Bad Gateway", "bad_gateway"},
    {503, "Service Unavailable", "unavailable"},
};

Problem plainProblem(int status, QString title, QString code, QString detail)
{
    Problem problem;
    problem.type = QStringLiteral("about:blank");
    problem.title = std::move(title);
    problem.status = status;
    problem.code = std::move(code);
    problem.detail = std::move(detail);
    return problem;
}

// An answer outside 200..299: the back end's problem document when it sent one, else a problem
// named after the status.
KorvelApiException errorAnswer(int status, const QByteArray& body, const QString& url)
{
    std::optional<Json> decoded;
    try {
        decoded = json::parse(body);
    } catch (const Json::exception&) {
    }
    if (decoded && decoded->is_object()) {
        const auto code = decoded->find("code");
        const auto statusMember = decoded->find("status");
        if (code != decoded->end() && code->is_string() && statusMember != decoded->end()
            && statusMember->is_number_integer()) {
            // A document that does not read (a status beyond the integer range, a title that is
            // not text) is no problem document: the answer is named after its status instead.
            try {
                return KorvelApiException(Problem::fromJson(*decoded));
            } catch (const DataFormatError&) {
            }
        }
    }
    QString detail;
    const Json* error = decoded && decoded->is_object() ? json::find(*decoded, {"error"}) : nullptr;
    if (error && error->is_string())
        detail = json::toQString(error->get<std::string>());
    else
        detail = cut(QString::fromUtf8(body), kBodyDetailLimit);

    QString title = QStringLiteral("Error");
    QString code = QStringLiteral("http_%1").arg(status);
    for (const auto& name : kStatusNames) {
        if (name.status == status) {
            title = QString::fromLatin1(name.title);
            code = QString::fromLatin1(name.code);
        }
    }
    return KorvelApiException(plainProblem(status, std::move(title), std::move(code),
                                           QStringLiteral("HTTP %1 from %2: %3").arg(status).arg(url, detail)));
}

std::optional<QString> optionalSummaryText(const Json& summary, std::string_view key)
{
    return json::optionalText(summary, {key});
}

QString trimmedOrEmpty(const std::optional<QString>& text)
{
    return text ? text->trimmed() : QString();
}

}  // namespace

MobileVpnException::MobileVpnException(const QString& message, std::exception_ptr cause)
    : MessageException(cut(message, kMessageLimit), std::move(cause))
{
    describe(toString());
}

QString MobileVpnException::toString() const
{
    return QStringLiteral("MobileVpnException(-): ") + message();
}

MobileSublink MobileSublink::fromJson(const Json& object)
{
    const Json* id = object.is_object() ? json::find(object, {"service_id"}) : nullptr;
    if (!id)
        throw DataFormatError("member \"service_id\" is required");
    if (!id->is_number())
        throw DataFormatError("member \"service_id\" must be a number");
    MobileSublink sublink;
    sublink.serviceId = json::integer(object, {"service_id"});
    sublink.sourceUrl = json::requiredText(object, "source_url");
    sublink.sublinkBody = json::requiredText(object, "sublink_body");
    sublink.serverHostname = json::optionalText(object, {"server_hostname"});
    sublink.fetchedAt = json::requiredDateTime(object, "fetched_at");
    return sublink;
}

Json MobileSublink::toJson() const
{
    Json object = Json::object();
    object["service_id"] = serviceId;
    object["source_url"] = json::toStd(sourceUrl);
    object["sublink_body"] = json::toStd(sublinkBody);
    object["server_hostname"] = serverHostname ? Json(json::toStd(*serverHostname)) : Json(nullptr);
    object["fetched_at"] = json::toStd(fetchedAt.toUTC().toString(Qt::ISODateWithMs));
    return object;
}

QStringList MobileSublink::uriLines() const
{
    const auto decoded = decodeBase64Body(sublinkBody);
    const QString& text = decoded && looksTextual(*decoded) ? *decoded : sublinkBody;
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

MobileVpnClient::MobileVpnClient(QUrl baseUrl, std::shared_ptr<HttpClient> http, Clock& clock)
    : m_baseUrl(std::move(baseUrl)), m_http(std::move(http)), m_clock(clock)
{
}

QCoro::Task<Json> MobileVpnClient::send(QString path, QString accessToken) const
{
    QString base = m_baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + path);
    const QString urlText = url.toString(QUrl::FullyEncoded);
    HttpHeaders headers{{"Content-Type", "application/json"},
                        {"Accept", "application/json"},
                        {"Authorization", "Bearer " + accessToken.toUtf8()}};

    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    bool timedOut = false;
    try {
        auto exchanging = exchangeJson(m_lifespan, *m_http, m_clock,
                                       JsonCall{"GET", url, std::move(headers), std::nullopt, kTimeout});
        response = co_await std::move(exchanging);
    } catch (const TimeoutError&) {
        timedOut = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString message =
            (timedOut ? QStringLiteral("timeout contacting ") : QStringLiteral("network error contacting ")) + urlText;
        throw MobileVpnException(message, failure);
    }

    const int status = response->status;
    if (status < 200 || status > 299)
        throw errorAnswer(status, response->body, urlText);
    if (response->body.isEmpty())
        co_return Json::object();
    Json decoded;
    try {
        decoded = json::parse(response->body);
    } catch (const Json::exception&) {
        throw KorvelApiException(plainProblem(status, QStringLiteral("Malformed response"),
                                              QStringLiteral("malformed_response"),
                                              QStringLiteral("malformed response body from ") + urlText));
    }
    if (!decoded.is_object()) {
        throw KorvelApiException(plainProblem(
            status, QStringLiteral("Malformed response"), QStringLiteral("malformed_response"),
            QStringLiteral("unexpected response shape from %1: %2").arg(urlText, json::typeName(decoded))));
    }
    co_return decoded;
}

QCoro::Task<std::vector<MobileService>> MobileVpnClient::listServices(QString accessToken) const
{
    QString path = QStringLiteral("/api/me/vpn");
    auto sending = send(std::move(path), std::move(accessToken));
    const Json answer = co_await std::move(sending);
    const Json* data = json::find(answer, {"data"});
    if (!data || !data->is_object())
        co_return std::vector<MobileService>{};
    const Json* active = json::find(*data, {"active"});
    if (!active || !active->is_boolean() || !active->get<bool>())
        co_return std::vector<MobileService>{};
    const auto planLabel = optionalSummaryText(*data, "plan_label");
    const auto plan = optionalSummaryText(*data, "plan");
    const auto periodEnd = optionalSummaryText(*data, "current_period_end");
    static_cast<void>(optionalSummaryText(*data, "started_at"));  // type-checked only

    QString name = trimmedOrEmpty(planLabel);
    if (name.isEmpty())
        name = trimmedOrEmpty(plan);
    if (name.isEmpty())
        name = QStringLiteral("VPN");
    co_return std::vector<MobileService>{MobileService{0, std::move(name), QStringLiteral("Active"), periodEnd, false}};
}

QCoro::Task<MobileSublink> MobileVpnClient::fetchSublink(QString accessToken, qint64 serviceId) const
{
    QString path = QStringLiteral("/api/me/vpn/sub?service_id=%1").arg(serviceId);
    auto sending = send(std::move(path), std::move(accessToken));
    const Json answer = co_await std::move(sending);
    co_return MobileSublink::fromJson(answer);
}

const VpnClient& MobileVpnClient::inner() const
{
    if (!m_inner) {
        QUrl apiBase = m_baseUrl;
        apiBase.setPath(QStringLiteral("/api"));
        m_inner = std::make_unique<VpnClient>(std::move(apiBase), *m_http, m_clock);
    }
    return *m_inner;
}

QCoro::Task<std::vector<KorvelVpnSubscription>> MobileVpnClient::listVpnSubscriptions(QString accessToken) const
{
    return inner().listVpnSubscriptions(std::move(accessToken));
}

QCoro::Task<KorvelVpnConfig> MobileVpnClient::getVpnConfig(QString accessToken, QString subscriptionId) const
{
    return inner().getVpnConfig(std::move(accessToken), std::move(subscriptionId));
}

QCoro::Task<> MobileVpnClient::reportUsage(QString accessToken, qint64 bytesDown, qint64 bytesUp,
                                           std::optional<qint64> durationSeconds, std::optional<QDateTime> endedAt,
                                           std::optional<QString> nodeId, QString usageSessionId,
                                           std::optional<QDateTime> startedAt) const
{
    return inner().reportUsage(std::move(accessToken), std::move(usageSessionId), bytesUp, bytesDown, std::move(nodeId),
                               std::move(startedAt), std::move(endedAt), durationSeconds);
}

}  // namespace korvel
