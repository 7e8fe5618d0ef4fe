/*
 * Drives an eSIM purchase from the click to its final state against a scripted back end and a fake
 * payment sheet. For a signed-in user the launcher posts an order, applies the publishable key
 * from the answer through the Stripe initializer and presents the sheet with the session secret.
 * The tests read the result from the launcher's state and from what the server and the sheet
 * recorded, so sign-in and the scripted reply have to be in place before a purchase starts. The
 * desktop test leaves the payment sheet provider as it is, and the last test uses the initializer
 * without a launcher.
 */
#include "api/service_client_providers.h"
#include "features/billing/data/korvel_stripe_initializer.h"
#include "features/esim/application/esim_checkout_launcher.h"
#include "features/esim/application/esim_providers.h"
#include "uncaught_errors.h"

#include "fake_payment_sheet.h"
#include "signed_in_app.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using Reason = EsimCheckoutLaunchReason;
using testing::FakePaymentSheet;

// The session starts signed out, so a test that wants an order sent calls app.signIn() first.
// Unless a test scripts another answer, the order succeeds with the reply from SetUp.
class EsimCheckoutLauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        answerOrder(
            testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_test_1","publishable_key":"pk_1"}})"));
        launcher = container.read(esimCheckoutLauncherProvider);
        // The subscription keeps the provider, and with it the launcher's state, alive between
        // calls; without a watcher the container lets the launcher go, as the release test below
        // shows.
        watching = container.listen(esimCheckoutLauncherProvider, [](const auto&) {});
    }

    // A later call for the same route takes the place of the earlier reply, which is how a test
    // changes the answer between two purchases.
    void answerOrder(testing::ScriptedReply reply)
    {
        app.backend.server.on("POST", "/api/esim/orders", std::move(reply));
    }

    // Runs the purchase to its end before reading the state, so it can't be used to see the
    // creating state; tests that need that call buyNew themselves and keep the task.
    [[nodiscard]] EsimCheckoutLaunchState buy(const QString& code = QStringLiteral("plan-1"))
    {
        testing::wait(launcher->buyNew(code));
        return launcher->state();
    }

    // Counts by exact path, so a top-up, which posts under /api/me/esim, is not counted.
    [[nodiscard]] int orders() const
    {
        int count = 0;
        for (const auto& request : app.serviceRequests())
            count += request.path == "/api/esim/orders" ? 1 : 0;
        return count;
    }

    // The order of these members matters: the client and the container are built from app, and the
    // container's overrides from the client, sheet and stripe. Destruction runs the other way, so
    // the subscription and launcher go before the container, and app goes last.
    testing::SignedInApp app;
    std::shared_ptr<EsimClient> client = std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock);
    std::shared_ptr<FakePaymentSheet> sheet = std::make_shared<FakePaymentSheet>();
    std::shared_ptr<KorvelStripeInitializer> stripe = std::make_shared<KorvelStripeInitializer>();
    ProviderContainer container{app.overrides({
        esimClientProvider.overrideWithValue(client),
        paymentSheetProvider.overrideWithValue(sheet),
        stripeInitializerProvider.overrideWithValue(stripe),
    })};
    std::shared_ptr<EsimCheckoutLauncher> launcher;
    ProviderSubscription watching;
};

TEST_F(EsimCheckoutLauncherTest, SignedOutEndsWithoutARequest)
{
    // The scripted order would succeed, so this result can only come from the session check, which
    // runs before a request is made.
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::signedOut}});
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(EsimCheckoutLauncherTest, EachFailureStatusHasItsReason)
{
    struct Case {
        testing::ScriptedReply reply;
        Reason reason;
    };
    const auto problem = [](int status) {
        return testing::ScriptedReply::json(status, R"({"status":)" + std::to_string(status) + R"(,"title":"x"})");
    };
    const Case cases[] = {
        {problem(404), Reason::planUnavailable},
        {problem(422), Reason::notPriced},
        {problem(503), Reason::gatewayUnavailable},
        {problem(400), Reason::unknown},
        {problem(409), Reason::unknown},
        {problem(500), Reason::unknown},
        {testing::ScriptedReply::json(502, "<html>bad gateway</html>"), Reason::unknown},
        {testing::ScriptedReply::json(200, "{"), Reason::transport},
        {testing::ScriptedReply::json(200, R"({"data":{"checkout_url":""}})"), Reason::launchFailed},
    };
    app.signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        answerOrder(c.reply);
        // Several neighbouring cases expect unknown, so without a return to idle a purchase that
        // did nothing would still pass on the state left by the case before.
        launcher->reset();
        EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{c.reason}});
    }
    EXPECT_TRUE(sheet->keys.isEmpty()) << "no session, no key";
    EXPECT_EQ(sheet->presented, 0);
}

