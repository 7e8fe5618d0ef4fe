// Each service's answer decoding, error bodies above all: the first input byte picks the service,
// the second the HTTP status, the rest is the body.
//
// Properties: every failure is one of the kinds the service's row documents (the back-end error,
// the transport error, the parser's error only where the row passes it on, the data-format error
// only for envelope services); a problem document's status is never one it did not say, and a
// status beyond the integer range falls back to the HTTP status.
#include "fuzz_support.h"

#include "errors.h"
#include "service_request.h"
#include "util/json.h"

#include <array>

namespace {

using namespace korvel;

const std::array<const ServiceProfile*, 12> kRows = {
    &ServiceProfile::auth,    &ServiceProfile::profile,   &ServiceProfile::devices, &ServiceProfile::push,
    &ServiceProfile::tickets, &ServiceProfile::affiliate, &ServiceProfile::esim,    &ServiceProfile::vpn,
    &ServiceProfile::vault,   &ServiceProfile::mail,      &ServiceProfile::drive,   &ServiceProfile::agents,
};
constexpr std::array<int, 16> kStatuses = {200, 201, 204, 299, 301, 400, 401, 403,
                                           404, 409, 422, 429, 500, 502, 503, 199};

bool allowed(const ServiceProfile& row, std::exception_ptr error)
{
    if (fuzz::isOneOf<KorvelApiException, KorvelTransportException>(error))
        return true;
    if (row.malformedBody == MalformedSuccessBody::ParseErrorUnchanged && fuzz::isOneOf<Json::parse_error>(error))
        return true;
    return row.errorForm == ErrorForm::Envelope && fuzz::isOneOf<DataFormatError>(error);
}

// A problem document's own status, when the body is one that states a usable status.
std::optional<qint64> statedStatus(const QByteArray& body)
{
    try {
        const Json document = json::parse(body);
        const auto status = document.is_object() ? document.find("status") : document.end();
        if (status != document.end() && status->is_number())
            return json::wholeNumber(*status);
    } catch (const Json::parse_error&) {
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    if (size < 2)
        return 0;
    const ServiceProfile& row = *kRows[data[0] % kRows.size()];
    HttpResponse response;
    response.status = kStatuses[data[1] % kStatuses.size()];
    response.body = fuzz::bytes(data + 2, size - 2);
    try {
        static_cast<void>(decodeAnswer(row, response, QStringLiteral("https://api.example/x")));
    } catch (const KorvelApiException& error) {
        const int status = error.problem().status;
        const auto stated = statedStatus(response.body);
        if (status != response.status && status != 500 && (!stated || *stated != status))
            fuzz::broken("problem status", QStringLiteral("%1 was never stated").arg(status));
    } catch (...) {
        if (!allowed(row, std::current_exception()))
            fuzz::broken("decoding", QStringLiteral("failed with an undocumented error type"));
    }
    return 0;
}
