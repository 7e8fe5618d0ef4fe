#include "util/json.h"

#include <QTimeZone>

#include <cmath>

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

qint64 truncated(double value)
{
    return static_cast<qint64>(std::trunc(value));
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
    if (value->is_number_integer())
        return value->get<qint64>();
    if (!value->is_number())
        wrongType(key, "a number", *value);
    return truncated(value->get<double>());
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

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Accept a blank between date and time, as many back ends write it.
        QString withT = trimmed;
        if (withT.size() > 10 && withT.at(10) == QLatin1Char(' '))
            withT[10] = QLatin1Char('T');
        parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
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
    auto parsed = parseDateTime(toQString(value->get<std::string>()));
    if (!parsed)
        throw DataFormatError(QStringLiteral("member \"%1\" is not an ISO-8601 date-time").arg(keyName(key)).toStdString());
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
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

QByteArray serialize(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

}  // namespace korvel::json
