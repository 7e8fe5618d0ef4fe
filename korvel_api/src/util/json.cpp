#include "util/json.h"

#include "util/backend_time.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace korvel::json {
namespace {

QString keyName(std::string_view key)
{
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

[[noreturn]] void wrongType(std::string_view key, const char* wanted, const Json& value)
{
    throw DataFormatError(QStringLiteral("member \"%1\" must be %2, not %3")
                              .arg(keyName(key), QLatin1String(wanted), typeName(value))
                              .toStdString());
}

// Like find, but also says which key matched, for the error message.
const Json* findNamed(const Json& object, Keys keys, std::string_view& matched)
{
    if (!object.is_object())
        return nullptr;
    for (auto key : keys) {
        const auto it = object.find(std::string(key));
        if (it != object.end() && !it->is_null()) {
            matched = key;
            return &*it;
        }
    }
    return nullptr;
}

[[noreturn]] void outOfRange(std::string_view key)
{
    throw DataFormatError(QStringLiteral("member \"%1\" is out of range").arg(keyName(key)).toStdString());
}

// Builds the document as the library's own reader does, but stops at kMaxDepth and turns every
// failure into a parse_error that names only the position.
class BoundedReader final {
public:
    explicit BoundedReader(Json& result) : m_dom(result) {}

    bool null() { return m_dom.null(); }
    bool boolean(bool value) { return m_dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return m_dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return m_dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text)
    {
        return m_dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return m_dom.string(value); }
    bool binary(Json::binary_t& value) { return m_dom.binary(value); }
    bool key(Json::string_t& value) { return m_dom.key(value); }
    bool start_object(std::size_t size) { return enter() && m_dom.start_object(size); }
    bool end_object() { return leave() && m_dom.end_object(); }
    bool start_array(std::size_t size) { return enter() && m_dom.start_array(size); }
    bool end_array() { return leave() && m_dom.end_array(); }

    template<typename Exception>
    bool parse_error(std::size_t position, const std::string& /*lastRead*/, const Exception& error)
    {
        const char* what = error.id == 406 ? "number out of range" : "syntax error";
        throw Json::parse_error::create(101, position, what, nullptr);
    }

private:
    bool enter() { return ++m_depth <= kMaxDepth; }
    bool leave()
    {
        --m_depth;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> m_dom;
    int m_depth = 0;
};

// The byte where the nesting first goes deeper than kMaxDepth (the reader's events carry no
// position, so this is found again on the failure path only).
std::size_t depthFailurePosition(const char* begin, const char* end)
{
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (const char* at = begin; at != end; ++at) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (*at == '\\')
                escaped = true;
            else if (*at == '"')
                inText = false;
        } else if (*at == '"') {
            inText = true;
        } else if (*at == '[' || *at == '{') {
            if (++depth > kMaxDepth)
                return std::size_t(at - begin) + 1;
        } else if (*at == ']' || *at == '}') {
            --depth;
        }
    }
    return std::size_t(end - begin);
}

Json parseBounded(const char* begin, const char* end)
{
    Json result;
    BoundedReader reader(result);
    if (!Json::sax_parse(begin, end, &reader)) {
        // The reader stops only at the depth bound; every other failure has thrown already.
        const std::size_t position = depthFailurePosition(begin, end);
        throw Json::parse_error::create(101, position, "nesting deeper than " + std::to_string(kMaxDepth) + " levels",
                                        nullptr);
    }
    return result;
}

}  // namespace

const Json* find(const Json& object, Keys keys)
{
    std::string_view matched;
    return findNamed(object, keys, matched);
}

std::optional<QString> optionalText(const Json& object, Keys keys)
{
    std::string_view key;
    const Json* value = findNamed(object, keys, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "text", *value);
    return toQString(value->get<std::string>());
}

QString text(const Json& object, Keys keys, const QString& fallback)
{
    return optionalText(object, keys).value_or(fallback);
}

QString requiredText(const Json& object, std::string_view key)
{
    auto value = optionalText(object, {key});
    if (!value)
        throw DataFormatError(QStringLiteral("member \"%1\" is required").arg(keyName(key)).toStdString());
    return *value;
}