TEST_F(EsimCheckoutLauncherTest, ANetworkFailureIsATransportFailure)
{
    app.signIn();
    testing::ScriptedReply silent = testing::ScriptedReply::json(200, "{}");
    // The server takes the request but keeps back even the head of its answer, so only the clock
    // can end the wait.
    silent.holdHead = true;
    answerOrder(silent);
    auto running = launcher->buyNew(QStringLiteral("plan-1"));
    // The clock moves only once the request has arrived; moved earlier, the 46 seconds could pass
    // before the request's own time limit had begun to run.
    ASSERT_TRUE(app.backend.server.waitForRequests(1));
    app.backend.clock.advance(std::chrono::seconds(46));
    testing::wait(std::move(running));
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::transport}});
}

TEST_F(EsimCheckoutLauncherTest, ASecondClickWhileCreatingStartsNothing)
{
    app.signIn();
    testing::ScriptedReply slow = testing::ScriptedReply::json(404, R"({"status":404})");
    slow.holdHead = true;
    answerOrder(slow);
    auto first = launcher->buyNew(QStringLiteral("plan-1"));
    // The task runs up to its first wait inside the call, so the creating state is already set
    // when buyNew returns.
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchCreating{}});
    // The second call has to finish at once although the first order is still held; had it sent
    // its own order, it would wait on the held server too.
    testing::wait(launcher->buyNew(QStringLiteral("plan-1")));
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchCreating{}});
    ASSERT_TRUE(app.backend.server.waitForRequests(1));
    // Ends the first purchase by timeout, as its 404 is never delivered. Only then is the count
    // final: 1, where a second click that got through would make it 2.
    app.backend.clock.advance(std::chrono::seconds(46));
    testing::wait(std::move(first));
    EXPECT_EQ(orders(), 1);
}

TEST_F(EsimCheckoutLauncherTest, TheSheetsOutcomeDecidesTheEnd)
{
    using Outcome = FakePaymentSheet::Outcome;
    struct Case {
        Outcome outcome;
        EsimCheckoutLaunchState state;
    };
    // Closing the sheet without paying is no failure and goes back to idle, while a refused
    // payment and an unexpected error from the sheet share one reason.
    const Case cases[] = {
        {Outcome::cancelled, EsimCheckoutLaunchIdle{}},
        {Outcome::failed, EsimCheckoutLaunchFailure{Reason::launchFailed}},
        {Outcome::otherError, EsimCheckoutLaunchFailure{Reason::launchFailed}},
        {Outcome::paid, EsimCheckoutLaunchRedirected{}},
    };
    app.signIn();
    for (const Case& c : cases) {
        sheet->outcome = c.outcome;
        launcher->reset();
        EXPECT_EQ(buy(), c.state) << static_cast<int>(c.outcome);
    }
    // The sheet keeps the parameters of its latest presentation. The order's checkout_url value is
    // handed over as the payment intent's client secret, not opened as an address.
    ASSERT_TRUE(sheet->params.has_value());
    EXPECT_FALSE(sheet->params->customFlow);
    EXPECT_EQ(sheet->params->paymentIntentClientSecret, QStringLiteral("cs_test_1"));
    EXPECT_EQ(sheet->params->merchantDisplayName, QStringLiteral("Korvel"));
    EXPECT_EQ(sheet->params->style, PaymentSheetStyle::system);
    EXPECT_TRUE(sheet->params->allowsDelayedPaymentMethods);
    // Four purchases each answer with pk_1, but the key and the settings reach the sheet only with
    // the first.
    EXPECT_EQ(sheet->keys, QStringList{QStringLiteral("pk_1")}) << "the same key is applied once";
    EXPECT_EQ(sheet->settingsApplied, 1);
}

