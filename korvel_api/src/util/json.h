#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

// The one place where models read back-end JSON.
//
// Every reader takes a JSON object and one or more member names. With several names (aliases) the
// first member that is present and not null wins; absent and null members give the reader's
// default (or none for the optional readers). A member that is present with another JSON type
// than the reader wants throws DataFormatError, as does a missing required member. A value that
// is not an object reads as an object without members.
//
//     const auto& o = answer;
//     QString id = json::requiredText(o, "id");
//     QString locale = json::text(o, {"locale"}, "en");
//     qint64 count = json::integer(o, {"active_count", "activeCount"}, 0);   // numbers truncate
//     for (const Json& row : json::objects(json::array(o, "sessions"))) ...
namespace korvel {

using Json = nlohmann::ordered_json;

// A member of the wrong JSON type, a missing required member or an unreadable date-time.
// Clients pass it on unchanged; it is neither a back-end nor a transport failure.
class DataFormatError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

using Keys = std::initializer_list<std::string_view>;

// The first member of `keys` that is present and not null, else nullptr.
[[nodiscard]] const Json* find(const Json& object, Keys keys);

[[nodiscard]] QString text(const Json& object, Keys keys, const QString& fallback = {});
[[nodiscard]] std::optional<QString> optionalText(const Json& object, Keys keys);
[[nodiscard]] QString requiredText(const Json& object, std::string_view key);

[[nodiscard]] bool boolean(const Json& object, Keys keys, bool fallback = false);
[[nodiscard]] std::optional<bool> optionalBoolean(const Json& object, Keys keys);

// Any JSON number, truncated toward zero; a number beyond the 64-bit range throws DataFormatError.
[[nodiscard]] qint64 integer(const Json& object, Keys keys, qint64 fallback = 0);
[[nodiscard]] std::optional<qint64> optionalInteger(const Json& object, Keys keys);

// A number that must also fit an `int` (a status, a port); anything beyond throws DataFormatError.
[[nodiscard]] std::optional<int> optionalInt(const Json& object, Keys keys);
// A JSON number truncated toward zero; none when it is not a number or lies beyond the 64-bit range.
[[nodiscard]] std::optional<qint64> wholeNumber(const Json& value);
// A JSON number value truncated toward zero; `key` names it in the DataFormatError raised for a
// value beyond the 64-bit range.
[[nodiscard]] qint64 truncatedInteger(const Json& value, std::string_view key);

[[nodiscard]] double number(const Json& object, Keys keys, double fallback = 0);
[[nodiscard]] std::optional<double> optionalNumber(const Json& object, Keys keys);

// A member that must be an object (or a list) when present; nullptr when absent or null.
[[nodiscard]] const Json* object(const Json& object, std::string_view key);
[[nodiscard]] const Json* array(const Json& object, std::string_view key);
// The JSON-object elements of a list, in order; other elements are skipped. nullptr gives none.
[[nodiscard]] std::vector<Json> objects(const Json* array);

// ISO-8601 date-times, read by parseBackendTimestamp; they throw on text that does not parse.
[[nodiscard]] QDateTime requiredDateTime(const Json& object, std::string_view key);
[[nodiscard]] std::optional<QDateTime> optionalDateTime(const Json& object, Keys keys);
[[nodiscard]] QDateTime epoch();

// Text form of any value: a text itself, a number its digits, anything else compact JSON.
[[nodiscard]] QString textForm(const Json& value);
// "object", "list", "text", "number", "boolean" or "null".
[[nodiscard]] QString typeName(const Json& value);

// Lists and objects nested deeper than this are refused before anything walks them recursively.
inline constexpr int kMaxDepth = 100;

// Throws Json::parse_error, and nothing else, on malformed text, on a number beyond the range of
// a double and on nesting deeper than kMaxDepth. Its message gives the failure and the byte
// position, never the text read there (which can be a token or a password).
[[nodiscard]] Json parse(const QByteArray& bytes);
[[nodiscard]] QByteArray serialize(const Json& value);

[[nodiscard]] inline QString toQString(const std::string& s)
{
    return QString::fromStdString(s);
}
[[nodiscard]] inline std::string toStd(const QString& s)
{
    return s.toStdString();
}

}  // namespace json
}  // namespace korvel
