#include "service_request.h"

#include "util/timeout.h"

#include <algorithm>
#include <stdexcept>

namespace korvel {
namespace {

const QByteArray kJson = QByteArrayLiteral("application/json");

ServiceProfile problemRow(std::vector<QByteArray> methods)
{
    ServiceProfile row;
    row.methods = std::move(methods);
    return row;
}

ServiceProfile envelopeRow(std::vector<QByteArray> methods)
{
    ServiceProfile row;
    row.methods = std::move(methods);
    row.errorForm = ErrorForm::Envelope;
    return row;
}

ServiceProfile makeAuth()
{
    auto row = problemRow({"GET", "POST", "DELETE"});
    row.document = DocumentRule::AnyObject;
    row.fallbackDetail = FallbackDetail::BodyTextUnlessObject;
    return row;
}

ServiceProfile makeProfile()
{
    auto row = problemRow({"GET", "PATCH"});
    row.fallbackDetail = FallbackDetail::ErrorMessageDetailOrErrors;
    row.emptyBody = EmptySuccessBody::Fails;
    row.contentType = ContentTypeHeader::WithBody;
    return row;
}

ServiceProfile makeDevices()
{
    auto row = problemRow({"GET", "POST", "DELETE"});
    row.emptyBody = EmptySuccessBody::Fails;
    row.contentType = ContentTypeHeader::WithBody;
    return row;
}

ServiceProfile makePush()
{
    auto row = problemRow({"GET", "POST", "PUT", "DELETE"});
    row.document = DocumentRule::AnyObject;
    row.malformedBody = MalformedSuccessBody::ParseErrorUnchanged;
    return row;
}

ServiceProfile makeTickets()
{
    auto row = problemRow({"GET", "POST"});
    row.errorForm = ErrorForm::Tickets;
    row.malformedBody = MalformedSuccessBody::ParseErrorUnchanged;
    return row;
}

ServiceProfile makeAffiliate()
{
    auto row = problemRow({"GET", "POST"});
    row.fallbackDetail = FallbackDetail::ErrorMessageDetail;
    row.malformedBody = MalformedSuccessBody::ParseErrorUnchanged;
    return row;
}

ServiceProfile makeEsim()
{
    auto row = problemRow({"GET", "POST"});
    row.timeout = std::chrono::seconds(45);
    return row;
}

ServiceProfile makeAgents()
{
    auto row = envelopeRow({"GET", "POST", "PATCH", "DELETE"});
    row.unsupportedMethodPrefix = QStringLiteral("unsupported: ");
    return row;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// The first of "error", "message", "detail" that is present and not null, as text.
std::optional<QString> errorMessageDetail(const Json& object)
{
    if (const Json* value = json::find(object, {"error", "message", "detail"}))
        return json::textForm(*value);
    return std::nullopt;
}

// The values of a non-empty "errors" object, in member order, joined with "; ".
std::optional<QString> joinedErrors(const Json& object)
{
    const auto it = object.find("errors");
    if (it == object.end() || !it->is_object() || it->empty())
        return std::nullopt;
    QStringList texts;
    for (const auto& [name, value] : it->items()) {
        if (value.is_array()) {
            for (const auto& item : value)
                texts.append(json::textForm(item));
        } else if (!value.is_null()) {
            texts.append(json::textForm(value));
        }
    }
    if (texts.isEmpty())
        return std::nullopt;
    return texts.join(QStringLiteral("; "));
}

std::optional<QString> fallbackDetail(FallbackDetail rule, const Json& body, const QByteArray& raw)
{
    switch (rule) {
    case FallbackDetail::None:
        return std::nullopt;
    case FallbackDetail::BodyTextUnlessObject:
        if (body.is_object())
            return std::nullopt;
        return QString::fromUtf8(raw);
    case FallbackDetail::ErrorMessageDetail:
        if (!body.is_object())
            return std::nullopt;
        return errorMessageDetail(body);
    case FallbackDetail::ErrorMessageDetailOrErrors:
        if (!body.is_object())
            return std::nullopt;
        if (auto detail = errorMessageDetail(body))
            return detail;
        return joinedErrors(body);
    }
    return std::nullopt;
}

bool isDocument(DocumentRule rule, const Json& body)
{
    if (!body.is_object())
        return false;
    if (rule == DocumentRule::AnyObject)
        return true;
    const auto it = body.find("status");
    return it != body.end() && it->is_number();
}

Problem problemFromDocumentBody(const ServiceProfile& row, const HttpResponse& response)
{
    try {
        const Json body = json::parse(response.body);
        if (isDocument(row.document, body))
            return Problem::fromJson(body);
        return Problem::fallback(response.status, fallbackDetail(row.fallbackDetail, body, response.body));
    } catch (const Json::exception&) {
    } catch (const DataFormatError&) {
    }
    return Problem::fallback(response.status);
}

Problem problemFromTicketsBody(const HttpResponse& response)
{
    std::optional<QString> title;
    QString code = QStringLiteral("internal");
    try {
        const Json body = json::parse(response.body);
        if (body.is_object()) {
            const auto error = body.find("error");
            const auto message = body.find("message");
            if (error != body.end() && error->is_object()) {
                const auto text = error->find("message");
                if (text != error->end() && text->is_string())
                    title = json::textForm(*text);
                const auto errorCode = error->find("code");
                if (errorCode != error->end() && errorCode->is_string())
                    code = json::textForm(*errorCode);
            } else if (message != body.end() && message->is_string()) {
                title = json::textForm(*message);
                code = QStringLiteral("validation");
            }
        }
    } catch (const Json::exception&) {
    }
    Problem problem = Problem::fallback(response.status);
    if (title)
        problem.title = *title;
    problem.code = code;
    return problem;
}

// Problem-document and tickets services: the answer of a 2xx status.
Json successObject(const ServiceProfile& row, const HttpResponse& response, const QString& url)
{
    if (response.body.isEmpty()) {
        if (row.emptyBody == EmptySuccessBody::Fails)
            throw KorvelTransportException(QStringLiteral("empty 2xx body from ") + url);
        return Json::object();
    }
    Json body;
    if (row.malformedBody == MalformedSuccessBody::ParseErrorUnchanged) {
        body = json::parse(response.body);
    } else {
        try {
            body = json::parse(response.body);
        } catch (const Json::parse_error&) {
            throw KorvelTransportException(QStringLiteral("malformed response body from ") + url,
                                           std::current_exception());
        }
    }
    if (!body.is_object()) {
        throw KorvelTransportException(
            QStringLiteral("unexpected response shape from %1: %2").arg(url, json::typeName(body)));
    }
    return body;
}

Json decodeEnvelope(const HttpResponse& response, const QString& url)
{
    Json envelope = Json::object();
    if (!response.body.isEmpty()) {
        Json body;
        try {
            body = json::parse(response.body);
        } catch (const Json::parse_error&) {
            throw KorvelTransportException(QStringLiteral("malformed body from ") + url, std::current_exception());
        }
        if (body.is_object())
            envelope = std::move(body);
    }
    const auto ok = envelope.find("ok");
    const bool okFalse = ok != envelope.end() && ok->is_boolean() && !ok->get<bool>();
    if (isSuccess(response.status) && !okFalse)
        return envelope;

    Problem problem = Problem::fallback(response.status);
    const auto error = envelope.find("error");
    if (error != envelope.end() && error->is_object()) {
        problem.title = json::text(*error, {"message"}, problem.title);
        problem.code = json::text(*error, {"code"}, problem.code);
    }
    throw KorvelApiException(std::move(problem));
}

}  // namespace

Json decodeAnswer(const ServiceProfile& row, const HttpResponse& response, const QString& url)
{
    switch (row.errorForm) {
    case ErrorForm::Envelope:
        return decodeEnvelope(response, url);
    case ErrorForm::Tickets:
        if (!isSuccess(response.status))
            throw KorvelApiException(problemFromTicketsBody(response));
        return successObject(row, response, url);
    case ErrorForm::ProblemDocument:
        break;
    }
    if (!isSuccess(response.status))
        throw KorvelApiException(problemFromDocumentBody(row, response));
    return successObject(row, response, url);
}

QCoro::Task<HttpResponse> exchangeJson(const Lifespan& owner, HttpClient& http, Clock& clock, JsonCall call)
{
    const QByteArray bytes = call.body ? json::serialize(*call.body) : QByteArray();
    // Everything is built before the co_await: GCC 12 mis-compiles temporaries inside a co_await
    // expression.
    auto request = http.request(std::move(call.method), std::move(call.url), std::move(call.headers), bytes);
    auto bounded = withTimeout(owner, clock, call.timeout, std::move(request), std::string("call timed out"));
    co_return co_await std::move(bounded);
}

const ServiceProfile ServiceProfile::auth = makeAuth();
const ServiceProfile ServiceProfile::profile = makeProfile();
const ServiceProfile ServiceProfile::devices = makeDevices();
const ServiceProfile ServiceProfile::push = makePush();
const ServiceProfile ServiceProfile::tickets = makeTickets();
const ServiceProfile ServiceProfile::affiliate = makeAffiliate();
const ServiceProfile ServiceProfile::esim = makeEsim();
const ServiceProfile ServiceProfile::vpn = problemRow({"GET", "POST", "DELETE"});
const ServiceProfile ServiceProfile::vault = envelopeRow({"GET", "POST", "PUT", "DELETE"});
const ServiceProfile ServiceProfile::mail = envelopeRow({"GET", "POST", "PATCH", "DELETE"});
const ServiceProfile ServiceProfile::drive = envelopeRow({"GET", "POST", "DELETE"});
const ServiceProfile ServiceProfile::agents = makeAgents();

ServiceRequester::ServiceRequester(const ServiceProfile& profile, QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_profile(profile), m_baseUrl(std::move(baseUrl)), m_http(http), m_clock(clock)
{
}

QUrl ServiceRequester::endpoint(const QString& path, const std::optional<QueryItems>& query) const
{
    QUrl url = m_baseUrl;
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path, QUrl::TolerantMode);
    if (query)
        url.setQuery(query->empty() ? QStringLiteral("") : encodedQuery(*query), QUrl::StrictMode);
    return url;
}

QString ServiceRequester::segment(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QCoro::Task<Json> ServiceRequester::send(QByteArray method, QUrl url, std::optional<QString> token,
                                         std::optional<Json> body) const
{
    const QString where = url.toString(QUrl::FullyEncoded);
    HttpHeaders headers;
    if (m_profile.contentType == ContentTypeHeader::Always || body)
        headers.append({QByteArrayLiteral("Content-Type"), kJson});
    headers.append({QByteArrayLiteral("Accept"), kJson});
    if (token)
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + token->toUtf8()});