TEST_F(EsimCheckoutLauncherTest, APaymentReloadsTheOwnedEsims)
{
    app.signIn();
    app.backend.server.on("GET", "/api/me/esim", testing::ScriptedReply::json(200, R"({"data":[]})"));
    // The list needs a watcher of its own, held until the end of the test, so that it is still in
    // use when the payment makes it stale.
    const auto mine = container.listen(myEsimsProvider, [](const auto&) {});
    static_cast<void>(testing::wait(container.future(myEsimsProvider)));
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchRedirected{}});
    static_cast<void>(testing::wait(container.future(myEsimsProvider)));
    int lists = 0;
    for (const auto& request : app.serviceRequests())
        lists += request.path == "/api/me/esim" ? 1 : 0;
    // One request is the first load and the other the reload after payment; 1 would mean that the
    // purchase left the old list standing.
    EXPECT_EQ(lists, 2);
}

TEST_F(EsimCheckoutLauncherTest, AKeyFromAnEarlierCheckoutServesALaterOneWithout)
{
    app.signIn();
    answerOrder(testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_2"}})"));
    // With no key in the answer and none applied before, the purchase stops after the order and
    // before the sheet, so presented stays 0.
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::gatewayUnavailable}});
    EXPECT_EQ(sheet->presented, 0);

    // The key is also accepted under the spelling publishableKey. No reset comes between these
    // purchases, so a new one may start from a failed or a finished state.
    answerOrder(testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_3","publishableKey":"pk_9"}})"));
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchRedirected{}});
    answerOrder(testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_4"}})"));
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchRedirected{}});
    EXPECT_EQ(stripe->appliedKey(), QStringLiteral("pk_9"));
    // Of the three orders only cs_3 and cs_4 reach the sheet, the latter with pk_9 kept from the
    // one before.
    EXPECT_EQ(sheet->presented, 2);
}

TEST_F(EsimCheckoutLauncherTest, AnUnexpectedErrorEndsInTheUnknownReason)
{
    // Without sign-in the top-up would end as signedOut and never reach the client's check of the
    // ICCID.
    app.signIn();
    // The client refuses a malformed ICCID with an error no other step raises.
    testing::wait(launcher->topup(QStringLiteral("not-an-iccid"), QStringLiteral("t1")));
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::unknown}});
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(EsimCheckoutLauncherTest, TopUpsPostToTheEsim)
{
    app.signIn();
    app.backend.server.on("POST", "/api/me/esim/1234567890/topups",
                          testing::ScriptedReply::json(422, R"({"status":422})"));
    // The ICCID goes into the path and the plan code into the body; a 422 is read as notPriced,
    // just as it is for a new order.
    testing::wait(launcher->topup(QStringLiteral("1234567890"), QStringLiteral("t1")));
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::notPriced}});
    const auto sent = app.serviceRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().body, R"({"plan_code":"t1"})");
}

TEST_F(EsimCheckoutLauncherTest, AnUnauthorizedOrderRefreshesAndRepeatsWithTheNewToken)
{
    app.signIn();
    app.backend.server.on("POST", "/api/auth/refresh",
                          testing::ScriptedReply::json(200, R"({"access_token":"a2","refresh_token":"r2"})"));
    // The first token has run out: the back end answers it 401, and the refreshed one as scripted.
    app.backend.server.acceptOnlyBearer("a2", testing::ScriptedReply::json(401, R"({"status":401})"));
    answerOrder(testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_5","publishable_key":"pk_1"}})"));
    testing::wait(launcher->buyNew(QStringLiteral("plan-1")));
    EXPECT_EQ(launcher->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchRedirected{}});
    const auto sent = app.serviceRequests();
    // The refused order and its repeat make 2; the refresh between them is not among the service
    // requests.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back().header("Authorization"), "Bearer a2");
}

TEST_F(EsimCheckoutLauncherTest, ReleasedWithItsLastWatcherSoTheNextSheetStartsIdle)
{
    app.signIn();
    answerOrder(testing::ScriptedReply::json(404, R"({"status":404})"));
    EXPECT_EQ(buy(), EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{Reason::planUnavailable}});
    // This drops the test's own pointer, unlike launcher->reset(), which returns a live launcher
    // to idle. Both the pointer and the watcher have to go, and the release itself happens when
    // events are next processed.
    launcher.reset();
    watching.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(container.exists(esimCheckoutLauncherProvider));
    EXPECT_EQ(container.read(esimCheckoutLauncherProvider)->state(), EsimCheckoutLaunchState{EsimCheckoutLaunchIdle{}});
}

