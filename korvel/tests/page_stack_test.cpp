/*
 * Drives the app through its router against a scripted back end and checks what becomes of pages
 * that are covered, shown again, switched away from or closed. The journeys click controls by
 * object name, assert the router's location, and hold guarded pointers to a page or its view
 * model, so that they can tell the same page shown again from a rebuilt one, and a covered page
 * from a destroyed one. Replies are scripted before the kit is built. The route table test shows
 * pages by location instead of clicking its way to them.
 */
#include "api/service_client_providers.h"
#include "features/esim/application/esim_flag.h"
#include "features/mail/application/mail_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "router/route_table.h"
#include "router/router.h"
#include "ui/korvel/korvel_theme.h"
#include "util/clock.h"

#include "esim_client.h"
#include "esim_screens.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedReply;

// Both the scripted failure and the request counts use this one path, so a count can't come to
// look at another address than the one that fails.
constexpr char kServers[] = "/api/me/vpn/config";

// The VPN tab with the account's servers failing to load, on virtual time.
class PageStackJourneyTest : public ::testing::Test {
protected:
    // The failing reply and the sign-in are in place before a test builds its kit, so the picker's
    // first load already fails.
    PageStackJourneyTest()
    {
        app.backend.server.on("GET", kServers, ScriptedReply::json(502, R"({"title":"Bad gateway","status":502})"));
        app.signIn();
    }

    // The provided clock and the VPN client's are the same fake one, so a single advance() moves
    // both. With separate clocks a retry could wait on time that the test doesn't move.
    std::vector<Override> overrides()
    {
        return app.overrides({
            clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
            vpnClientProvider.overrideWithValue(std::make_shared<VpnClient>(app.baseUrl(), app.http, *clock)),
            accountShadowsocksNodesProvider.overrideWithValue({}),
        });
    }

    // Lets the answers in flight arrive.
    void drain(testing::JourneyKit& kit)
    {
        // The condition is never true, so this waits out its whole time-out of 300 and drops the
        // result. Real time passes here while the fake clock stands still.
        static_cast<void>(kit.waitFor([] { return false; }, 300));
    }

    // Handed to the VPN client by reference. As a member of the fixture it outlives the kit, which
    // is local to each test body.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
};

