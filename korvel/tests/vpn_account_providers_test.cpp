/*
 * Checks how the account's VPN providers behave when signed out, when a fetch fails and when the
 * node panel answers with mixed records. Each test scripts replies on the loopback servers, signs
 * in, settles a provider and then inspects the value, the exception, the keychain entries or the
 * requests received. Several tests first let a fetch succeed to fill the per-user cache, then
 * script a failure, so the order of those steps decides what is being tested. The cache sits in
 * the keychain under a key ending in the user's id.
 */
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_log_provider.h"

#include "share_link.h"

#include "vpn_account_backend.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

using testing::sublinkAnswer;

// T must be named by the caller, since it cannot be deduced from a lambda. An exception of another
// type is not caught here and fails the test in gtest itself.
template<typename T>
void expectFailure(const std::function<void()>& read, const std::function<void(const T&)>& check)
{
    try {
        read();
        ADD_FAILURE() << "no failure";
    } catch (const T& e) {
        check(e);
    }
}

// Inside this namespace a plain testing:: means the project's own helpers, so gtest's base needs
// the leading colons. gtest builds a new fixture for each test, so no cache or session leaks
// between them.
class VpnAccountProvidersTest : public ::testing::Test, protected testing::VpnAccountBackend {};

TEST_F(VpnAccountProvidersTest, SignedOutEverythingIsEmptyAndNothingIsSent)
{
    EXPECT_TRUE(settled(myServicesProvider).empty());
    EXPECT_TRUE(settled(myVpnSubscriptionsProvider).empty());
    EXPECT_TRUE(settled(meVpnServersProvider).empty());
    EXPECT_TRUE(settled(accountShadowsocksNodesProvider).empty());
    EXPECT_TRUE(settled(sublinkServersProvider).empty());
    EXPECT_EQ(settled(vpnSummaryProvider).has_value(), false);
    EXPECT_EQ(container->read(magicLinkSessionAccessToken), std::nullopt);
    // Unlike the lists above, these two ask for one particular item, so having no user is an error
    // and not an empty result.
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { settled(vpnConfigProvider(QStringLiteral("s1"))); },
             [&] { settled(serviceSublinkProvider(3)); },
         }) {
        expectFailure<MobileVpnException>(read,
                                          [](const MobileVpnException& e) { EXPECT_EQ(e.message(), "Not signed in"); });
    }
    // Checked last, so it covers all the reads above: each was settled without a request to either
    // server.
    EXPECT_TRUE(server.received().empty());
    EXPECT_TRUE(panel.received().empty());
}

TEST_F(VpnAccountProvidersTest, TheDefaultVpnClientNeedsTheStartUpOverride)
{
    // A container without overrides, unlike the fixture's, which always replaces this provider.
    ProviderContainer bare;
    try {
        static_cast<void>(bare.read(vpnClientProvider));
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "override vpnClientProvider in main with the prod base URL");
    }
}

TEST_F(VpnAccountProvidersTest, AFailedSubscriptionFetchAnswersFromThatUsersCacheOnly)
{
    signInAs("u1");
    EXPECT_EQ(container->read(magicLinkSessionAccessToken), "access-u1");
    server.on("GET", "/api/me/vpn", ScriptedReply::json(200, R"({"subscriptions":[{"subId":"s1","enabled":true}]})"));
    ASSERT_EQ(settled(myVpnSubscriptionsProvider).size(), 1u);

    server.on("GET", "/api/me/vpn", ScriptedReply::json(503, R"({"error":"down"})"));
    // Drops the settled value so that the next read fetches again and meets the 503.
    container->invalidate(myVpnSubscriptionsProvider);
    const auto cached = settled(myVpnSubscriptionsProvider);
    ASSERT_EQ(cached.size(), 1u);
    EXPECT_EQ(cached[0].subId, "s1");

    // Another user on the same device never sees the first user's list.
    signOut();
    // No invalidate is needed here: the provider follows the session, so signing out alone empties
    // the list.
    EXPECT_TRUE(settled(myVpnSubscriptionsProvider).empty());
    signInAs("u2");
    expectFailure<KorvelApiException>([&] { settled(myVpnSubscriptionsProvider); },
                                      [](const KorvelApiException& e) { EXPECT_EQ(e.problem().status, 503); });

    // The first user finds their own list again after signing back in.
    signOut();
    // The server still answers 503, so the one entry found below can only come from the cache of
    // u1.
    signInAs("u1");
    ASSERT_EQ(settled(myVpnSubscriptionsProvider).size(), 1u);
    EXPECT_TRUE(keychain->entries().contains(QStringLiteral("korvel.vpn.remote_cache.v1.u1")));
    // A failed fetch leaves no cache entry behind for u2.
    EXPECT_FALSE(keychain->entries().contains(QStringLiteral("korvel.vpn.remote_cache.v1.u2")));
}