TEST(DesktopCheckoutTest, EveryPurchaseEndsInTheLaunchFailureWithoutCreatingAnOrder)
{
    testing::SignedInApp app;
    // Both routes would answer with a usable session and key, so a launch failure here can't be
    // blamed on the back end.
    app.backend.server.on(
        "POST", "/api/esim/orders",
        testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_1","publishable_key":"pk_live"}})"));
    app.backend.server.on(
        "POST", "/api/me/esim/8988247000001234567/topups",
        testing::ScriptedReply::json(200, R"({"data":{"checkout_url":"cs_2","publishable_key":"pk_live"}})"));
    auto client = std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock);
    auto stripe = std::make_shared<KorvelStripeInitializer>();
    ProviderContainer container{app.overrides({
        esimClientProvider.overrideWithValue(client),
        stripeInitializerProvider.overrideWithValue(stripe),
    })};
    int uncaught = 0;
    // The handler is global and holds a reference to a local count, so it is taken off again
    // before the test ends, after pending events have had their chance to report an error.
    setUncaughtErrorHandler([&uncaught](std::exception_ptr) { ++uncaught; });
    app.signIn();
    const auto launcher = container.read(esimCheckoutLauncherProvider);
    const auto watching = container.listen(esimCheckoutLauncherProvider, [](const auto&) {});
    const std::function<QCoro::Task<>()> purchases[] = {
        [&] { return launcher->buyNew(QStringLiteral("plan-1")); },
        [&] { return launcher->topup(QStringLiteral("8988247000001234567"), QStringLiteral("TP1")); },
        // "Try again" returns to idle, and the next click starts over.
        [&] {
            launcher->reset();
            return launcher->buyNew(QStringLiteral("plan-1"));
        },
    };
    for (const auto& purchase : purchases) {
        testing::wait(purchase());
        EXPECT_EQ(launcher->state(),
                  EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::launchFailed}});
    }
    QCoreApplication::processEvents();
    setUncaughtErrorHandler({});
    for (const testing::ReceivedRequest& request : app.serviceRequests())
        EXPECT_NE(request.method, "POST") << request.path;
    EXPECT_FALSE(stripe->configured());
    EXPECT_EQ(uncaught, 0);

    // Signed out, the same click gives signedOut instead of launchFailed, which shows that the
    // session is checked ahead of the payment sheet.
    testing::wait(app.session->signOut());
    testing::wait(launcher->buyNew(QStringLiteral("plan-1")));
    EXPECT_EQ(launcher->state(),
              EsimCheckoutLaunchState{EsimCheckoutLaunchFailure{EsimCheckoutLaunchReason::signedOut}});
}

// applyKey answers whether a key is in force, not whether it changed one: no key gives false at
// first, but true once pk_a is set. Only a key that differs from the current one reaches the
// sheet, so four successful calls leave two keys and two applied settings.
TEST(StripeInitializerTest, StartsUnconfiguredAndAppliesEachKeyOnce)
{
    KorvelStripeInitializer stripe;
    auto sheet = std::make_shared<FakePaymentSheet>();
    EXPECT_FALSE(stripe.init());
    EXPECT_FALSE(stripe.applyKey(sheet, std::nullopt));
    EXPECT_FALSE(stripe.applyKey(sheet, QString()));
    EXPECT_TRUE(stripe.applyKey(sheet, QStringLiteral("pk_a")));
    EXPECT_TRUE(stripe.applyKey(sheet, QStringLiteral("pk_a")));
    EXPECT_TRUE(stripe.applyKey(sheet, std::nullopt));
    EXPECT_TRUE(stripe.applyKey(sheet, QStringLiteral("pk_b")));
    EXPECT_TRUE(stripe.init());
    EXPECT_EQ(sheet->keys, (QStringList{QStringLiteral("pk_a"), QStringLiteral("pk_b")}));
    EXPECT_EQ(sheet->settingsApplied, 2);
}

}  // namespace
}  // namespace korvel
