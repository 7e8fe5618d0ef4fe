/*
 * Walks through the app as a user would, by clicks, keys and routes, with a loopback server behind
 * it, and follows the eSIM pages over tabs, purchase, install and changes of account. Each test
 * builds the app first, scripts the replies and signs in where needed, then builds the kit,
 * because the kit starts loading from that server. Steps that depend on a reply or a closing
 * dialog wait for a condition, while locations are often read straight after the click. The tests
 * on sign-out and change of account also script new replies before the change, so that data of the
 * first account can only come from something the app kept.
 */
#include "router/router.h"

#include "esim_screens.h"
#include "kit/app/journey_kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvel {
namespace {

// One plan for each of three regions. Europe leads to fr-5 alone, and Fiji is the row that has to
// vanish when "japan" is typed. The labels agree with the figures: 5120 MB is 5 GB, and 1200 cents
// is $12.00.
constexpr char kJourneyCatalogue[] = R"({"plans":[
  {"id":"fr-5","plan_code":"FR5","name":"France 5 GB","countries":["FR"],"group_name":"Europe","data_mb":5120,
   "data_label":"5 GB","validity_days":30,"amount_cents":1200,"price_display":"$12.00"},
  {"id":"fj-1","plan_code":"FJ1","name":"Fiji 1 GB","countries":["FJ"],"group_name":"Oceania","data_mb":1024,
   "data_label":"1 GB","validity_days":7,"amount_cents":500,"price_display":"$5.00"},
  {"id":"jp-3","plan_code":"JP3","name":"Japan 3 GB","countries":["JP"],"group_name":"Asia","data_mb":3072,
   "data_label":"3 GB","validity_days":7,"amount_cents":900,"price_display":"$9.00"}]})";
// The pending state matters: it shows as PENDING on the eSIM page, and the action there then leads
// to the install screen.
constexpr char kJourneyEsim[] = R"({"iccid":"8988247000001234567","state":"pending","country":"JP",
  "planName":"Japan 7 Days 3GB","dataLabel":"3 GB","lpa":"LPA:1$smdp.example$CODE-1"})";
// Must be the iccid of the JSON above. The routes and item names in the tests spell the same
// digits out again.
const std::string kJourneyIccid = "8988247000001234567";
const std::string kJourneyEsimPath = "/api/me/esim/" + kJourneyIccid;

// The catalogue and one owned eSIM with its usage and top-ups, for a user signed in as u1.
void serveOneOwnedEsim(testing::SignedInApp& app)
{
    // The replies are put in place before the sign-in, so that nothing the session sets off meets
    // a path without one.
    testing::EsimScreens::serveOwnedEsim(app.backend.server, kJourneyCatalogue, kJourneyEsim, kJourneyIccid);
    testing::EsimScreens::serveFlags(app.backend.server);
    app.signIn();
}

// The client and the flag host both point at the loopback server, so eSIM data and flags are
// fetched from there. The kit goes on using the app after this returns, so tests declare the app
// before the kit and it is destroyed after it.
std::vector<Override> esimOverrides(testing::SignedInApp& app)
{
    return app.overrides({
        esimClientProvider.overrideWithValue(std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
        esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
        urlLauncherProvider.overrideWithValue(std::make_shared<testing::RecordingLauncher>()),
    });
}

// The one-time notice left open while the user goes to another tab and back is the one that shows
// again: one dialog, however often the tab comes back, and closing it ends the notice.
TEST(EsimJourneyTest, TheNoticeLeftOpenOnAnotherTabIsTheOneThatShowsAgain)
{
    // Nobody signs in and no eSIM is served: the notice does not depend on either.
    testing::SignedInApp app;
    testing::JourneyKit kit(esimOverrides(app));
    kit.click(kit.find("tabBar.tab1"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }));
    QQuickItem* page = kit.page();
    ASSERT_TRUE(page);
    // find() gives one item and so cannot tell one dialog from two. This counts the popups of that
    // name under the page, and the type check leaves out other objects that share the name.
    const auto notices = [&] {
        const QList<QObject*> named = page->findChildren<QObject*>(QStringLiteral("esim.unsupportedNotice"));
        return std::count_if(named.begin(), named.end(), [](QObject* o) { return o->inherits("QQuickPopup"); });
    };
    ASSERT_EQ(notices(), 1);
    // Three trips, each settled on both sides, so that a second dialog opened late by a return
    // would be in the count.
    for (int round = 0; round < 3; ++round) {
        kit.router().goBranch(0);
        kit.settle();
        kit.router().goBranch(1);
        kit.settle();
    }
    EXPECT_EQ(notices(), 1);
    kit.click(kit.find("confirmDialog.confirm"));
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") == nullptr; }));
    // Not being found is not enough: the popup objects themselves must go too, which may take a
    // little longer than the closing.
    EXPECT_TRUE(kit.waitFor([&] { return notices() == 0; }));
}