std::optional<bool> optionalBoolean(const Json& object, Keys keys)
{
    std::string_view key;
    const Json* value = findNamed(object, keys, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "a boolean", *value);
    return value->get<bool>();
}

bool boolean(const Json& object, Keys keys, bool fallback)
{
    return optionalBoolean(object, keys).value_or(fallback);
}

std::optional<double> optionalNumber(const Json& object, Keys keys)
{
    std::string_view key;
    const Json* value = findNamed(object, keys, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(key, "a number", *value);
    return value->get<double>();
}

double number(const Json& object, Keys keys, double fallback)
{
    return optionalNumber(object, keys).value_or(fallback);
}

std::optional<qint64> optionalInteger(const Json& object, Keys keys)
{
    std::string_view key;
    const Json* value = findNamed(object, keys, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(key, "a number", *value);
    return truncatedInteger(*value, key);
}

std::optional<qint64> wholeNumber(const Json& value)
{
    if (value.is_number_unsigned()) {
        if (value.get<Json::number_unsigned_t>() > Json::number_unsigned_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value.get<Json::number_unsigned_t>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    // 2^63 is exact as a double: every whole number in [-2^63, 2^63) fits, and NaN fails both tests.
    constexpr double kLimit = 9223372036854775808.0;
    const double whole = std::trunc(value.get<double>());
    if (!(whole >= -kLimit && whole < kLimit))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

qint64 truncatedInteger(const Json& value, std::string_view key)
{
    const auto whole = wholeNumber(value);
    if (!whole)
        outOfRange(key);
    return *whole;
}

std::optional<int> optionalInt(const Json& object, Keys keys)
{
    std::string_view key;
    if (!findNamed(object, keys, key))
        return std::nullopt;
    const qint64 value = *optionalInteger(object, {key});
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        outOfRange(key);
    return int(value);
}

qint64 integer(const Json& object, Keys keys, qint64 fallback)
{
    return optionalInteger(object, keys).value_or(fallback);
}

const Json* object(const Json& object, std::string_view key)
{
    std::string_view matched;
    const Json* value = findNamed(object, {key}, matched);
    if (value && !value->is_object())
        wrongType(key, "an object", *value);
    return value;
}

const Json* array(const Json& object, std::string_view key)
{
    std::string_view matched;
    const Json* value = findNamed(object, {key}, matched);
    if (value && !value->is_array())
        wrongType(key, "a list", *value);
    return value;
}

std::vector<Json> objects(const Json* array)
{
    std::vector<Json> result;
    if (!array || !array->is_array())
        return result;
    for (const auto& element : *array) {
        if (element.is_object())
            result.push_back(element);
    }
    return result;
}

QDateTime epoch()
{
    return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

std::optional<QDateTime> optionalDateTime(const Json& object, Keys keys)
{
    std::string_view key;
    const Json* value = findNamed(object, keys, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a date-time text", *value);
    auto parsed = parseBackendTimestamp(toQString(value->get<std::string>()));
    if (!parsed)
        throw DataFormatError(
            QStringLiteral("member \"%1\" is not an ISO-8601 date-time").arg(keyName(key)).toStdString());
    return parsed;
}

QDateTime requiredDateTime(const Json& object, std::string_view key)
{
    auto value = optionalDateTime(object, {key});
    if (!value)
        throw DataFormatError(QStringLiteral("member \"%1\" is required").arg(keyName(key)).toStdString());
    return *value;
}

QString textForm(const Json& value)
{
    if (value.is_string())
        return toQString(value.get<std::string>());
    return toQString(value.dump());
}

QString typeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object:
        return QStringLiteral("object");
    case Json::value_t::array:
        return QStringLiteral("list");
    case Json::value_t::string:
        return QStringLiteral("text");
    case Json::value_t::boolean:
        return QStringLiteral("boolean");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return QStringLiteral("number");
    default:
        return QStringLiteral("null");
    }
}

Json parse(const QByteArray& bytes)
{
    return parseBounded(bytes.constBegin(), bytes.constEnd());
}

QByteArray serialize(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

}  // namespace korvel::json
