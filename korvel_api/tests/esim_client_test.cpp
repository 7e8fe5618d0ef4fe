/*
 * Checks the eSIM client against a scripted server: the public catalogue, the calls that carry a
 * token, orders and top-ups. Replies arrive wrapped under different keys, and the tests fix which
 * key wins and which entries are dropped. An ICCID becomes part of the request path, so a
 * malformed one has to fail before anything is sent. The last test covers replies that are neither
 * a usable object nor a JSON error.
 */
#include "esim_client.h"

#include "service_client_fixture.h"

namespace korvel {
namespace {

using testing::failureOf;
using testing::ScriptedReply;
using testing::wait;

class EsimClientTest : public testing::ServiceClientTest {
protected:
    EsimClient client{baseUrl(), http, clock};
};

TEST_F(EsimClientTest, CatalogueIsPublicAndAsksForFiveHundred)
{
    // Three entries give two plans: the one with neither id nor plan_code is dropped, and "p2"
    // takes its id from plan_code.
    server.on("GET", "/api/esim/catalog",
              ScriptedReply::json(200, R"({"plans": [{"id": "p1"}, {"name": "no id"}, {"plan_code": "p2"}]})"));
    const auto catalog = wait(client.listCatalog());
    ASSERT_EQ(catalog.plans.size(), 2u);
    EXPECT_EQ(catalog.plans[1].id, "p2");

    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/api/esim/catalog");
    EXPECT_EQ(request.query, "limit=500");
    // nullopt means the header is absent, which differs from a header with an empty value.
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
}

TEST_F(EsimClientTest, CatalogueDataListBeatsPlans)
{
    // The two lists are not merged: with both present, "data" is used and the plan "p" is ignored.
    server.on("GET", "/api/esim/catalog",
              ScriptedReply::json(200, R"({"data": [{"id": "d"}], "plans": [{"id": "p"}]})"));
    const auto catalog = wait(client.listCatalog());
    ASSERT_EQ(catalog.plans.size(), 1u);
    EXPECT_EQ(catalog.plans[0].id, "d");
}

TEST_F(EsimClientTest, OwnedEsimCallsCarryTheToken)
{
    const QString iccid = "8988247000001234567";
    // The number 5 is skipped, leaving two eSIMs.
    server.on("GET", "/api/me/esim", ScriptedReply::json(200, R"({"esims": [{"iccid": "1"}, 5, {"iccid": "2"}]})"));
    server.on("GET", "/api/me/esim/" + iccid.toStdString(),
              ScriptedReply::json(200, R"({"esim": {"state": "active"}})"));
    server.on("GET", "/api/me/esim/" + iccid.toStdString() + "/usage",
              ScriptedReply::json(200, R"({"data": {"latest": {"usedMb": 5}}})"));
    // An empty id counts as no id, so one top-up of the two survives.
    server.on("GET", "/api/me/esim/" + iccid.toStdString() + "/topups",
              ScriptedReply::json(200, R"({"topups": [{"id": "t1"}, {"id": ""}]})"));

    EXPECT_EQ(wait(client.listMyEsims("tok")).size(), 2u);
    EXPECT_EQ(wait(client.getEsim("tok", iccid)).state, "active");
    EXPECT_EQ(wait(client.getEsimUsage("tok", iccid)).latest->usedMb, 5.0);
    EXPECT_EQ(wait(client.listEsimTopups("tok", iccid)).topups.size(), 1u);

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].path, "/api/me/esim/8988247000001234567");
    EXPECT_EQ(seen[3].path, "/api/me/esim/8988247000001234567/topups");
    for (const auto& request : seen) {
        EXPECT_EQ(request.header("Authorization"), "Bearer tok");
        // Unlike the catalogue call, these add no query, not even a bare question mark.
        EXPECT_FALSE(request.hasQuery);
    }
}

TEST_F(EsimClientTest, GetEsimReadsAnEmptyObjectFromADataList)
{
    // A list where one eSIM is expected doesn't yield its first entry. It reads as an empty
    // object, so "x" is lost and the defaults show.
    server.on("GET", "/api/me/esim/8988247000001234567", ScriptedReply::json(200, R"({"data": [{"iccid": "x"}]})"));
    const auto esim = wait(client.getEsim("tok", "8988247000001234567"));
    EXPECT_EQ(esim.iccid, "");
    EXPECT_EQ(esim.state, "unknown");
}