// The arrows moving along the window's tabs show the eSIM tab in passing, the keyboard still on the
// tabs: its notice waits, so that it does not take the keyboard from the tabs, and opens as the user
// goes into the page.
TEST(EsimJourneyTest, TheNoticeWaitsWhileTheArrowsPassOverTheTab)
{
    testing::SignedInApp app;
    serveOneOwnedEsim(app);
    testing::JourneyKit kit(esimOverrides(app));
    // Starts with the keyboard on the tab bar. The arrows then change the branch while the focus
    // stays on the tabs.
    kit.find("tabBar.tab0")->forceActiveFocus(Qt::TabFocusReason);
    kit.press(Qt::Key_Right);
    ASSERT_EQ(kit.router().currentBranch(), 1);
    EXPECT_EQ(kit.focusedItem(), kit.find("tabBar.tab1"));
    // The tab's page is already the current one here, so it is the focus, and not the page being
    // shown, that holds the notice back.
    EXPECT_EQ(kit.find("esim.unsupportedNotice"), nullptr);
    kit.press(Qt::Key_Right);
    ASSERT_EQ(kit.router().currentBranch(), 2);
    // Comes back to the eSIM tab from the other side, so passing over it a second time must not
    // open the notice either.
    kit.press(Qt::Key_Left);
    EXPECT_EQ(kit.find("esim.unsupportedNotice"), nullptr);
    // Tab moves the focus from the tab bar into the page, which is what the notice was waiting
    // for.
    kit.press(Qt::Key_Tab);
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }))
        << "it opens as the keyboard goes into the page";
}

