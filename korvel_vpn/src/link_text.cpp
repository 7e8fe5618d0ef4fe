#include "link_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

namespace korvel::vpn::link_text {
namespace {

int hexValue(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

std::optional<QString> strictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isSchemeChar(QChar c, bool first)
{
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isForbiddenInHost(QChar c)
{
    static const QString forbidden = QStringLiteral(" <>\"{}|\\^`");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

}  // namespace

std::optional<QString> UriParts::param(const QString& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> UriParts::nonEmptyParam(const QString& name) const
{
    auto value = param(name);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

std::optional<int> UriParts::integerParam(const QString& name) const
{
    const auto value = nonEmptyParam(name);
    if (!value)
        return std::nullopt;
    bool ok = false;
    const int number = value->toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<QStringList> UriParts::listParam(const QString& name) const
{
    const auto value = param(name);
    if (!value)
        return std::nullopt;
    QStringList items;
    for (const QString& item : value->split(',')) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items.isEmpty() ? std::nullopt : std::optional<QStringList>(items);
}

int UriParts::portOr(int fallback) const
{
    return port && *port != 0 ? *port : fallback;
}

QString UriParts::remark() const
{
    if (!rawFragment || rawFragment->isEmpty())
        return {};
    return percentDecode(*rawFragment).value_or(*rawFragment);
}

std::optional<bool> booleanOf(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    const QString lower = value->toLower();
    if (lower == "1" || lower == "true" || lower == "yes")
        return true;
    if (lower == "0" || lower == "false" || lower == "no")
        return false;
    return std::nullopt;
}

std::optional<QString> percentDecode(const QString& text)
{
    if (!text.contains('%'))
        return text;
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = hexValue(QChar::fromLatin1(utf8[i + 1]));
        const int low = hexValue(QChar::fromLatin1(utf8[i + 2]));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return strictUtf8(bytes);
}

std::optional<UriParts> splitUri(const QString& text)
{
    UriParts parts;
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0)
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0))
            return std::nullopt;
    }
    parts.scheme = text.left(colon).toLower();
    QString rest = text.mid(colon + 1);

    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0) {
        parts.rawFragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype question = rest.indexOf('?');
    if (question >= 0) {
        parts.rawQuery = rest.mid(question + 1);
        rest.truncate(question);
    }

    if (rest.startsWith(QLatin1String("//"))) {
        QString authority = rest.mid(2);
        const qsizetype slash = authority.indexOf('/');
        if (slash >= 0)
            authority.truncate(slash);
        const qsizetype at = authority.lastIndexOf('@');
        if (at >= 0) {
            parts.userInfo = authority.left(at);
            authority = authority.mid(at + 1);
        }
        QString hostText;
        QString portText;
        bool hasPort = false;
        if (authority.startsWith('[')) {
            const qsizetype close = authority.indexOf(']');
            if (close < 0)
                return std::nullopt;
            hostText = authority.mid(1, close - 1);
            const QString after = authority.mid(close + 1);
            if (!after.isEmpty()) {
                if (!after.startsWith(':'))
                    return std::nullopt;
                hasPort = true;
                portText = after.mid(1);
            }
        } else {
            const qsizetype portColon = authority.indexOf(':');
            hostText = portColon >= 0 ? authority.left(portColon) : authority;
            if (portColon >= 0) {
                hasPort = true;
                portText = authority.mid(portColon + 1);
            }
        }
        if (hasPort && !portText.isEmpty()) {
            bool ok = false;
            const int port = portText.toInt(&ok);
            const bool digitsOnly = std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); });
            if (!ok || !digitsOnly || port > 65535)
                return std::nullopt;
            parts.port = port;
        }
        const auto host = percentDecode(hostText);
        if (!host || std::any_of(host->begin(), host->end(), isForbiddenInHost))
            return std::nullopt;
        parts.host = host->toLower();
    }

    for (const QString& item : parts.rawQuery.split('&', Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf('=');
        const QString name = eq >= 0 ? item.left(eq) : item;
        const QString value = eq >= 0 ? item.mid(eq + 1) : QString();
        parts.query.emplace_back(percentDecode(name).value_or(name), percentDecode(value).value_or(value));
    }
    return parts;
}

std::optional<QString> decodeBase64Text(const QString& text, QString* error)
{
    auto fail = [error](const char* why) -> std::optional<QString> {
        if (error)
            *error = QString::fromLatin1(why);
        return std::nullopt;
    };
    QByteArray data;
    data.reserve(text.size() + 3);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
            || u == '=')
            data.append(char(u));
        else if (u == '-')
            data.append('+');
        else if (u == '_')
            data.append('/');
        else
            return fail("invalid character");
    }
    while (data.size() % 4 != 0)
        data.append('=');
    const qsizetype firstPad = data.indexOf('=');
    if (firstPad >= 0) {
        const qsizetype padding = data.size() - firstPad;
        if (padding > 2 || data.right(padding) != QByteArray(padding, '='))
            return fail("invalid padding");
    }
    const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail("invalid encoding");
    auto result = strictUtf8(*decoded);
    if (!result)
        return fail("malformed UTF-8");
    return result;
}

}  // namespace korvel::vpn::link_text
