#include "vpn_settings_checks.h"

#include "vpn_build_settings.h"

#include <QRegularExpression>

namespace korvel::vpn {

namespace {

// Digits only, leading zeros allowed, value at most `max`; stops as soon as the value passes
// `max`, so no digit string is too long to read.
bool isDecimalAtMost(const QString& text, int max)
{
    if (text.isEmpty())
        return false;
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > max)
            return false;
    }
    return true;
}

bool isPolicy(const QString& part)
{
    const QString upper = part.toUpper();
    return upper == QLatin1String("DIRECT") || upper == QLatin1String("PROXY");
}

bool isCidr(const QString& text, bool ipv6)
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == text.size() - 1)
        return false;
    const QString prefix = text.mid(slash + 1);
    const QString address = text.left(slash);
    if (ipv6)
        return address.contains(QLatin1Char(':')) && isDecimalAtMost(prefix, 128);
    return isDecimalAtMost(prefix, 32) && isIpv4Literal(address);
}

const QString kPolicyError = QStringLiteral("policy must be DIRECT or PROXY.");

// Why one rule line does not count, or none when it does.
std::optional<QString> ruleProblem(const QString& line)
{
    QStringList parts;
    for (const QString& raw : line.split(QLatin1Char(','))) {
        const QString part = raw.trimmed();
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.isEmpty())
        return QStringLiteral("empty rule.");
    const QString type = parts.first().toUpper();

    if (type == QLatin1String("DOMAIN") || type == QLatin1String("DOMAIN-SUFFIX")
        || type == QLatin1String("DOMAIN-KEYWORD")) {
        if (parts.size() < 3)
            return type + QStringLiteral(" requires value and policy.");
        if (!isPolicy(parts[2]))
            return kPolicyError;
        static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
        if (parts[1].contains(whiteSpace))
            return QStringLiteral("domain value cannot contain spaces.");
        return std::nullopt;
    }
    if (type == QLatin1String("IP-CIDR") || type == QLatin1String("IP-CIDR6")) {
        if (parts.size() < 3)
            return type + QStringLiteral(" requires CIDR and policy.");
        if (!isCidr(parts[1], type == QLatin1String("IP-CIDR6")))
            return QStringLiteral("CIDR value is invalid.");
        if (!isPolicy(parts[2]))
            return kPolicyError;
        for (qsizetype i = 3; i < parts.size(); ++i) {
            if (parts[i].compare(QLatin1String("no-resolve"), Qt::CaseInsensitive) != 0)
                return QStringLiteral("unsupported option \"") + parts[i] + QStringLiteral("\".");
        }
        return std::nullopt;
    }
    if (type == QLatin1String("FINAL") || type == QLatin1String("MATCH")) {
        if (parts.size() < 2)
            return type + QStringLiteral(" requires policy.");
        if (!isPolicy(parts[1]))
            return kPolicyError;
        return std::nullopt;
    }
    if (type == QLatin1String("GEOIP"))
        return QStringLiteral("GEOIP is not supported by the current iOS Mihomo builder.");
    return QStringLiteral("unsupported rule type \"") + type + QStringLiteral("\".");
}

}  // namespace

bool isIpv4Literal(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (!isDecimalAtMost(part, 255))
            return false;
    }
    return true;
}

QStringList defaultVpnDnsServers()
{
    return {QString::fromLatin1(build::kSettingsDnsPrimary), QString::fromLatin1(build::kSettingsDnsSecondary)};
}

QStringList sanitizeVpnDnsServers(const QStringList& servers)
{
    QStringList taken;
    for (const QString& entry : servers) {
        const QString server = entry.trimmed();
        if (server.isEmpty() || taken.contains(server))
            continue;
        if (isIpv4Literal(server) || server.contains(QLatin1Char(':')))
            taken.append(server);
    }
    return taken.isEmpty() ? defaultVpnDnsServers() : taken;
}

VpnSmartRouteValidationResult validateVpnSmartRouteRules(const QString& text)
{
    VpnSmartRouteValidationResult result;
    QStringList kept;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const QString number = QString::number(i + 1);
        kept.append(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            if (line.toLower() != QLatin1String("[rule]"))
                result.errors.append(QStringLiteral("Line ") + number
                                     + QStringLiteral(": only [Rule] section is supported."));
            continue;
        }
        if (const auto problem = ruleProblem(line))
            result.errors.append(QStringLiteral("Line ") + number + QStringLiteral(": ") + *problem);
        else
            ++result.ruleCount;
    }
    if (result.ruleCount == 0)
        result.errors.append(QStringLiteral("Add at least one routing rule."));
    result.normalizedText = kept.join(QLatin1Char('\n')).trimmed();
    return result;
}

std::optional<QString> normalizeVpnBlockedDomain(const QString& text)
{
    QString domain = text.trimmed().toLower();
    while (domain.endsWith(QLatin1Char('.')))
        domain.chop(1);
    if (domain.isEmpty() || domain.size() > 253)
        return std::nullopt;
    for (const QChar c : domain) {
        if (c.isSpace() || QStringLiteral("/:?#@[]").contains(c))
            return std::nullopt;
    }
    if (isIpv4Literal(domain))
        return std::nullopt;
    for (const QString& label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-'))
            || label.endsWith(QLatin1Char('-')))
            return std::nullopt;
        for (const QChar c : label) {
            const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
            if (!allowed)
                return std::nullopt;
        }
    }
    return domain;
}

}  // namespace korvel::vpn