// The server picker, covered by the page it opens, keeps its search text and its focus-free
// state, and its retry of the account's servers goes on while it is covered; closed, it is
// destroyed and its retry ends.
TEST_F(PageStackJourneyTest, ACoveredPageKeepsItsStateAndTimersUntilItIsClosed)
{
    testing::JourneyKit kit(overrides());
    ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));

    kit.click(kit.find("vpnHome.egress"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    // Guarded pointers, because the end of the test asks whether both objects are gone: a QPointer
    // turns null when its object is deleted, where a raw pointer would dangle.
    const QPointer<QQuickItem> picker = kit.page();
    const QPointer<QObject> pickerModel = kit.viewModel();
    ASSERT_TRUE(picker && pickerModel);
    // A plain pointer into the picker, usable only as long as the picker lives; its last use comes
    // before the picker is closed.
    QQuickItem* search = kit.find("locations.search");
    kit.click(search);
    kit.type(QStringLiteral("tok"));
    ASSERT_EQ(search->property("text").toString(), QStringLiteral("tok"));
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", kServers) >= 1; }));
    // The request has only reached the server so far. Its failure must reach the client too,
    // before the page is covered, or there may be no retry pending to watch.
    drain(kit);

    kit.click(kit.find("locations.add"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/byo/add"));
    EXPECT_TRUE(picker) << "the covered page stays";
    EXPECT_FALSE(picker->isVisible()) << "and is not drawn";
    // Typed without a click first, so the keys go wherever the focus lies. Had the covered field
    // kept it, its text would now read tokxyz.
    kit.type(QStringLiteral("xyz"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("tok")) << "a covered page takes no keys";

    // Counted before the clock moves, so that the request waited for below comes after the
    // advance.
    const int before = app.requests("GET", kServers);
    clock->advance(3s);
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", kServers) > before; }))
        << "the covered page's retry goes on";
    // The retry fails as well; its answer is let in now, so that it doesn't arrive in the middle
    // of the steps on the uncovered page.
    drain(kit);

    kit.click(kit.find("byo.back"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    EXPECT_EQ(kit.page(), picker.data()) << "the same page shows again";
    EXPECT_EQ(kit.viewModel(), pickerModel.data());
    EXPECT_TRUE(picker->isVisible());
    // Looked up anew instead of read through the old pointer, to show that the page in view is the
    // one that holds the field and its text.
    EXPECT_EQ(kit.find("locations.search")->property("text").toString(), QStringLiteral("tok"));
    // No click on the field in between: the y arrives only if going back gave the field its focus
    // by itself.
    kit.type(QStringLiteral("y"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("toky")) << "the field has the keyboard again";
    // Takes the y out again, so that the tab check below starts from tok.
    kit.press(Qt::Key_Backspace);

    kit.click(kit.find("tabBar.tab3"));
    kit.type(QStringLiteral("q"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("tok")) << "another tab's page takes no keys";
    kit.click(kit.find("tabBar.tab0"));
    ASSERT_EQ(kit.page(), picker.data()) << "the tab keeps its stack";
    kit.type(QStringLiteral("y"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("toky")) << "the field has the keyboard again";

    kit.click(kit.find("locations.back"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
    // The location changes at once, but the page's deletion may come later, so it is given time to
    // run before the guarded pointers are read.
    kit.settle();
    EXPECT_FALSE(picker) << "a page taken off its stack is destroyed";
    EXPECT_FALSE(pickerModel);
    drain(kit);
    // Taken after the wait, so that a request sent just before the page closed is already in the
    // number.
    const int closed = app.requests("GET", kServers);
    // A longer step than the 3s that set off the retry above, to give a timer that had survived
    // the page room to fire.
    clock->advance(10s);
    // A request needs real time to reach the server. Without this wait the counts could be equal
    // just because a late one had not arrived.
    drain(kit);
    EXPECT_EQ(app.requests("GET", kServers), closed) << "its retry ended with it";
}

// A page opened over the shell covers all of it: the shell is not drawn beneath the page, and the
// tab's field takes no keys until the page closes, when it has the keyboard again. The window is
// cleared to the page background, which the pages leave to it.
TEST_F(PageStackJourneyTest, APageOverTheShellHidesItAndTheTabGetsItsFocusBack)
{
    testing::JourneyKit kit(overrides());
    kit.click(kit.find("vpnHome.egress"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    QQuickItem* search = kit.find("locations.search");
    kit.click(search);
    kit.type(QStringLiteral("tok"));
    // Stands for the whole shell: isVisible() on a Quick item is also false when one of its
    // ancestors is hidden.
    QQuickItem* tabBar = kit.find("tabBar.tab0");
    ASSERT_TRUE(tabBar->isVisible());
    EXPECT_EQ(search->window()->color(), ui::KorvelTheme::of(search).background());

    // Pushed on the router directly, so that no click moves the focus: it is still in the search
    // field when the page covers it.
    kit.router().push(QStringLiteral("/settings/devices"));
    kit.settle();
    ASSERT_EQ(kit.router().location(), QStringLiteral("/settings/devices"));
    EXPECT_FALSE(tabBar->isVisible()) << "the shell is covered";
    kit.type(QStringLiteral("xyz"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("tok")) << "the covered tab takes no keys";

    kit.click(kit.find("devices.back"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    EXPECT_TRUE(tabBar->isVisible());
    kit.type(QStringLiteral("y"));
    EXPECT_EQ(search->property("text").toString(), QStringLiteral("toky")) << "the field has the keyboard again";
}

// Two plans in different countries, so that a search for jap has one country to show and one to
// leave out.
constexpr char kStackCatalogue[] = R"({"plans":[
  {"id":"jp-3","name":"Japan 3 GB","countries":["JP"],"group_name":"Asia","data_mb":3072,"data_label":"3 GB",
   "validity_days":7,"amount_cents":900,"price_display":"$9.00"},
  {"id":"fr-5","name":"France 5 GB","countries":["FR"],"group_name":"Europe","data_mb":5120,"data_label":"5 GB",
   "validity_days":30,"amount_cents":1200,"price_display":"$12.00"}]})";

// The marketplace keeps its mode, its search text and its place, and is the same page, whichever
// way the user comes back to it: from a country's plans by the back control, Alt+Left, the mouse's
// back button or a tap on its tab, or from another tab.
TEST(MarketplaceJourneyTest, EveryWayBackFindsTheSearchAsItWasLeft)
{
    testing::SignedInApp app;
    app.backend.server.on("GET", "/api/esim/catalog", ScriptedReply::json(200, kStackCatalogue));
    app.backend.server.on("GET", "/api/me/esim", ScriptedReply::json(200, R"({"data":[]})"));
    testing::EsimScreens::serveFlags(app.backend.server);
    // A short window, so that the search result scrolls.
    testing::JourneyKit kit(app.overrides({
                                esimClientProvider.overrideWithValue(
                                    std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
                                esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
                            }),
                            {430, 380});

    kit.click(kit.find("tabBar.tab1"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/esim"));
    // The notice may or may not come up, so running out of time here is no failure. When it does,
    // it is confirmed first, as an open dialog could stand in the way of the clicks that follow.
    if (kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }, 1000))
        kit.click(kit.find("confirmDialog.confirm"));
    kit.click(kit.find("esim.tab.market"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.mode.countries") != nullptr; }));
    kit.click(kit.find("esim.mode.countries"));
    QQuickItem* search = kit.find("esim.search");
    kit.click(search);
    kit.type(QStringLiteral("jap"));
    ASSERT_EQ(search->property("text").toString(), QStringLiteral("jap"));
    // The row's object name carries its route, /esim/country/JP, the same location that a click on
    // it must lead to below.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/country/JP") != nullptr; }));
    // Scrolled to the end of the result, the row in full view.
    QQuickItem* list = kit.find("esim.market");
    // Where contentY rests at the top of the list. It need not be 0: with an originY of 0 and a
    // top margin of 16 it is -16.
    const qreal top = list->property("originY").toReal() - list->property("topMargin").toReal();
    // The furthest contentY is the end of the content and its bottom margin, less the height of
    // the view. With an originY of 0, content of 600, a margin of 20 and a height of 300, that is
    // 320.
    list->setProperty("contentY",
                      list->property("originY").toReal() + list->property("contentHeight").toReal()
                          + list->property("bottomMargin").toReal() - list->height());
    kit.settle();
    // Read back after settling instead of reusing the sum above, since the list may adjust what it
    // was given and the comparison in the loop is exact.
    const qreal place = list->property("contentY").toReal();
    // On a list still at its top, a page that had lost its place would compare equal and the loop
    // would prove nothing.
    ASSERT_GT(place, top) << "the list is scrolled";
    const QPointer<QQuickItem> marketplace = kit.page();
    const QPointer<QObject> marketplaceModel = kit.viewModel();

    // Each pass ends on /esim with the search as it was, so every way starts from the state that
    // the pass before it has checked.
    const struct {
        const char* name;
        bool fromCountry;  // else from the marketplace itself
        std::function<void()> back;
    } ways[] = {
        {"the back control", true, [&] { kit.click(kit.find("esimScope.back")); }},
        {"Alt+Left", true, [&] { kit.press(Qt::Key_Left, Qt::AltModifier); }},
        {"the mouse's back button", true, [&] { kit.click(kit.page(), Qt::BackButton); }},
        {"a tap on the tab", true, [&] { kit.click(kit.find("tabBar.tab1")); }},
        {"another tab and back", false,
         [&] {
             kit.click(kit.find("tabBar.tab0"));
             // A failed ASSERT returns from this lambda only; the loop goes on to its own check of
             // the location.
             ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
             kit.click(kit.find("tabBar.tab1"));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Stays null for the way that opens no country, where the check for a destroyed page then
        // holds by itself.
        QPointer<QQuickItem> country;
        if (way.fromCountry) {
            kit.click(kit.find("esim.browse./esim/country/JP"));
            ASSERT_EQ(kit.router().location(), QStringLiteral("/esim/country/JP"));
            // Waits for the plan from the catalogue, so that the page is left after it has loaded
            // and not halfway through.
            ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimScope.plan.jp-3") != nullptr; }));
            country = kit.page();
        }
        way.back();
        kit.settle();

        ASSERT_EQ(kit.router().location(), QStringLiteral("/esim"));
        EXPECT_FALSE(country) << "the country's page is destroyed";
        EXPECT_EQ(kit.page(), marketplace.data()) << "the same page shows again";
        EXPECT_EQ(kit.viewModel(), marketplaceModel.data());
        EXPECT_EQ(kit.find("esim.search")->property("text").toString(), QStringLiteral("jap"));
        EXPECT_TRUE(kit.find("esim.mode.countries")->property("selected").toBool());
        EXPECT_EQ(kit.find("esim.market")->property("contentY").toReal(), place);
        // The filter must still be applied, not just its text kept: jap leaves Japan in the result
        // and France out.
        const QStringList shown = kit.visibleTexts();
        EXPECT_TRUE(shown.contains(QStringLiteral("Japan")));
        EXPECT_FALSE(shown.contains(QStringLiteral("France")));
    }
}

// Back from a pushed page the desktop's ways: Alt+Left and the mouse's back button do what its back
// control does; Esc is left to sheets and dialogs.
TEST(BackNavigationTest, AltLeftAndTheMouseBackButtonGoBackButEscDoesNot)
{
    testing::SignedInApp app;
    app.signIn();
    testing::JourneyKit kit(app.overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
    const struct {
        const char* name;
        std::function<void()> act;
        const char* location;
    } cases[] = {
        {"Alt+Left", [&] { kit.press(Qt::Key_Left, Qt::AltModifier); }, "/more"},
        {"the mouse's back button", [&] { kit.click(kit.page(), Qt::BackButton); }, "/more"},
        {"Esc", [&] { kit.press(Qt::Key_Escape); }, "/settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own stack, with /settings opened from the tab's first page, so
        // there is a page to go back to.
        kit.click(kit.find("tabBar.tab3"));
        kit.click(kit.find("more.settings"));
        ASSERT_EQ(kit.router().location(), QStringLiteral("/settings"));
        c.act();
        EXPECT_EQ(kit.router().location(), QLatin1String(c.location));
        // A case can end with /settings still open, as Esc does, and the next one has to find
        // more.settings again. The check above is an EXPECT, so this also runs after a case that
        // failed.
        kit.router().goBranch(int(ShellBranch::Settings), true);
        kit.settle();
    }
}

// Searches the item tree depth first, with itself as the predicate for the children. A hidden item
// ends the search below it, so a back control counts only when it can be seen.
bool hasBackControl(const QQuickItem* item)
{
    if (!item->isVisible())
        return false;
    // Goes by the naming pattern of byo.back and devices.back: a page whose back control is named
    // otherwise would be reported as having none.
    if (item->objectName().endsWith(QLatin1String(".back")))
        return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), hasBackControl);
}

// Every page that opens over another has a back control, whatever state it shows.
TEST(BackNavigationTest, EveryPushedPageHasABackControl)
{
    testing::SignedInApp app;
    app.signIn();
    // Declared ahead of the kit that is given it, so it is destroyed after the kit.
    ProviderContainer container{app.overrides()};
    testing::PageKit kit(container);
    // Matches a colon and the word after it, for a path parameter. Each one becomes 1 below, so
    // /x/:id is opened as /x/1.
    static const QRegularExpression parameter(QStringLiteral(":\\w+"));
    int checked = 0;
    for (const RouteDefinition& route : RouteTable::routes()) {
        const bool tabRoot = std::any_of(kShellTabs.begin(), kShellTabs.end(), [&route](const ShellTab& tab) {
            return route.path == QLatin1String(tab.initialLocation);
        });
        // The first page of a tab has no page beneath it to go back to, and a route with an empty
        // screen has nothing to look at.
        if (route.screen.isEmpty() || route.branch == kOutsideShell || tabRoot)
            continue;
        const QString location = QString(route.path).replace(parameter, QStringLiteral("1"));
        QQuickItem* page = kit.show(location);
        // Compared before the page is asserted, since after a redirect the page returned isn't
        // that of this route.
        if (kit.router().location() != location)
            continue;  // a redirect leads elsewhere
        ASSERT_TRUE(page) << location.toStdString();
        EXPECT_TRUE(hasBackControl(page)) << location.toStdString();
        ++checked;
    }
    // Guards against a loop that skips its way to success: if the filters or redirects left out
    // nearly all routes, the checks above would hardly run.
    EXPECT_GT(checked, 30);
}

// A mail whose sending ends after the user has moved on to another tab closes its own composer,
// not the page the user is on, and is sent once.
TEST(ComposeJourneyTest, ASendThatEndsOnAnotherTabClosesTheComposerOnly)
{
    testing::SignedInApp app;
    app.backend.server.on("GET", "/api/me/mail",
                          ScriptedReply::json(200,
                                              R"({"ok":true,"data":{"domain":"m.io","sent_today":1,)"
                                              R"("daily_send_limit":50}})"));
    // One active alias, which the wait for hasActiveAlias below depends on.
    app.backend.server.on("GET", "/api/me/mail/aliases",
                          ScriptedReply::json(200,
                                              R"({"ok":true,"data":[{"id":"a1","address":"shop@m.io",)"
                                              R"("local_part":"shop","active":true}]})"));
    app.backend.server.on("GET", "/api/me/mail/messages", ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    ScriptedReply sent = ScriptedReply::json(200, R"({"ok":true,"data":{"sent_today":2,"daily_send_limit":50}})");
    // Holds the answer back until release(), so that the send is still in flight while the user
    // changes tabs. The flag has to be set before the reply is handed to the server.
    sent.holdHead = true;
    app.backend.server.on("POST", "/api/me/mail/send", sent);
    app.signIn();
    testing::JourneyKit kit(app.overrides({
        mailClientProvider.overrideWithValue(std::make_shared<MailClient>(app.baseUrl(), app.http, app.backend.clock)),
        accountShadowsocksNodesProvider.overrideWithValue({}),
    }));

    kit.click(kit.find("tabBar.tab3"));
    kit.click(kit.find("more.mail"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/mail"));
    kit.click(kit.find("mail.compose"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/mail/compose"));
    const QPointer<QQuickItem> composer = kit.page();
    // The aliases arrive some time after the page opens. The mail is written and sent only once
    // there is an active one to send from.
    ASSERT_TRUE(kit.waitFor([&] { return kit.viewModel()->property("hasActiveAlias").toBool(); }));
    for (const auto& [field, text] : {std::pair{"compose.to", "friend@x.io"}, std::pair{"compose.subject", "Hi"},
                                      std::pair{"compose.body", "See you"}}) {
        kit.click(kit.find(QString::fromLatin1(field)));
        kit.type(QString::fromLatin1(text));
    }
    kit.click(kit.find("compose.send"));
    // The server has the mail but hasn't answered: from here until release() the send is pending.
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("POST", "/api/me/mail/send") == 1; }));

    kit.click(kit.find("tabBar.tab0"));
    // Opens a page on the other tab as well. If the end of the send closed whatever is in view,
    // the picker would go and be missed; a tab's first page might not show the mistake.
    kit.click(kit.find("vpnHome.egress"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    const QPointer<QQuickItem> picker = kit.page();
    // The answer goes out only now, with the picker in view and the composer on a tab that isn't
    // shown.
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return !composer; })) << "the composer closes";

    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations")) << "the page the user is on stays";
    EXPECT_EQ(kit.page(), picker.data());
    kit.click(kit.find("tabBar.tab3"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/mail")) << "the mail tab is back on the mail home";
    // Counted again at the end, because a second send set off by leaving the tab or coming back to
    // it would make this 2.
    EXPECT_EQ(app.requests("POST", "/api/me/mail/send"), 1);
    // Searches the raw JSON text, so it relies on the body having no space after the colon.
    const auto body = app.serviceRequests();
    EXPECT_TRUE(std::any_of(body.begin(), body.end(), [](const testing::ReceivedRequest& request) {
        return request.method == "POST" && request.body.find(R"("to":"friend@x.io")") != std::string::npos;
    }));
}

}  // namespace
}  // namespace korvel
