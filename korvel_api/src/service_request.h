#pragma once

#include "errors.h"
#include "http_client.h"
#include "util/clock.h"
#include "util/json.h"
#include "util/lifespan.h"
#include "util/url_query.h"

#include <QCoroTask>
#include <QUrl>

#include <optional>
#include <vector>

// The one request and answer routine of every back-end service client.
//
// The services differ only in a few rules (which methods, which headers, how an error body reads,
// what an empty or unparsable success body means); each client names its row, a ServiceProfile,
// and sends everything through a ServiceRequester built on it:
//
//     DevicesClient::DevicesClient(QUrl baseUrl, HttpClient& http, Clock& clock)
//         : m_api(ServiceProfile::devices, std::move(baseUrl), http, clock) {}
//
//     QCoro::Task<DevicesSummary> DevicesClient::list(QString token) const {
//         const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/devices"), token);
//         co_return DevicesSummary::fromJson(answer);
//     }
//     // ids go into a path as one percent-encoded segment:
//     m_api.endpoint("/me/devices/" + ServiceRequester::segment(sid));
//
// Build a JSON body in a variable before the co_await: GCC 12 rejects a braced Json{{"k", v}}
// inside a co_await expression ("array used as initializer").
//
// `send` returns the answer object (for envelope services: the envelope itself, read with the
// envelope helpers below) or throws KorvelApiException, KorvelTransportException, or — where the
// row says so — the JSON parser's own Json::parse_error. Model readers that run on the result
// throw DataFormatError; clients pass it on.
namespace korvel {

// One JSON call as every client of a JSON back end sends it. `body`, when given, goes out as UTF-8
// JSON text; `timeout` bounds the whole call (every transport attempt and reading the body).
struct JsonCall {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    std::optional<Json> body;
    Duration timeout = std::chrono::seconds(30);
};

// The one request step: sends `call` and gives the answer, whatever its status, for the client to
// read with its own rules. A time-out fails with TimeoutError; any other failure of the exchange
// reaches the caller unchanged. Its time-out belongs to `owner`, the caller's life: once that ends
// the step ends with AbandonedError, and the exchange left behind finishes in the background.
[[nodiscard]] QCoro::Task<HttpResponse> exchangeJson(const Lifespan& owner, HttpClient& http, Clock& clock,
                                                     JsonCall call);

// How an answer outside 200..299 is read.
enum class ErrorForm {
    ProblemDocument,  // RFC 7807 problem documents (auth, profile, devices, push, affiliate, VPN, eSIM)
    Envelope,         // {"ok", "data", "error"}; body parsed before the status (vault, mail, drive, agents)
    Tickets,          // {"error": {"message", "code"}} or {"message"} (tickets)
};

// Problem-document services: which error bodies are read as a problem document.
enum class DocumentRule {
    AnyObject,
    ObjectWithNumericStatus,
};

// Problem-document services: the detail of the fallback problem.
enum class FallbackDetail {
    None,
    BodyTextUnlessObject,        // a JSON body that is not an object gives its text as detail
    ErrorMessageDetail,          // first non-null of "error", "message", "detail" of an object
    ErrorMessageDetailOrErrors,  // as above, else the values of a non-empty "errors" object joined with "; "
};

enum class EmptySuccessBody {
    EmptyObject,
    Fails,  // KorvelTransportException "empty 2xx body from <url>"
};

enum class MalformedSuccessBody {
    TransportException,   // KorvelTransportException "malformed response body from <url>"
    ParseErrorUnchanged,  // the parser's Json::parse_error
};

enum class ContentTypeHeader {
    Always,
    WithBody,
};

// One service's row of rules.
struct ServiceProfile {
    std::vector<QByteArray> methods;
    ErrorForm errorForm = ErrorForm::ProblemDocument;
    DocumentRule document = DocumentRule::ObjectWithNumericStatus;
    FallbackDetail fallbackDetail = FallbackDetail::None;
    EmptySuccessBody emptyBody = EmptySuccessBody::EmptyObject;
    MalformedSuccessBody malformedBody = MalformedSuccessBody::TransportException;
    ContentTypeHeader contentType = ContentTypeHeader::Always;
    // Prefix of the invalid-argument message for a method outside `methods`.
    QString unsupportedMethodPrefix = QStringLiteral("unsupported method: ");
    // Bounds the whole call: every transport attempt and the body.
    Duration timeout = std::chrono::seconds(30);

    static const ServiceProfile auth;
    static const ServiceProfile profile;
    static const ServiceProfile devices;
    static const ServiceProfile push;
    static const ServiceProfile tickets;
    static const ServiceProfile affiliate;
    static const ServiceProfile esim;
    static const ServiceProfile vpn;
    static const ServiceProfile vault;
    static const ServiceProfile mail;
    static const ServiceProfile drive;
    static const ServiceProfile agents;
};

class ServiceRequester final {
public:
    ServiceRequester(const ServiceProfile& profile, QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] const QUrl& baseUrl() const { return m_baseUrl; }

    // The base URL with every trailing "/" removed from its path, then `path` (which begins with
    // "/" and carries its segments already encoded). With a query, the query is set even when it
    // is empty (the URL then ends in "?").
    [[nodiscard]] QUrl endpoint(const QString& path, const std::optional<QueryItems>& query = std::nullopt) const;
    // An id as one percent-encoded path segment ("a/b" → "a%2Fb"), so no id ("/", "?" or "#" in
    // it included) can ever change the path or add a query.
    [[nodiscard]] static QString segment(const QString& id);

    // One call: "Accept: application/json", "Content-Type: application/json" as the row says,
    // "Authorization: Bearer <token>" when a token is given, the body as UTF-8 JSON text.
    // Messages name `url` as built here, not the host the transport reached.
    [[nodiscard]] QCoro::Task<Json> send(QByteArray method, QUrl url, std::optional<QString> token,
                                         std::optional<Json> body = std::nullopt) const;

private:
    const ServiceProfile& m_profile;
    QUrl m_baseUrl;
    HttpClient& m_http;
    Clock& m_clock;
    // Its calls end with it: a client that goes hears no late answer.
    Lifespan m_lifespan;
};

// The answer step of ServiceRequester::send on its own: the answer object, or the failure that
// the row gives for this status and body. `url` is the URL as the client built it.
[[nodiscard]] Json decodeAnswer(const ServiceProfile& profile, const HttpResponse& response, const QString& url);

// The answer's "data" member when that is an object, else the whole answer.
[[nodiscard]] const Json& payloadOf(const Json& answer);

// Reading "data" of an envelope.
namespace envelope {
// The JSON-object elements of a "data" list; anything else gives an empty list.
[[nodiscard]] std::vector<Json> dataList(const Json& envelope);
// The "data" list read as records of type T.
template<typename T>
[[nodiscard]] std::vector<T> listOf(const Json& envelope)
{
    std::vector<T> records;
    for (const Json& row : dataList(envelope))
        records.push_back(T::fromJson(row));
    return records;
}
// "data" absent or null gives an empty object; another non-object type throws DataFormatError.
[[nodiscard]] Json dataObject(const Json& envelope);
// "data" must be an object; anything else throws DataFormatError.
[[nodiscard]] const Json& requiredDataObject(const Json& envelope);
}  // namespace envelope

}  // namespace korvel