TEST_F(EsimClientTest, OrdersPostThePlanCode)
{
    server.on("POST", "/api/esim/orders", ScriptedReply::json(201, R"({"data": {"checkout_url": "https://pay/1"}})"));
    // This reply has no data wrapper and uses the camel-case key, while the order above is wrapped
    // and uses checkout_url. Both forms must be read.
    server.on("POST", "/api/me/esim/8988247000001234567/topups",
              ScriptedReply::json(200, R"({"checkoutUrl": "https://pay/2", "publishable_key": "pk"})"));

    EXPECT_EQ(wait(client.createEsimOrder("tok", "EU-5")).checkoutUrl, "https://pay/1");
    const auto topup = wait(client.purchaseEsimTopup("tok", "8988247000001234567", "TOP-1"));
    EXPECT_EQ(topup.checkoutUrl, "https://pay/2");
    EXPECT_EQ(topup.publishableKey, "pk");

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, R"({"plan_code":"EU-5"})");
    EXPECT_EQ(seen[1].body, R"({"plan_code":"TOP-1"})");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
}

TEST_F(EsimClientTest, MalformedIccidsAreRefusedBeforeAnyRequest)
{
    // The values are empty, 9 digits, 23 digits, one with a letter, a path with "..", one with a
    // space, and full-width digits. The last is of valid length and QChar::isDigit would accept
    // it, so the check must insist on ASCII digits.
    const QString invalid[] = {"",
                               "123456789",
                               "12345678901234567890123",
                               "8988a47000001234567",
                               "8988/../../admin",
                               "89882470000 1234567",
                               QString::fromUtf8("８９８８２４７０００００１")};
    for (const QString& iccid : invalid) {
        SCOPED_TRACE(iccid.toStdString());
        EXPECT_FALSE(EsimClient::isValidIccid(iccid));
        const auto error = failureOf<std::invalid_argument>(client.getEsim("tok", iccid));
        ASSERT_TRUE(error);
        EXPECT_TRUE(QString::fromUtf8(error->what()).contains("10 to 22 digits"));
        // The message must not repeat the number. The size test leaves out the empty entry,
        // because contains("") is true for any text.
        EXPECT_FALSE(iccid.size() > 4 && QString::fromUtf8(error->what()).contains(iccid)) << "the ICCID is redacted";
        // The purchase call is tried as well, since it builds a path from the ICCID too.
        static_cast<void>(failureOf<std::invalid_argument>(client.purchaseEsimTopup("tok", iccid, "p")));
    }
    // Proves that the refusals came before any network traffic.
    EXPECT_TRUE(server.received().empty());
    // The shortest and longest accepted lengths, 10 and 22 digits.
    EXPECT_TRUE(EsimClient::isValidIccid("1234567890"));
    EXPECT_TRUE(EsimClient::isValidIccid("1234567890123456789012"));
}

TEST_F(EsimClientTest, AnswersOutsideTheContract)
{
    // The status is 200 and the JSON is valid, so the top-level list itself is the error, and the
    // message names that shape.
    server.on("GET", "/api/me/esim", ScriptedReply::json(200, "[]"));
    const auto shape = failureOf<KorvelTransportException>(client.listMyEsims("tok"));
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->message().toStdString(), "unexpected response shape from " + urlOf("/api/me/esim") + ": list");

    // Built by hand to set a text/html content type. This client reports an HTML error page as an
    // API error with a title made from the status, where the envelope clients raise a transport
    // error.
    server.on("GET", "/api/esim/catalog", ScriptedReply{504, {{"Content-Type", "text/html"}}, "<html>gateway</html>"});
    const auto gateway = failureOf<KorvelApiException>(client.listCatalog());
    ASSERT_TRUE(gateway);
    EXPECT_EQ(gateway->problem().title, "HTTP 504");
    EXPECT_EQ(gateway->problem().code, "internal");
}

}  // namespace
}  // namespace korvel