TEST_F(VpnAccountProvidersTest, ACacheWithoutSubscriptionsDoesNotHideAFailedFetch)
{
    signInAs("u1");
    // Fetching a sublink creates the user's cache entry without any subscription list in it. A
    // missing list must not be read as an empty one, or the 500 below would look like an account
    // with no subscriptions.
    server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(200, sublinkAnswer(3, "vless://id@a.example:443#A\n")));
    EXPECT_EQ(settled(serviceSublinkProvider(3)).serviceId, 3);
    ASSERT_TRUE(keychain->entries().contains(QStringLiteral("korvel.vpn.remote_cache.v1.u1")));

    server.on("GET", "/api/me/vpn", ScriptedReply::json(500, R"({"error":"boom"})"));
    expectFailure<KorvelApiException>([&] { settled(myVpnSubscriptionsProvider); },
                                      [](const KorvelApiException& e) { EXPECT_EQ(e.problem().status, 500); });
}

TEST_F(VpnAccountProvidersTest, ACacheWriteFailureCountsAsAFailedFetch)
{
    signInAs("u1");
    server.on("GET", "/api/me/vpn", ScriptedReply::json(200, R"({"subscriptions":[{"subId":"s1"}]})"));
    // Set only after sign-in, because the session is built on the same keychain. The server's 200
    // is not enough: the result is lost when storing it fails.
    keychain->failWith(QStringLiteral("locked"));
    EXPECT_THROW(settled(myVpnSubscriptionsProvider), PlatformException);
}

TEST_F(VpnAccountProvidersTest, AFailedSublinkFetchAnswersOnlyWithThatServicesCachedBody)
{
    signInAs("u1");
    server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(200, sublinkAnswer(3, "vless://id@a.example:443#A\n")));
    EXPECT_EQ(settled(serviceSublinkProvider(3)).serviceId, 3);

    server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(500, R"({"error":"boom"})"));
    // Service 7 was never fetched, so the body cached for service 3 must not stand in for it.
    expectFailure<KorvelApiException>([&] { settled(serviceSublinkProvider(7)); },
                                      [](const KorvelApiException& e) { EXPECT_EQ(e.problem().code, "internal"); });
    // Only the instance for service 3 is invalidated; it fetches again, gets the 500 and falls
    // back to its cached body, whose trailing newline yields no extra line.
    container->invalidate(serviceSublinkProvider(3));
    EXPECT_EQ(settled(serviceSublinkProvider(3)).uriLines(), QStringList{QStringLiteral("vless://id@a.example:443#A")});
}

TEST_F(VpnAccountProvidersTest, CachedBodiesBecomeNodesAndUnreadableLinesAreLogged)
{
    signInAs("u12345");
    server.on(
        "GET", "/api/me/vpn/sub",
        ScriptedReply::json(200,
                            sublinkAnswer(12345,
                                          "vless://id@a.example:443#A\r\nss://YWVzLTI1Ni1nY206cHc@b.example:8388#B\r\n"
                                          "trojan://nope@c.example:443\r\n")));
    // Fills the cache that the node list below is built from.
    static_cast<void>(settled(serviceSublinkProvider(12345)));

    const auto nodes = settled(sublinkServersProvider);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].name(), "A");
    EXPECT_EQ(nodes[1].scheme(), "ss");
    const QStringList log = container->read(vpnLogProvider)->lines();
    // One summary entry plus one for each of the three lines, so log[3] belongs to the trojan
    // line, the one that gives no node.
    ASSERT_EQ(log.size(), 4);
    // Service ids are shortened to an ellipsis and their last four digits, so 12345 is logged as
    // 2345 after the ellipsis.
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("remote nodes source=cache service=\u20262345 lines=3")))
        << log[0].toStdString();
    EXPECT_TRUE(log[3].contains(QStringLiteral("remote node source=cache service=\u20262345 #3/3 ")));
    EXPECT_TRUE(log[3].endsWith(QStringLiteral(" parse=FAIL error=FormatException"))) << log[3].toStdString();
    // The user-info part of a link carries its credentials and must stay out of the log.
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QStringLiteral("YWVzLTI1Ni1nY206cHc")));
}

