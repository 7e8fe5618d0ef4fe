/*
 * Runs the eSIM providers in a ProviderContainer against a scripted loopback server, checking both
 * what they return and which requests go out. The fixture scripts the GET replies before each of
 * its tests. A test then signs in or stays signed out, waits on a provider's future and counts or
 * inspects the recorded requests. The app starts signed out, so a test that expects a bearer token
 * has to sign in before it asks. The ICCID check at the end needs neither server nor container.
 */
#include "api/service_client_providers.h"
#include "features/esim/application/esim_providers.h"

#include "signed_in_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

const QString kProviderIccid = QStringLiteral("8988247000001234567");
// Repeats the digits of kProviderIccid, as do the bodies scripted in SetUp. Change them together,
// or the requested path no longer matches a scripted one.
const std::string kProviderDetailPath = "/api/me/esim/8988247000001234567";

class EsimProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server().on("GET", "/api/esim/catalog",
                    testing::ScriptedReply::json(200, R"({"data":[{"id":"p1"},{"id":"p2"}]})"));
        server().on("GET", "/api/me/esim",
                    testing::ScriptedReply::json(200, R"({"data":[{"iccid":"8988247000001234567"}]})"));
        server().on("GET", kProviderDetailPath,
                    testing::ScriptedReply::json(200, R"({"data":{"iccid":"8988247000001234567","state":"active"}})"));
        // The usage body has "latest" at its top level, while the other replies wrap their content
        // in "data".
        server().on("GET", kProviderDetailPath + "/usage",
                    testing::ScriptedReply::json(200, R"({"latest":{"usedMb":10}})"));
        server().on("GET", kProviderDetailPath + "/topups",
                    testing::ScriptedReply::json(200, R"({"data":[{"id":"t1"}]})"));
    }

    testing::LoopbackServer& server() { return app.backend.server; }

    // Compares whole paths, so a request for "/usage" or "/topups" is not counted as one for the
    // detail path they extend. The HTTP method is not compared.
    [[nodiscard]] int requests(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : app.serviceRequests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Declaration order matters: the client is built from the app, and the container from both.
    // Destruction runs in reverse, so the container goes first.
    testing::SignedInApp app;
    std::shared_ptr<EsimClient> client = std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock);
    ProviderContainer container{app.overrides({esimClientProvider.overrideWithValue(client)})};
};

TEST_F(EsimProvidersTest, SignedOutTheOwnedListIsEmptyWithoutARequest)
{
    // The watcher stays open across the sign-in, so the same container has to move from the
    // signed-out list to the fetched one.
    const auto watching = container.listen(myEsimsProvider, [](const auto&) {});
    EXPECT_TRUE(testing::wait(container.future(myEsimsProvider)).empty());
    // The scripted reply holds one eSIM, so the empty list above cannot have come from the server.
    EXPECT_TRUE(app.serviceRequests().empty());

    app.signIn();
    const auto mine = testing::wait(container.future(myEsimsProvider));
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine.front().iccid, kProviderIccid);
    // front() is the first request after signing in, because none had been sent before; "a1" is
    // the token a plain signIn() gives.
    EXPECT_EQ(app.serviceRequests().front().header("Authorization"), "Bearer a1");
}

// Unlike the owned list, which is empty when signed out, the providers keyed by ICCID throw, and
// the error surfaces when the future is waited on.
TEST_F(EsimProvidersTest, SignedOutTheFamiliesFailWithoutARequest)
{
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(esimDetailProvider(kProviderIccid)))),
                 SignedOutException);
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(esimUsageProvider(kProviderIccid)))),
                 SignedOutException);
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(esimTopupsProvider(kProviderIccid)))),
                 SignedOutException);
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(EsimProvidersTest, TwoWatchersShareOneRequestAndReleaseItTogether)
{
    app.signIn();
    auto first = container.listen(esimDetailProvider(kProviderIccid), [](const auto&) {});
    auto second = container.listen(esimDetailProvider(kProviderIccid), [](const auto&) {});
    EXPECT_EQ(testing::wait(container.future(esimDetailProvider(kProviderIccid))).state, QStringLiteral("active"));
    EXPECT_EQ(requests(kProviderDetailPath), 1);

    // With one of two watchers closed, read() must still have the value at once, without waiting
    // and without another request.
    first.close();
    EXPECT_EQ(container.read(esimDetailProvider(kProviderIccid)).value().iccid,
              kProviderIccid);  // the other still holds it
    EXPECT_EQ(requests(kProviderDetailPath), 1);
    second.close();
    // The release is checked after a turn of the event loop, not straight after close().
    QCoreApplication::processEvents();
    EXPECT_FALSE(container.exists(esimDetailProvider(kProviderIccid)));

    // The released state is gone, so a new watcher has to fetch again and the count goes from 1 to
    // 2.
    auto again = container.listen(esimDetailProvider(kProviderIccid), [](const auto&) {});
    static_cast<void>(testing::wait(container.future(esimDetailProvider(kProviderIccid))));
    EXPECT_EQ(requests(kProviderDetailPath), 2);
}

