#include "util/redact.h"

#include <array>

namespace korvel {
namespace {

constexpr std::array kKnownSchemes{"vless", "vmess", "trojan", "hysteria2", "hy2"};

QString detectScheme(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("unknown");
    for (const char* scheme : kKnownSchemes) {
        if (text.startsWith(QLatin1String(scheme) + QLatin1String("://")))
            return QLatin1String(scheme);
    }
    for (const char* scheme : kKnownSchemes) {
        if (text == QLatin1String(scheme))
            return QLatin1String(scheme);
    }
    return QStringLiteral("unknown");
}

}  // namespace

QString redactUri(const QString& text, const QString& stage)
{
    const QString scheme = detectScheme(text);
    if (stage.isEmpty())
        return QStringLiteral("<redacted scheme=%1>").arg(scheme);
    return QStringLiteral("<redacted scheme=%1 stage=%2>").arg(scheme, stage);
}

QString redactIccid(const QString& text)
{
    const QString bullets(4, QChar(0x2022));
    if (text.size() < 4)
        return bullets;
    return bullets + text.right(4);
}

QString redactBytes(const std::optional<QString>& text)
{
    return QStringLiteral("<redacted %1 bytes>").arg(text ? text->size() : 0);
}

}  // namespace korvel
