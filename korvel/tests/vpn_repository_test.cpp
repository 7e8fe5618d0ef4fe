/*
 * Runs the VPN repository and the session controller against a local HTTP server with scripted
 * replies and a stub tunnel on a fake clock. The repository asks a callback for the token, so
 * signing in or out is just a change to one fixture field. The controller fetches a profile
 * through the repository and then brings up the tunnel, whose steps finish only while virtual time
 * is moved. The tests follow the session state through success, server errors, a dropped
 * connection and a missing token.
 */
#include "features/vpn/data/vpn_repository.h"

#include "errors.h"
#include "network_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include "../../korvel_vpn/tests/desktop_test_support.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using korvel::testing::ScriptedReply;

// The id and slug are the values the session is checked against after a successful connect.
const char* kRepositoryProfile = R"({"server":{"id":"s1","slug":"tokyo","name":"Tokyo","country_iso2":"JP",
    "region_slug":"ap-northeast","hostname":"tokyo.example.net"},
    "interface_config":"[Interface]\nPrivateKey = k","peer_public_key":"pk"})";

class VpnRepositoryTest : public ::testing::Test {
protected:
    // The callback reads m_token when it is called, not when the repository is built. Changing the
    // field therefore affects repositories that already exist, and the fixture must outlive them.
    std::shared_ptr<VpnRepository> repository()
    {
        return std::make_shared<VpnRepository>(std::make_shared<VpnClient>(m_server.url("/api/"), m_http, m_clock),
                                               [this] {
                                                   if (!m_token)
                                                       throw std::logic_error("vpn API called while signed out");
                                                   return *m_token;
                                               });
    }

    // Runs `task` while virtual time moves, for the simulated tunnel's steps.
    void run(QCoro::Task<> task)
    {
        bool done = false;
        // The lambda takes the task and the flag as parameters because parameters are kept in the
        // coroutine frame. Captures would live in the temporary lambda, which is gone after this
        // statement although the coroutine may still be suspended.
        auto runner = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(std::move(task), &done);
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper,
        // so the calling test carries on with its next line.
        ASSERT_TRUE(vpn::testing::runVirtual(
            m_clock, 2s, [&] { return done; }, 50ms));
    }

    korvel::testing::LoopbackServer m_server;
    korvel::testing::FakeClock m_clock;
    NetworkHttpClient m_http;
    std::optional<QString> m_token = QStringLiteral("tok");
};

TEST_F(VpnRepositoryTest, EveryCallCarriesTheCurrentTokenAndFailsSignedOut)
{
    m_server.on("GET", "/api/vpn/servers", ScriptedReply::json(200, R"({"servers":[]})"));
    const auto repo = repository();
    EXPECT_TRUE(korvel::testing::wait(repo->listServers()).servers.empty());
    EXPECT_EQ(m_server.received().at(0).header("Authorization"), "Bearer tok");

    // The repository already exists, so this shows that the token is fetched again for each call.
    m_token.reset();
    // A try block is used instead of EXPECT_THROW so that the message can be checked too.
    try {
        static_cast<void>(korvel::testing::wait(repo->listByoServers()));
        FAIL() << "expected the signed-out error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "vpn API called while signed out");
    }
    // Still only the listServers request: the token callback threw before anything was sent.
    EXPECT_EQ(m_server.received().size(), 1u);
}

TEST_F(VpnRepositoryTest, SessionConnectsDisconnectsAndMapsFailures)
{
    auto tunnel = std::make_shared<vpn::StubKorvelVpn>(m_clock);
    // The controller receives a function that makes a repository, not a repository, so it can be
    // built before there is one.
    VpnSessionController controller([this] { return repository(); }, tunnel);

    m_server.on("GET", "/api/vpn/profile", ScriptedReply::json(200, kRepositoryProfile));
    run(controller.connect(QStringLiteral("s1")));
    EXPECT_EQ(controller.session().state, VpnSessionState::connected);
    EXPECT_EQ(controller.session().serverId, QStringLiteral("s1"));
    ASSERT_TRUE(controller.session().profile);
    EXPECT_EQ(controller.session().profile->server.slug, QStringLiteral("tokyo"));
    EXPECT_EQ(tunnel->state(), vpn::VpnTunnelState::connected);
    EXPECT_EQ(m_server.received().at(0).query, "server_id=s1");

    run(controller.disconnect());
    EXPECT_EQ(controller.session().state, VpnSessionState::disconnected);
    EXPECT_FALSE(controller.session().serverId);
    // Disconnecting an already disconnected session must be harmless and leave the state as it is.
    run(controller.disconnect());
    EXPECT_EQ(toString(controller.session().state), QStringLiteral("VpnSessionState.disconnected"));

    // Scripting the same path again replaces the 200 reply. The title of the 404 body becomes the
    // session's error text, and the session keeps the server id that failed.
    m_server.on("GET", "/api/vpn/profile", ScriptedReply::json(404, R"({"title":"Server not found","status":404})"));
    run(controller.connect(QStringLiteral("s2")));
    EXPECT_EQ(controller.session().state, VpnSessionState::error);
    EXPECT_EQ(controller.session().error, QStringLiteral("Server not found"));
    EXPECT_EQ(controller.session().serverId, QStringLiteral("s2"));

    // Declared before the controller below, whose factory captures it by reference, so it is
    // destroyed after it.
    korvel::testing::DroppingServer down;
    VpnSessionController offline(
        [&] {
            return std::make_shared<VpnRepository>(std::make_shared<VpnClient>(down.url("/api/"), m_http, m_clock),
                                                   [] { return QStringLiteral("tok"); });
        },
        tunnel);
    run(offline.connect(QStringLiteral("s3")));
    EXPECT_EQ(offline.session().state, VpnSessionState::error);
    // With no HTTP reply there is no title to show, so the session carries the controller's fixed
    // network message.
    EXPECT_EQ(offline.session().error, VpnSessionController::kNetworkError);
}

TEST_F(VpnRepositoryTest, SignedOutConnectFailsOutwardsAndStaysConnecting)
{
    m_token.reset();
    VpnSessionController controller([this] { return repository(); }, std::make_shared<vpn::StubKorvelVpn>(m_clock));
    // A plain wait is enough here because the missing token stops the connect before any tunnel
    // step needs virtual time.
    EXPECT_THROW(korvel::testing::wait(controller.connect(QStringLiteral("s1"))), std::logic_error);
    // A logic_error is not turned into the error state as HTTP and network failures are. It passes
    // through connect, and the session stays where it was when the exception was thrown.
    EXPECT_EQ(controller.session().state, VpnSessionState::connecting);
}

}  // namespace
}  // namespace korvel