    const bool allowed =
        std::find(m_profile.methods.begin(), m_profile.methods.end(), method) != m_profile.methods.end();
    if (!allowed) {
        const QString unsupported = m_profile.unsupportedMethodPrefix + QString::fromLatin1(method);
        throw KorvelTransportException(QStringLiteral("network error contacting ") + where,
                                       std::make_exception_ptr(std::invalid_argument(unsupported.toStdString())));
    }
    auto exchanging =
        exchangeJson(m_lifespan, m_http, m_clock,
                     JsonCall{std::move(method), url, std::move(headers), std::move(body), m_profile.timeout});
    HttpResponse response;
    try {
        response = co_await std::move(exchanging);
    } catch (const TimeoutError&) {
        throw KorvelTransportException(QStringLiteral("timeout contacting ") + where, std::current_exception());
    } catch (...) {
        throw KorvelTransportException(QStringLiteral("network error contacting ") + where, std::current_exception());
    }
    co_return decodeAnswer(m_profile, response, where);
}

const Json& payloadOf(const Json& answer)
{
    const auto it = answer.find("data");
    if (it != answer.end() && it->is_object())
        return *it;
    return answer;
}

namespace envelope {

std::vector<Json> dataList(const Json& envelope)
{
    const auto it = envelope.find("data");
    if (it == envelope.end())
        return {};
    return json::objects(&*it);
}

Json dataObject(const Json& envelope)
{
    const Json* data = json::object(envelope, "data");
    return data ? *data : Json::object();
}

const Json& requiredDataObject(const Json& envelope)
{
    const auto it = envelope.find("data");
    if (it == envelope.end() || !it->is_object()) {
        throw DataFormatError(QStringLiteral("envelope \"data\" must be an object, not %1")
                                  .arg(it == envelope.end() ? QStringLiteral("absent") : json::typeName(*it))
                                  .toStdString());
    }
    return *it;
}

}  // namespace envelope
}  // namespace korvel