TEST_F(EsimProvidersTest, FamiliesAreKeyedByIccid)
{
    app.signIn();
    const QString other = QStringLiteral("1234567890");
    server().on("GET", "/api/me/esim/1234567890",
                testing::ScriptedReply::json(200, R"({"data":{"iccid":"1234567890"}})"));
    auto a = container.listen(esimDetailProvider(kProviderIccid), [](const auto&) {});
    auto b = container.listen(esimDetailProvider(other), [](const auto&) {});
    // The futures are awaited in the opposite order to the watchers, so a slot shared between the
    // two ICCIDs would show up as a wrong value.
    EXPECT_EQ(testing::wait(container.future(esimDetailProvider(other))).iccid, other);
    EXPECT_EQ(testing::wait(container.future(esimDetailProvider(kProviderIccid))).iccid, kProviderIccid);
    EXPECT_EQ(testing::wait(container.future(esimUsageProvider(kProviderIccid))).latest->usedMb, 10.0);
    EXPECT_EQ(testing::wait(container.future(esimTopupsProvider(kProviderIccid))).topups.size(), 1u);
}

TEST_F(EsimProvidersTest, AnUnauthorizedAnswerRefreshesOnceAndRepeats)
{
    // Signing in gives "a1", which the server is told below to refuse. The expected path is a 401,
    // one refresh that yields "a2", then the same GET again.
    app.signIn();
    server().on("POST", "/api/auth/refresh",
                testing::ScriptedReply::json(200, R"({"access_token":"a2","refresh_token":"r2"})"));
    // The first token has run out: the back end answers it 401, and the refreshed one as scripted.
    server().acceptOnlyBearer("a2", testing::ScriptedReply::json(401, R"({"status":401,"title":"expired"})"));
    server().on("GET", kProviderDetailPath,
                testing::ScriptedReply::json(200, R"({"data":{"iccid":"8988247000001234567"}})"));
    auto watching = container.listen(esimDetailProvider(kProviderIccid), [](const auto&) {});
    auto pending = container.future(esimDetailProvider(kProviderIccid));
    EXPECT_EQ(testing::wait(std::move(pending)).iccid, kProviderIccid);
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 1);
    const auto sent = app.serviceRequests();
    // The last request is the repeat, so it must carry the refreshed token.
    EXPECT_EQ(sent.back().header("Authorization"), "Bearer a2");
}

TEST_F(EsimProvidersTest, TheCatalogueIsFetchedOnceUntilInvalidated)
{
    // Needs no sign-in and no watcher: the value outlives the first wait, so the second is served
    // without a request.
    EXPECT_EQ(testing::wait(container.future(esimCatalogProvider)).plans.size(), 2u);
    EXPECT_EQ(testing::wait(container.future(esimCatalogProvider)).plans.size(), 2u);
    EXPECT_EQ(requests("/api/esim/catalog"), 1);
    EXPECT_FALSE(app.serviceRequests().front().header("Authorization").has_value());
    container.invalidate(esimCatalogProvider);
    static_cast<void>(testing::wait(container.future(esimCatalogProvider)));
    EXPECT_EQ(requests("/api/esim/catalog"), 2);
}

TEST_F(EsimProvidersTest, TheRepositoryRefusesWhileSignedOutAndUsesTheCurrentToken)
{
    server().on("POST", "/api/esim/orders", testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_1"}})"));
    const auto repository = container.read(esimRepositoryProvider);
    EXPECT_THROW(static_cast<void>(testing::wait(repository->createEsimOrder(QStringLiteral("c1")))),
                 EsimSignedOutError);
    EXPECT_TRUE(app.serviceRequests().empty());

    // A token other than the default shows that the order carries the session's own token.
    app.signIn(QStringLiteral("u1"), QStringLiteral("t9"));
    EXPECT_EQ(testing::wait(container.read(esimRepositoryProvider)->createEsimOrder(QStringLiteral("c1"))).checkoutUrl,
              QStringLiteral("cs_1"));
    const auto sent = app.serviceRequests();
    // Exactly one request means the refused order sent nothing, so front() is the accepted one.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().header("Authorization"), "Bearer t9");
    // The body is compared as text, so an added field or different spacing fails here.
    EXPECT_EQ(sent.front().body, R"({"plan_code":"c1"})");
}

TEST_F(EsimProvidersTest, TheDesktopIsAlwaysUnsupported)
{
    const CompatibilityResult result = testing::wait(container.future(esimCompatibilityProvider));
    EXPECT_FALSE(result.supported);
    EXPECT_FALSE(result.canInstallInApp);
    EXPECT_EQ(result.platform, QStringLiteral("macOS"));
    EXPECT_EQ(container.read(esimRailTabProvider.provider()), EsimRailTab::mine);
    EXPECT_FALSE(container.read(unsupportedEsimInstallNoticeShownProvider.provider()));
}

TEST(EsimIccidTest, AcceptsOnlyTenToTwentyTwoDigits)
{
    struct Case {
        const char* iccid;
        bool valid;
    };
    // Lengths 10 and 22 pass, 9 and 23 fail. The trailing newline catches a pattern ending in "$",
    // which can match before it, and the full-width digits catch a test that accepts any Unicode
    // digit.
    const Case cases[] = {
        {"8988247000001234567", true},
        {"1234567890", true},
        {"1234567890123456789012", true},
        {"123456789", false},
        {"12345678901234567890123", false},
        {"12345 67890", false},
        {"12345678a0", false},
        {"1234567890\n", false},
        {" 1234567890", false},
        {"", false},
        {"１２３４５６７８９０", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidIccid(QString::fromUtf8(c.iccid)), c.valid) << c.iccid;
}

}  // namespace
}  // namespace korvel
