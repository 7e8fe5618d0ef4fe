// The routing-rule and blocklist checks and the DNS list cleaning, over any text.
//
// Properties: the checks never fail; a normalised blocked domain is its own normal form and
// never an IPv4 literal; normalising checked rules again changes nothing.
#include "fuzz_support.h"

#include "vpn_settings_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    using namespace korvel::vpn;
    const QString text = korvel::fuzz::text(data, size);

    const VpnSmartRouteValidationResult rules = validateVpnSmartRouteRules(text);
    if (rules.isValid() && validateVpnSmartRouteRules(rules.normalizedText).normalizedText != rules.normalizedText)
        korvel::fuzz::broken("routing rules", QStringLiteral("normal form is not stable"));

    if (const auto domain = normalizeVpnBlockedDomain(text)) {
        if (normalizeVpnBlockedDomain(*domain) != domain)
            korvel::fuzz::broken("blocked domain", QStringLiteral("normal form is not stable"));
        if (isIpv4Literal(*domain))
            korvel::fuzz::broken("blocked domain", QStringLiteral("accepts an IPv4 literal"));
    }
    static_cast<void>(sanitizeVpnDnsServers(text.split(QLatin1Char(','))));
    return 0;
}
