/*
 * Tests the agents feature below its screen: turning typed dollars into cents and cents into shown
 * dollars, then the list provider and its actions. The conversions are plain tables of input and
 * expected result. The provider tests read from a container whose agent client talks to a scripted
 * loopback server, then compare the parsed results and the recorded requests. Signing in is left
 * to each test, because the signed-out case is one of those checked.
 */
#include "api/service_client_providers.h"
#include "features/agents/application/agents_providers.h"
#include "features/agents/data/spend_cap.h"

#include "signed_in_app.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvel {
namespace {

TEST(SpendCapTest, ParsesWholeDollarsWithinTheBoundIntoCents)
{
    struct Case {
        const char* typed;
        std::optional<qint64> cents;
    };
    // Spaces around the number, a plus sign and leading zeros are accepted. The bound is
    // inclusive: 1000000 dollars give 100000000 cents and one dollar more gives nothing. "-0"
    // counts as zero while "-1" is refused.
    const Case cases[] = {
        {"200", 20000},
        {"0", 0},
        {"15", 1500},
        {"  42 ", 4200},
        {"+7", 700},
        {"-0", 0},
        {"007", 700},
        {"1000000", 100'000'000},
        {"1000001", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1 000", std::nullopt},
        {"\xd9\xa5", std::nullopt},              // an Arabic-Indic five
        {"92233720368547758", std::nullopt},     // cents would overflow
        {"99999999999999999999", std::nullopt},  // not even a 64-bit number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Comparing optionals keeps a cap of zero apart from a refused text, which a plain number
        // could not do.
        EXPECT_EQ(spendCapCents(QString::fromUtf8(c.typed)), c.cents);
    }
}

TEST(SpendCapTest, RoundsCentsToTheNearestDollarHalvesUpward)
{
    // Halves go towards positive infinity, so 50 gives 1 but -50 gives 0, and only -51 reaches -1.
    // The largest value ends in 07 cents and rounds down; adding 50 to it before dividing would
    // overflow.
    const std::pair<qint64, qint64> cases[] = {
        {0, 0},     {49, 0},
        {50, 1},    {1249, 12},
        {1250, 13}, {1500, 15},
        {-49, 0},   {-50, 0},
        {-51, -1},  {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() / 100},
    };
    for (const auto& [cents, dollars] : cases) {
        SCOPED_TRACE(cents);
        EXPECT_EQ(roundedDollars(cents), dollars);
    }
}

class AgentsProvidersTest : public ::testing::Test {
protected:
    // Needs a signed-in app for its requests to carry a session, so tests call signIn() first.
    [[nodiscard]] std::shared_ptr<AgentActions> actions() { return container.read(agentActionsProvider); }

    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        agentClientProvider.overrideWithValue(
            std::make_shared<AgentClient>(app.baseUrl(), app.http, app.backend.clock)),
    })};
};

TEST_F(AgentsProvidersTest, SignedOutTheListIsEmptyWithoutARequest)
{
    EXPECT_TRUE(testing::wait(container.future(agentsProvider)).isEmpty());
    // An empty result alone could also come from an empty reply; the missing request shows that
    // the server was not asked.
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(AgentsProvidersTest, ListsTheAgentsInTheBackEndsOrder)
{
    app.signIn();
    // Id 5 comes before 2 to reveal any sorting. The second agent leaves out most fields and must
    // still be listed, as inactive.
    app.backend.server.on("GET", "/api/me/agents", testing::ScriptedReply::json(200, R"({"ok":true,"data":[
        {"id":5,"name":"travel","scopes":["vault","card"],"spend_cap_cents":1500,"spent_cents":1250,"active":true},
        {"id":2,"name":"shop"}]})"));
    const QList<Agent> agents = testing::wait(container.future(agentsProvider));
    ASSERT_EQ(agents.size(), 2);
    EXPECT_EQ(agents[0].id, 5);
    EXPECT_EQ(agents[0].scopes, QStringList({"vault", "card"}));
    EXPECT_EQ(agents[1].name, QStringLiteral("shop"));
    EXPECT_FALSE(agents[1].active);
    EXPECT_EQ(app.serviceRequests().at(0).header("Authorization"), "Bearer a1");
}

TEST_F(AgentsProvidersTest, CreateSwitchAndRevokeSendTheirRequests)
{
    app.signIn();
    app.backend.server.on("POST", "/api/me/agents", testing::ScriptedReply::json(201, R"({"ok":true,"data":
        {"id":8,"name":"bot","scopes":["mail","card"],"spend_cap_cents":1500,"token":"agt_secret"}})"));
    app.backend.server.on("PATCH", "/api/me/agents/8",
                          testing::ScriptedReply::json(200, R"({"ok":true,"data":{"id":8}})"));
    app.backend.server.on("DELETE", "/api/me/agents/8", testing::ScriptedReply::json(200, R"({"ok":true})"));

    const Agent created = testing::wait(actions()->create(QStringLiteral("bot"), {"mail", "card"}, 1500));
    EXPECT_EQ(created.token, QStringLiteral("agt_secret"));
    // Each action is awaited before the next begins, which is what makes the indexes into the
    // recorded requests below reliable.
    testing::wait(actions()->setActive(8, false));
    testing::wait(actions()->remove(8));

    const auto sent = app.serviceRequests();
    // Nothing reads the list in this test, so the three actions account for all the requests and
    // no GET is mixed in.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body, R"({"name":"bot","scopes":["mail","card"],"spend_cap_cents":1500})");
    EXPECT_EQ(sent[1].method, "PATCH");
    EXPECT_EQ(sent[1].body, R"({"active":false})");
    EXPECT_EQ(sent[2].method, "DELETE");
    EXPECT_EQ(sent[2].path, "/api/me/agents/8");
}

TEST_F(AgentsProvidersTest, ActionFailuresReachTheCaller)
{
    app.signIn();
    app.backend.server.on(
        "DELETE", "/api/me/agents/3",
        testing::ScriptedReply::json(404, R"({"ok":false,"error":{"code":"agent.not_found","message":"gone"}})"));
    // Waiting rethrows the action's error here. FAIL() catches a removal that wrongly succeeds,
    // and an exception of another type would escape the handler and fail the test too.
    try {
        testing::wait(actions()->remove(3));
        FAIL() << "removed";
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().code, QStringLiteral("agent.not_found"));
    }
}

}  // namespace
}  // namespace korvel
