#include "vpn_settings_checks.h"

#include "test_support.h"

#include <gtest/gtest.h>

namespace korvel::vpn {
namespace {

struct RulesCase {
    const char* name;
    const char* text;
    int ruleCount;
    QStringList errors;
    const char* normalized;
};

const QString kNone = QStringLiteral("Add at least one routing rule.");

TEST(VpnSmartRouteRules, ValidatesEveryLineWithItsMessage)
{
    const RulesCase cases[] = {
        {"empty text", "", 0, {kNone}, ""},
        {"comments and a header only", "# mine\n[Rule]\n  # more", 0, {kNone}, "# mine\n[Rule]\n# more"},
        {"other section on line 2",
         "DOMAIN,a.com,DIRECT\n[General]",
         1,
         {"Line 2: only [Rule] section is supported."},
         "DOMAIN,a.com,DIRECT\n[General]"},
        {"header in capitals and lower case", "[RULE]\n[rule]\nMATCH,PROXY", 1, {}, "[RULE]\n[rule]\nMATCH,PROXY"},
        {"lower-case suffix rule with blanks",
         "  domain-suffix , example.com , direct  ",
         1,
         {},
         "domain-suffix , example.com , direct"},
        {"domain value with inner blank",
         "DOMAIN,exa mple.com,PROXY",
         0,
         {"Line 1: domain value cannot contain spaces.", kNone},
         "DOMAIN,exa mple.com,PROXY"},
        {"domain without policy",
         "DOMAIN,a.com",
         0,
         {"Line 1: DOMAIN requires value and policy.", kNone},
         "DOMAIN,a.com"},
        {"domain with a bad policy",
         "DOMAIN-KEYWORD,ads,REJECT",
         0,
         {"Line 1: policy must be DIRECT or PROXY.", kNone},
         "DOMAIN-KEYWORD,ads,REJECT"},
        {"ipv4 network with no-resolve",
         "IP-CIDR,10.0.0.0/8,DIRECT,No-Resolve",
         1,
         {},
         "IP-CIDR,10.0.0.0/8,DIRECT,No-Resolve"},
        {"prefix 33",
         "IP-CIDR,10.0.0.0/33,DIRECT",
         0,
         {"Line 1: CIDR value is invalid.", kNone},
         "IP-CIDR,10.0.0.0/33,DIRECT"},
        {"leading zeros in octets and prefix",
         "IP-CIDR,0010.0.00.0001/0008,DIRECT",
         1,
         {},
         "IP-CIDR,0010.0.00.0001/0008,DIRECT"},
        {"ipv6 prefix with leading zeros", "IP-CIDR6,fe80::/00128,DIRECT", 1, {}, "IP-CIDR6,fe80::/00128,DIRECT"},
        {"huge prefix",
         "IP-CIDR,10.0.0.0/99999999999999999999,DIRECT",
         0,
         {"Line 1: CIDR value is invalid.", kNone},
         "IP-CIDR,10.0.0.0/99999999999999999999,DIRECT"},
        {"ipv6 prefix 129",
         "IP-CIDR6,fe80::/129,DIRECT",
         0,
         {"Line 1: CIDR value is invalid.", kNone},
         "IP-CIDR6,fe80::/129,DIRECT"},
        {"huge octet",
         "IP-CIDR,4294967306.0.0.0/8,DIRECT",
         0,
         {"Line 1: CIDR value is invalid.", kNone},
         "IP-CIDR,4294967306.0.0.0/8,DIRECT"},
        {"three address parts",
         "IP-CIDR,10.0.0/8,DIRECT",
         0,
         {"Line 1: CIDR value is invalid.", kNone},
         "IP-CIDR,10.0.0/8,DIRECT"},
        {"ipv6 link-local", "IP-CIDR6,fe80::/10,DIRECT", 1, {}, "IP-CIDR6,fe80::/10,DIRECT"},
        {"cidr without policy",
         "IP-CIDR,10.0.0.0/8",
         0,
         {"Line 1: IP-CIDR requires CIDR and policy.", kNone},
         "IP-CIDR,10.0.0.0/8"},
        {"unknown option",
         "IP-CIDR,10.0.0.0/8,DIRECT,fast",
         0,
         {"Line 1: unsupported option \"fast\".", kNone},
         "IP-CIDR,10.0.0.0/8,DIRECT,fast"},
        {"match and final", "MATCH,proxy\nFINAL,DIRECT", 2, {}, "MATCH,proxy\nFINAL,DIRECT"},
        {"match alone", "MATCH", 0, {"Line 1: MATCH requires policy.", kNone}, "MATCH"},
        {"geoip",
         "GEOIP,CN,DIRECT",
         0,
         {"Line 1: GEOIP is not supported by the current iOS Mihomo builder.", kNone},
         "GEOIP,CN,DIRECT"},
        {"unsupported type",
         "process-name,curl,DIRECT",
         0,
         {"Line 1: unsupported rule type \"PROCESS-NAME\".", kNone},
         "process-name,curl,DIRECT"},
        {"only commas", ",,,", 0, {"Line 1: empty rule.", kNone}, ",,,"},
        {"carriage returns and counted blank lines",
         "MATCH,DIRECT\r\n\r\n# c\r\nGEOIP,CN,DIRECT\r\n",
         1,
         {"Line 4: GEOIP is not supported by the current iOS Mihomo builder."},
         "MATCH,DIRECT\n\n# c\nGEOIP,CN,DIRECT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = validateVpnSmartRouteRules(QString::fromUtf8(c.text));
        EXPECT_EQ(result.ruleCount, c.ruleCount);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.normalizedText, QString::fromUtf8(c.normalized));
        EXPECT_EQ(result.isValid(), c.errors.isEmpty());
    }
}

TEST(VpnBlockedDomain, NormalisesOrRejects)
{
    const struct {
        const char* input;
        std::optional<QString> expected;
    } cases[] = {
        {"  Ads.Example.COM.. ", QStringLiteral("ads.example.com")},
        {"localhost", QStringLiteral("localhost")},
        {"300.1.1.1", QStringLiteral("300.1.1.1")},
        {"a..com", std::nullopt},
        {".a.com", std::nullopt},
        {"-a.com", std::nullopt},
        {"a-.com", std::nullopt},
        {"under_score.com", std::nullopt},
        {"10.0.0.1", std::nullopt},
        {"0010.0.0.0001", std::nullopt},
        {"99999999999999999999.1.1.1", QStringLiteral("99999999999999999999.1.1.1")},
        {"example.com:443", std::nullopt},
        {"https://example.com/x", std::nullopt},
        {"a b.com", std::nullopt},
        {"", std::nullopt},
        {"...", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(normalizeVpnBlockedDomain(QString::fromUtf8(c.input)), c.expected);
    }
    EXPECT_FALSE(normalizeVpnBlockedDomain(QString(64, QLatin1Char('a')) + QStringLiteral(".com")));
    EXPECT_FALSE(normalizeVpnBlockedDomain(QString(250, QLatin1Char('a')) + QStringLiteral(".com")));
}

TEST(VpnDnsServers, KeepsAddressesInFirstOrder)
{
    EXPECT_EQ(sanitizeVpnDnsServers({" 9.9.9.9 ", "", "dns.example", "9.9.9.9", "2606:4700::1111", "1.2.3"}),
              QStringList({"9.9.9.9", "2606:4700::1111"}));
    EXPECT_EQ(sanitizeVpnDnsServers({"0001.2.3.4", "4294967297.1.1.1"}), QStringList({"0001.2.3.4"}));
    EXPECT_EQ(sanitizeVpnDnsServers({"dns.example", "one.one"}), defaultVpnDnsServers());
    EXPECT_EQ(defaultVpnDnsServers().size(), 2);
}

}  // namespace
}  // namespace korvel::vpn
