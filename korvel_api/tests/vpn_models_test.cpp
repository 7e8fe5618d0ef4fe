#include "models/vpn_models.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

template<typename T>
void expectFormatError(const char* body)
{
    EXPECT_THROW(static_cast<void>(T::fromJson(Json::parse(body))), DataFormatError) << body;
}

constexpr const char* kServer =
    R"({"id": "s1", "slug": "de-fra", "name": "Frankfurt", "country_iso2": "DE", "region_slug": "eu",
        "hostname": "fra.example", "city": "Frankfurt", "protocols": ["wireguard", "openvpn", 7, "vmess_ws"]})";

struct UsageCase {
    const char* name;
    const char* json;
    std::function<void(const VpnUsage&)> check;
};

TEST(VpnModelsTest, UsageReadsFallbacksAndDefaults)
{
    const UsageCase cases[] = {
        {"up plus down", R"({"bytes_up": 300, "bytes_down": 700})",
         [](const auto& u) { EXPECT_EQ(u.bytesUsed, 1000); }},
        {"quota_used_bytes", R"({"quota_used_bytes": 5, "bytes_up": 300})",
         [](const auto& u) { EXPECT_EQ(u.bytesUsed, 5); }},
        {"bytes_used first", R"({"bytes_used": 9, "quota_used_bytes": 5})",
         [](const auto& u) { EXPECT_EQ(u.bytesUsed, 9); }},
        {"defaults", R"({})",
         [](const auto& u) {
             EXPECT_EQ(u.periodEnd.toMSecsSinceEpoch(), 0);
             EXPECT_EQ(u.throttleDownMbps, 5);
             EXPECT_EQ(u.throttleUpMbps, 1);
             EXPECT_FALSE(u.throttleActive);
         }},
        {"unwrapped from data",
         R"({"data": {"bytes_used": 12.9, "period_end": "2026-03-01T00:00:00Z", "over_quota": true}})",
         [](const auto& u) {
             EXPECT_EQ(u.bytesUsed, 12);
             EXPECT_TRUE(u.overQuota);
             EXPECT_EQ(u.periodEnd.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC));
         }},
        {"unparsable period end", R"({"period_end": "soon"})",
         [](const auto& u) { EXPECT_EQ(u.periodEnd.toMSecsSinceEpoch(), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(VpnUsage::fromJson(Json::parse(c.json)));
    }
    expectFormatError<VpnUsage>(R"({"bytes_used": "1"})");
    expectFormatError<VpnUsage>(R"({"throttle_active": 1})");
    expectFormatError<VpnUsage>(R"({"quota_bytes": "big"})");
}

TEST(VpnModelsTest, ProgressRatioIsHeldToZeroToOne)
{
    const struct {
        qint64 used;
        qint64 threshold;
        double ratio;
    } cases[] = {{10, 0, 0.0}, {50, 100, 0.5}, {150, 100, 1.0}, {0, 100, 0.0}};
    for (const auto& c : cases) {
        VpnUsage usage;
        usage.bytesUsed = c.used;
        usage.bytesThrottleAt = c.threshold;
        EXPECT_DOUBLE_EQ(usage.progressRatio(), c.ratio) << c.used << "/" << c.threshold;
    }
}

TEST(VpnModelsTest, ServerKeepsKnownProtocolsAndRequiresItsKeys)
{
    const auto server = VpnServer::fromJson(Json::parse(kServer));
    EXPECT_EQ(server.countryIso2, "DE");
    EXPECT_EQ(server.city, "Frankfurt");
    ASSERT_EQ(server.protocols.size(), 2u);
    EXPECT_EQ(toString(server.protocols[0]), "VpnProtocol.wireguard");
    EXPECT_EQ(toString(server.protocols[1]), "VpnProtocol.vmessWs");
    EXPECT_EQ(vpnProtocolFromWire("vmess_grpc"), VpnProtocol::vmessGrpc);
    EXPECT_EQ(vpnProtocolFromWire("VMESS_GRPC"), std::nullopt);

    Json noHost = Json::parse(kServer);
    noHost.erase("hostname");
    EXPECT_THROW(
        static_cast<void>(VpnServerList::fromJson(Json{{"servers", Json::array({Json::parse(kServer), noHost})}})),
        DataFormatError);
    expectFormatError<VpnServerList>(R"({"servers": {}})");
    expectFormatError<VpnServer>(R"({"id": "s", "slug": "s", "name": "n", "country_iso2": "DE", "region_slug": "r",
                                     "hostname": "h", "is_active": "yes"})");
}

TEST(VpnModelsTest, SubscriptionAndConfigNeverFail)
{
    const auto subscription = KorvelVpnSubscription::fromJson(
        Json::parse(R"({"subId": "", "name": "", "enabled": "true", "daysRemaining": 3.7, "locations": ["DE", 1]})"));
    EXPECT_EQ(subscription.subId, "");
    EXPECT_EQ(subscription.name, std::nullopt);
    EXPECT_FALSE(subscription.enabled);
    EXPECT_EQ(subscription.daysRemaining, 3);
    EXPECT_EQ(subscription.locations, QStringList({"DE"}));

    const auto config = KorvelVpnConfig::fromJson(
        Json::parse(R"({"subId": "s1", "enabled": true, "uris": ["vless://a", "vmess://b", 3, "trojan://c"]})"));
    EXPECT_EQ(config.uris.size(), 3);
    EXPECT_EQ(config.count, 3);
    EXPECT_EQ(config.toString(), "KorvelVpnConfig(subId=s1, enabled=true, expiresAt=null, uris.count=3)");
    EXPECT_EQ(KorvelVpnConfig::fromJson(Json::parse(R"({"count": 9, "uris": "x"})")).count, 9);
}

TEST(VpnModelsTest, ProfileTextFormHidesSecrets)
{
    Json body = Json::object();
    body["server"] = Json::parse(kServer);
    body["interface_config"] = "[Interface]\nPrivateKey = secret";
    body["peer_public_key"] = "peerkey";
    const auto profile = korvel_api::VpnProfile::fromJson(body);
    EXPECT_EQ(
        profile.toString(),
        "VpnProfile(server: de-fra, endpoint: -, interfaceConfig: <redacted 31 bytes>, peerPublicKey: <redacted>)");
    EXPECT_FALSE(profile.toString().contains("secret"));
    body.erase("server");
    EXPECT_THROW(static_cast<void>(korvel_api::VpnProfile::fromJson(body)), DataFormatError);
}

TEST(VpnModelsTest, AccountServerListAndSelfHostedServers)
{
    const auto config = MeVpnConfig::fromJson(
        Json::parse(R"({"data": {"servers": [{"server_id": "a", "region": "eu"}, "x", {}], "default_routing": 1}})"));
    ASSERT_EQ(config.servers.size(), 2u);
    EXPECT_EQ(config.servers[0].serverId, "a");
    EXPECT_EQ(config.servers[1].serverId, "");
    EXPECT_EQ(MeVpnProfile::fromJson(Json::parse(R"({"data": {"share_link": "vless://x"}})")).shareLink, "vless://x");
    expectFormatError<MeVpnProfile>(R"({"protocol": 1})");
    expectFormatError<VpnSummary>(R"({"data": {"device_limit": "5"}})");
    expectFormatError<MeVpnNode>(R"({"city": false})");

    const auto byo = ByoVpnServerList::fromJson(Json::parse(R"({"data": [{"node_id": "n1", "online": true}, 4]})"));
    ASSERT_EQ(byo.servers.size(), 1u);
    EXPECT_EQ(byo.servers[0].status, "unknown");
    EXPECT_TRUE(byo.servers[0].online);
    expectFormatError<ByoVpnServerList>(R"({"data": "none"})");
    expectFormatError<ByoVpnServer>(R"({"peer_count": "3"})");

    const auto enrollment = ByoEnrollment::fromJson(Json::parse(R"({"enrollment_token": "t", "expires_at": "never"})"));
    EXPECT_EQ(enrollment.enrollmentToken, "t");
    EXPECT_EQ(enrollment.expiresAt, std::nullopt);
    EXPECT_TRUE(
        ByoEnrollment::fromJson(Json::parse(R"({"expires_at": "2026-01-02T03:04:05Z"})")).expiresAt.has_value());
}

}  // namespace
}  // namespace korvel