// A signed-in user browses Europe, opens a plan and buys it (which on the desktop ends in the
// launch failure), then opens their eSIM and its install screen.
TEST(EsimJourneyTest, ASignedInUserBuysAPlanThenInstallsTheirEsim)
{
    testing::SignedInApp app;
    // The order itself succeeds, so the failure seen later comes from opening the payment page and
    // not from the server.
    app.backend.server.on(
        "POST", "/api/esim/orders",
        testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"));
    serveOneOwnedEsim(app);
    testing::JourneyKit kit(esimOverrides(app));
    ASSERT_TRUE(kit.router().shellVisible());

    kit.click(kit.find("tabBar.tab1"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }));
    kit.click(kit.find("confirmDialog.confirm"));
    // The dialog must be gone before the next click, which is meant for the page underneath it.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") == nullptr; }));

    kit.click(kit.find("esim.tab.market"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/region/europe") != nullptr; }));

    // A country typed whole into the search: every key stays in the field while the rows narrow.
    kit.click(kit.find("esim.mode.countries"));
    // Fiji has to be there before the search, or its absence afterwards would prove nothing.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/country/FJ") != nullptr; }));
    // The pointer is kept while the rows below are filtered, so the search field must stay the
    // same item throughout.
    QQuickItem* search = kit.find("esim.search");
    kit.click(search);
    kit.type(QStringLiteral("japan"));
    EXPECT_EQ(kit.shownText(search), QStringLiteral("japan"));
    // If the field lost the keyboard while the list narrowed, the rest of the word would go
    // elsewhere.
    EXPECT_TRUE(search->isAncestorOf(kit.focusedItem()));
    // Waits for Fiji to leave before looking for Japan, because Japan is also in the unfiltered
    // list and alone would show no filtering.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/country/FJ") == nullptr; }));
    EXPECT_NE(kit.find("esim.browse./esim/country/JP"), nullptr);
    // Clears the filter before going back to the regions, so that "japan" cannot hide Europe
    // there.
    kit.click(kit.find("searchField.clear"));
    EXPECT_EQ(kit.shownText(search), QString());
    kit.click(kit.find("esim.mode.regions"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/region/europe") != nullptr; }));
    kit.click(kit.find("esim.browse./esim/region/europe"));
    // fr-5 is listed here because its group_name is Europe.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimScope.plan.fr-5") != nullptr; }));
    kit.click(kit.find("esimScope.plan.fr-5"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/fr-5"));

    kit.click(kit.find("esimDetail.buy"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimCheckout.continue") != nullptr; }));
    kit.click(kit.find("esimCheckout.continue"));
    // The failure item may be there while still hidden, so the wait asks for it to be visible as
    // well as present.
    ASSERT_TRUE(kit.waitFor([&] {
        const QQuickItem* failure = kit.find("esimCheckout.failure");
        return failure && failure->isVisible();
    }));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Couldn't open the payment page. Please try again.")));
    kit.click(kit.find("esimCheckout.close"));
    // The checkout lies over the plan page, so it has to be gone before that page's back button is
    // clicked.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimCheckout") == nullptr; }));

    // Two steps back, from the plan to the region and from there to the first page of the tab.
    kit.click(kit.find("esimDetail.back"));
    kit.click(kit.find("esimScope.back"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
    kit.click(kit.find("esim.tab.mine"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.owned.8988247000001234567") != nullptr; }));
    kit.click(kit.find("esim.owned.8988247000001234567"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("PENDING")); }));
    kit.click(kit.find("esimLive.action"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567/install"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    // The address in the owned eSIM's reply has come through to the install screen unchanged.
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("LPA:1$smdp.example$CODE-1")));
}

// A signed-in user opens their eSIM and its install screen, then someone else signs in: neither
// screen shows anything of the first account, each shows why. A sign-out closes both.
TEST(EsimJourneyTest, NothingOfOneAccountStaysOnTheEsimScreensAfterItLeaves)
{
    const char* const changes[] = {"sign-out", "another account"};
    // A new app and kit for each change, so that the second round does not start from the session
    // the first one left.
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        const bool signOut = std::string_view(change) == "sign-out";
        testing::SignedInApp app;
        serveOneOwnedEsim(app);
        testing::JourneyKit kit(esimOverrides(app));
        kit.open(QStringLiteral("/esim/owned/8988247000001234567"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("PENDING")); }));
        kit.click(kit.find("esimLive.action"));
        // The address must have been on screen, otherwise its absence later would say nothing.
        ASSERT_TRUE(
            kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("LPA:1$smdp.example$CODE-1")); }));

        if (signOut) {
            testing::wait(app.session->signOut());
        } else {
            // Replaced before u2 signs in, because the new session loads the eSIM again at once
            // and would otherwise still get the first account's reply.
            app.backend.server.on("GET", kJourneyEsimPath, testing::ScriptedReply::json(404, R"({"status":404})"));
            app.signIn(QStringLiteral("u2"), QStringLiteral("a2"));
        }
        const QString notice =
            QStringLiteral("We could not find that eSIM in your account. Check the link and try again.");
        // The two changes end differently: a sign-out closes the pages and leaves /esim, while
        // another account stays on the install screen and reads why it is empty.
        ASSERT_TRUE(kit.waitFor([&] {
            return signOut ? kit.router().location() == QStringLiteral("/esim") : kit.visibleTexts().contains(notice);
        }));
        // Lets pending updates run, so that old data drawn again late would be caught below.
        kit.settle();
        if (!signOut) {
            EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567/install"));
        }
        for (const char* secret : {"LPA:1$smdp.example$CODE-1", "Install Japan eSIM", "JP"})
            EXPECT_FALSE(kit.visibleTexts().contains(QString::fromUtf8(secret))) << secret;
        if (signOut) {
            // One page on the stack is the tab's first page alone; the detail and install pages
            // above it were both closed.
            EXPECT_EQ(kit.router().branchStack(int(ShellBranch::Esim)).size(), 1);
            EXPECT_EQ(kit.find("esimInstall.qr"), nullptr) << "the install screen is gone";
            // The rest goes back from the install screen, which no longer exists after a sign-out.
            continue;
        }
        // Here the screen is still open, so the QR item exists and only has to be hidden.
        EXPECT_FALSE(kit.find("esimInstall.qr")->isVisible());

        // Uncovers the eSIM page that was open underneath. It was loaded for the first account too
        // and must have been emptied as well.
        kit.click(kit.find("esimInstall.back"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(notice); }));
        for (const char* secret : {"PENDING", "Japan", "Japan 7 Days 3GB"})
            EXPECT_FALSE(kit.visibleTexts().contains(QString::fromUtf8(secret))) << secret;
    }
}

// The paths of the requests received since `from` that name `id`.
std::vector<std::string> requestsNaming(const testing::LoopbackServer& server, std::size_t from, const std::string& id)
{
    std::vector<std::string> naming;
    // A copy taken once, so requests that arrive during the loop do not change what it walks over.
    const auto received = server.received();
    for (std::size_t i = from; i < received.size(); ++i)
        if (received[i].path.find(id) != std::string::npos || received[i].query.find(id) != std::string::npos)
            naming.push_back(received[i].method + " " + received[i].path);
    return naming;
}

// One account opens its eSIM and the settings, signs out and browses as a guest; another signs in
// and opens each tab: every tab shows its first page, and nothing the second account does asks
// for the first one's eSIM.
TEST(SignOutJourneyTest, ASignOutClosesTheSignedInPagesAndTheNextAccountStartsAfresh)
{
    // The clipboard is shared by the whole process, and the sign-in below pastes from it. Text
    // left there by another test must not be what it finds.
    QGuiApplication::clipboard()->clear();
    testing::SignedInApp app;
    app.backend.server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    // The session that the link opens belongs to u2, which tells it apart from the first account.
    app.backend.server.on("POST", "/api/auth/verify-link",
                          testing::ScriptedReply::json(200,
                                                       R"({"data":{"access_token":"A2","refresh_token":"R2",)"
                                                       R"("user":{"id":"u2","email":"new.user@example.com"}}})"));
    app.backend.server.on("POST", "/api/auth/logout", testing::ScriptedReply::json(200, "{}"));
    serveOneOwnedEsim(app);
    testing::JourneyKit kit(esimOverrides(app));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/home"); }));

    kit.click(kit.find("tabBar.tab1"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }));
    kit.click(kit.find("confirmDialog.confirm"));
    kit.click(kit.find("esim.tab.mine"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.owned.8988247000001234567") != nullptr; }));
    kit.click(kit.find("esim.owned.8988247000001234567"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("PENDING")); }));
    // A QPointer turns null when its object is destroyed, which is how the check after the
    // sign-out learns that the page is gone.
    const QPointer<QObject> detail = kit.viewModel();
    // A null pointer here would make that later check pass without showing anything.
    ASSERT_TRUE(detail);

    // Leaves the eSIM page open in its own tab, so the sign-out has to close pages in a tab that
    // is not on screen.
    kit.click(kit.find("tabBar.tab3"));
    kit.click(kit.scrolledTo(kit.find("more.settings")));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/settings"));
    kit.click(kit.scrolledTo(kit.find("settings.signOut")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/onboard/welcome"); }));
    // The pages may be destroyed a little after the location changes, so the event loop gets time
    // before the pointer is read.
    kit.settle();
    EXPECT_FALSE(detail) << "the eSIM page went with its view model";
    // At most one and not exactly one, since the stack of a tab nobody opened may be empty.
    for (int branch = 0; branch < kShellBranchCount; ++branch)
        EXPECT_LE(kit.router().branchStack(branch).size(), 1) << "branch " << branch;

    // The guest screens, as at first start.
    ASSERT_TRUE(kit.find("welcome.back")->isVisible());
    // Alt+Left goes back. Settings lay between More and the welcome page, so landing on /more
    // shows that it was closed and not just covered.
    kit.press(Qt::Key_Left, Qt::AltModifier);
    ASSERT_EQ(kit.router().location(), QStringLiteral("/more"));
    EXPECT_TRUE(kit.router().shellVisible());
    kit.click(kit.scrolledTo(kit.find("more.network")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/network"));
    kit.press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(kit.router().location(), QStringLiteral("/more"));
    kit.click(kit.find("tabBar.tab0"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/home"));
    kit.click(kit.find("tabBar.tab1"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
    // The catalogue loads for a guest too, so browsing needs no session.
    kit.click(kit.find("esim.tab.market"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/region/europe") != nullptr; }));

    // The second account has no eSIM, and the first one's is not theirs.
    app.backend.server.on("GET", "/api/me/esim", testing::ScriptedReply::json(200, R"({"data":[]})"));
    // Replaces the first account's replies for the eSIM, its usage and its top-ups. If the app
    // still asked for one, it would now get a 404 and could show "eSIM not found", which is looked
    // for at the end.
    for (const std::string suffix : {"", "/usage", "/topups"})
        app.backend.server.on("GET", kJourneyEsimPath + suffix, testing::ScriptedReply::json(404, R"({"status":404})"));
    // Marks where the count of requests begins. What the guest screens asked for lies before it,
    // and the second sign-in with all that follows lies after it.
    const std::size_t signedOut = app.backend.server.received().size();
    // For a guest this tab leads to the welcome page. Once signed in, the same tab opens
    // /affiliate, as the table below expects.
    kit.click(kit.find("tabBar.tab2"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome"));
    kit.click(kit.find("welcome.email"));
    kit.type(QStringLiteral("new.user@example.com"));
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("welcome.sentCard") != nullptr; }));
    // Built from the address of the app's own backend, so that the pasted link is one of its own
    // sign-in links.
    QUrl link = app.backend.client.baseUrl();
    link.setPath(QStringLiteral("/login/verify"));
    link.setQuery(QStringLiteral("token=t-2"));
    QGuiApplication::clipboard()->setText(link.toString());
    kit.click(kit.find("welcome.sentPaste"));
    // Waits for the session and the location together, because the session may be ready before the
    // app has moved on.
    ASSERT_TRUE(kit.waitFor([&] {
        return app.session->isSignedIn() && kit.router().location() == QStringLiteral("/home");
    })) << kit.router().location().toStdString();
    EXPECT_EQ(app.session->bundle()->userId(), QStringLiteral("u2"));

    // Each tab with the first page it must show. A page kept from the first account would give a
    // longer location, such as /settings for tab3.
    const struct {
        const char* tab;
        const char* location;
    } tabs[] = {
        {"tabBar.tab1", "/esim"}, {"tabBar.tab3", "/more"}, {"tabBar.tab2", "/affiliate"}, {"tabBar.tab0", "/home"}};
    for (const auto& tab : tabs) {
        kit.click(kit.find(QString::fromLatin1(tab.tab)));
        EXPECT_EQ(kit.router().location(), QLatin1String(tab.location)) << tab.tab;
        // Gives each tab time to send its requests before the next one is opened.
        kit.settle();
    }
    kit.click(kit.find("tabBar.tab1"));
    kit.click(kit.find("esim.tab.mine"));
    // The condition never holds, so this simply runs the event loop for 500 ms, and late requests
    // or notices arrive before the two checks below. The false result is expected and dropped.
    static_cast<void>(kit.waitFor([] { return false; }, 500));
    EXPECT_FALSE(kit.visibleTexts().contains(QStringLiteral("eSIM not found")));
    // Compared with an empty list and not by its size, so that a failure prints the requests that
    // were made.
    EXPECT_EQ(requestsNaming(app.backend.server, signedOut, kJourneyIccid), std::vector<std::string>{});
    // Takes the sign-in link out of the shared clipboard, so that a later test does not find it.
    QGuiApplication::clipboard()->clear();
}

}  // namespace
}  // namespace korvel