TEST_F(VpnAccountProvidersTest, ShadowsocksNodesComeFromTheNodePanelAfterAUserSync)
{
    signInAs("user-uuid-1", " someone@example.com ");
    panel.on("POST", "/app/users/sync",
             ScriptedReply::json(200, R"({"user_id":"7","app_user_uuid":"user-uuid-1","subscription_token":null})"));
    // Six records leave three nodes. Record 2 is dropped for its kind, record 4 repeats record 1,
    // and the port 70000 of record 5 is above 65535. Record 1 shows that the kind is matched
    // without regard to case, record 3 that a port may arrive as a string, and record 6 that a
    // bare IPv6 address survives being put into a link and read back.
    panel.on("GET", "/app/proxies", ScriptedReply::json(200, R"({"proxies":[
        {"id":"1","name":"Tokyo 1","kind":"Shadowsocks","server":"t.example","port":8388,"cipher":"aes-256-gcm","password":"p1"},
        {"id":"2","name":"Trojan","kind":"trojan","server":"x.example","port":443,"cipher":"none","password":"p2"},
        {"id":"3","name":"Osaka","kind":"shadowsocks","server":"o.example","port":"8389","cipher":"chacha20-ietf-poly1305","password":"p3"},
        {"id":"4","name":"Tokyo 1","kind":"shadowsocks","server":"t.example","port":8388,"cipher":"aes-256-gcm","password":"p1"},
        {"id":"5","name":"Bad port","kind":"shadowsocks","server":"b.example","port":70000,"cipher":"aes-256-gcm","password":"p5"},
        {"id":"6","name":"Six","kind":"shadowsocks","server":"2001:db8::6","port":8390,"cipher":"aes-256-gcm","password":"p6"}
    ]})"));

    const auto nodes = settled(accountShadowsocksNodesProvider);
    ASSERT_EQ(nodes.size(), 3u) << "a record whose link does not parse costs only itself";
    EXPECT_EQ(nodes[2].host(), "2001:db8::6");
    EXPECT_EQ(nodes[2].port(), 8390);
    EXPECT_EQ(nodes[0].name(), "Tokyo 1");
    EXPECT_EQ(nodes[0].host(), "t.example");
    EXPECT_EQ(nodes[0].port(), 8388);
    EXPECT_EQ(nodes[1].name(), "Osaka");
    EXPECT_EQ(nodes[1].kind(), vpn::VpnProtocolKind::shadowsocks);
    // Parsing the node's own link again shows that the cipher and password were carried into it.
    const auto parsed = vpn::parseVpnUri(nodes[1].rawUri());
    EXPECT_EQ(parsed.profile().cipher, "chacha20-ietf-poly1305");
    EXPECT_EQ(parsed.profile().password, "p3");

    const auto requests = panel.received();
    // Exactly two requests, with the sync before the proxy list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/app/users/sync");
    // Comparing parsed JSON makes key order irrelevant; the email arrives without the spaces it
    // had at sign-in.
    EXPECT_EQ(Json::parse(requests[0].body),
              Json::parse(R"({"user_uuid":"user-uuid-1","email":"someone@example.com"})"));
    EXPECT_EQ(requests[0].header("X-Korvel-App-Key"), "panel-key");
    // The panel is given the app key and the user's id, but not the user's access token.
    EXPECT_EQ(requests[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(requests[1].path, "/app/proxies");
    EXPECT_EQ(requests[1].query, "user_uuid=user-uuid-1&protocol=shadowsocks");
    EXPECT_TRUE(server.received().empty());
}

TEST_F(VpnAccountProvidersTest, AFailedUserSyncFailsTheShadowsocksNodes)
{
    signInAs("u1");
    panel.on("POST", "/app/users/sync", ScriptedReply::json(403, R"({"error":"app key rejected"})"));
    expectFailure<AppNodeApiException>(
        [&] { settled(accountShadowsocksNodesProvider); },
        [](const AppNodeApiException& e) { EXPECT_EQ(e.toString(), "app key rejected (HTTP 403)"); });
    // Only the sync was sent: its failure ends the chain before the proxy list is requested.
    EXPECT_EQ(panel.received().size(), 1u);
}

}  // namespace
}  // namespace korvel
