#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel::vpn {

// The outcome of checking a routing-rules text written in the core's rule-line form.
struct VpnSmartRouteValidationResult {
    // The trimmed lines joined with line feeds, the whole trimmed.
    QString normalizedText;
    int ruleCount = 0;
    // One message per faulty line in line order, then "Add at least one routing rule." when no rule counted.
    QStringList errors;

    [[nodiscard]] bool isValid() const { return errors.isEmpty(); }
};

// Checks every line ("TYPE,value,POLICY" rules, comments, a [Rule] header); never throws.
[[nodiscard]] VpnSmartRouteValidationResult validateVpnSmartRouteRules(const QString& text);

// The canonical form of a user-written domain (lower case, no trailing dots), or none when it is
// not a plain host name (empty, too long, an IPv4 literal, a URL, a host with a port, bad labels).
[[nodiscard]] std::optional<QString> normalizeVpnBlockedDomain(const QString& text);

// The VPN settings' default DNS servers: one public resolver's primary and secondary IPv4 address.
[[nodiscard]] QStringList defaultVpnDnsServers();

// The entries in first order, trimmed, without blanks and repeats, keeping only IPv4 literals and
// texts with a ":" (IPv6); the defaults when nothing is left.
[[nodiscard]] QStringList sanitizeVpnDnsServers(const QStringList& servers);

// Four dot-separated decimal integers of 0 to 255.
[[nodiscard]] bool isIpv4Literal(const QString& text);

}  // namespace korvel::vpn
