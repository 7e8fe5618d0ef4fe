/*
 * Checks the router, its route table and the screen records without a window. Most tests build a
 * router over a function that returns the sign-in state; where that function reads a local
 * variable, the test changes the variable and then refreshes, signs out or navigates, because the
 * change alone moves nothing. Outcomes are read from the location, the stacks of the shell's tabs,
 * the root stack of full-window pages and page handles. Entry keys tell whether a page stayed or
 * was replaced by another at the same location.
 */
#include "router/router.h"
#include "router/screen_record.h"

#include <QFile>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr auto Loading = OlderSessionState::Loading;
constexpr auto OlderIn = OlderSessionState::SignedIn;
constexpr auto OlderOut = OlderSessionState::SignedOut;

struct RedirectCase {
    const char* location;
    // Fills the magic-link half of the state; the older session is separate. Either one being
    // signed in is enough to count as signed in, as the "/affiliate/enroll" row shows.
    bool signedIn;
    OlderSessionState older;
    // Empty means no override. For the diagnostics page that ends the same way as false; only true
    // opens it.
    std::optional<bool> devMode;
    const char* finalLocation;
    const char* screen;
};

TEST(RouterTest, ResolvesLocationsThroughTheRedirects)
{
    // The guest check looks at the location asked for, before a renamed path is followed:
    // "/network-monitor" leads a guest to the welcome page although its target "/network" is open
    // to guests. While the older session is loading, pages wait at the splash, except the sign-in
    // link, which keeps its query and opens in every state. A development route ends at "/home"
    // once the state is known.
    const RedirectCase cases[] = {
        {"/settings", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
        {"/esim/region/x", false, OlderOut, {}, "/esim/region/x", "KorvelEsimScopePlans"},
        {"/vpn/locations", false, OlderOut, {}, "/vpn/locations", "KorvelLocations"},
        {"/vpn/local/add", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
        {"/network-monitor", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
        {"/network-monitor", true, OlderOut, {}, "/network", "NetworkAnalyzer"},
        {"/onboard/welcome", true, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/onboard/welcome", false, OlderIn, {}, "/home", "KorvelVpnHome"},
        {"/login/verify?token=abc", true, OlderOut, {}, "/login/verify?token=abc", "MagicLinkVerify"},
        {"/login/verify?token=abc", false, Loading, {}, "/login/verify?token=abc", "MagicLinkVerify"},
        {"/dev/vmess", true, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/dev/vmess", false, Loading, {}, "/", "Splash"},
        {"/dev/vmess", false, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/vpn", false, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/", false, Loading, {}, "/", "Splash"},
        {"/", false, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/settings", false, Loading, {}, "/", "Splash"},
        {"/settings/vpn-diagnostics", true, OlderOut, {}, "/settings", "KorvelSettings"},
        {"/settings/vpn-diagnostics", true, OlderOut, false, "/settings", "KorvelSettings"},
        {"/settings/vpn-diagnostics", true, OlderOut, true, "/settings/vpn-diagnostics", "KorvelVpnDiagnostics"},
        {"/affiliate", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
        {"/affiliate/enroll", false, OlderIn, {}, "/affiliate/enroll", "EnrollAffiliate"},
        {"/networking", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
        {"/more/anything", false, OlderOut, {}, "/more/anything", "_NotFound"},
        // Spellings the table reads as another path get that path's redirects.
        {"", true, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/vpn/", false, OlderOut, {}, "/home", "KorvelVpnHome"},
        {"/settings/", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcome"},
    };
    for (const auto& c : cases) {
        const RedirectInputs inputs{c.signedIn, c.older, c.devMode};
        Router router([&inputs] { return inputs; });
        router.go(c.location);
        EXPECT_EQ(router.location(), QLatin1String(c.finalLocation)) << c.location;
        // With the shell visible the page shown is the last one of the current tab; otherwise it
        // is the last full-window page.
        const auto& pages = router.shellVisible() ? router.branchStack(router.currentBranch()) : router.rootStack();
        // last() may not be called on an empty list, so an empty stack has to end the test here.
        ASSERT_FALSE(pages.isEmpty()) << c.location;
        EXPECT_EQ(pages.last().screen, QLatin1String(c.screen)) << c.location;
    }
}

struct ArgumentCase {
    const char* location;
    const char* screen;
    // Compared as a whole map, so an argument too many fails just like a missing one.
    QVariantMap arguments;
};

TEST(RouterTest, PassesPathParametersAsTheScreensTakeThem)
{
    // Ticket and vault ids must be whole numbers: "99999999999" does not fit an int and "7%20"
    // holds more than digits, so both end at the not-found page. Fixed segments win over
    // parameters, so "/vault/add" is not an item called "add". An empty vault id opens the item
    // page with no id argument, while an empty ticket id finds no page. Text is decoded once,
    // which turns "a%26b%23c" into "a&b#c".
    const ArgumentCase cases[] = {
        {"/esim/owned", "KorvelEsimDetail", {{"planId", "owned"}}},
        {"/esim/owned/123", "KorvelEsimLiveDetail", {{"iccid", "123"}}},
        {"/esim/owned/123/install", "KorvelOwnedEsimInstall", {{"iccid", "123"}}},
        {"/esim/country/de", "KorvelEsimScopePlans", {{"kind", "country"}, {"scope", "de"}}},
        {"/settings/support/ticket/abc", "_NotFound", {{"location", "/settings/support/ticket/abc"}}},
        {"/settings/support/ticket/99999999999", "_NotFound", {{"location", "/settings/support/ticket/99999999999"}}},
        {"/vault/7%20", "_NotFound", {{"location", "/vault/7%20"}}},
        {"/settings/support/ticket/42", "KorvelTicketDetail", {{"id", 42}}},
        {"/login/verify", "MagicLinkVerify", {{"token", ""}}},
        {"/login/verify?token=a%26b%23c", "MagicLinkVerify", {{"token", "a&b#c"}}},
        {"/vault/add", "KorvelVaultAdd", {}},
        {"/vault/7", "KorvelVaultItem", {{"id", 7}}},
        {"/vault/x7", "_NotFound", {{"location", "/vault/x7"}}},
        {"/mail/messages/m-1", "KorvelMailMessage", {{"id", "m-1"}}},
        // A trailing "/" leaves an id empty, which its screen shows as not found, never as the list.
        {"/mail/messages/", "KorvelMailMessage", {{"id", ""}}},
        {"/mail//messages//", "KorvelMailMessage", {{"id", ""}}},
        {"/vault/", "KorvelVaultItem", {}},
        {"/esim/owned/", "KorvelEsimLiveDetail", {{"iccid", ""}}},
        {"/settings/support/ticket/", "_NotFound", {{"location", "/settings/support/ticket/"}}},
        {"/mail/messages", "KorvelMailMessages", {}},
        {"/vault", "KorvelVault", {}},
        {"/mail/", "KorvelMail", {}},
    };
    // Signed in for every row, so no guest redirect hides what the table matched.
    const RedirectInputs signedIn{true, OlderOut, {}};
    for (const auto& c : cases) {
        Router router([&signedIn] { return signedIn; });
        router.go(c.location);
        const auto& pages = router.shellVisible() ? router.branchStack(router.currentBranch()) : router.rootStack();
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_EQ(pages.last().screen, QLatin1String(c.screen)) << c.location;
        EXPECT_EQ(pages.last().arguments, c.arguments) << c.location;
    }
}

TEST(RouterTest, DriveVolumeTakesItsNameFromTheNavigationExtra)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    // Pushed from another tab, the page opens over the shell and lands on the root stack. Reached
    // with go() below, the same location opens inside its own tab, the one at index 3.
    router.push("/drive/volume/3", QStringLiteral("Photos"));
    EXPECT_EQ(router.rootStack().last().arguments, (QVariantMap{{"id", 3}, {"volumeName", "Photos"}}));
    // An extra that is not text is no name: the argument is then missing or invalid, and value()
    // returns an empty QVariant for both.
    router.go("/drive/volume/3", 17);
    EXPECT_EQ(router.branchStack(3).last().arguments.value("volumeName"), QVariant());
}

TEST(RouterTest, EachBranchKeepsItsStackAndTheCurrentTabResetsItsOwn)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/esim");
    router.push("/esim/owned/123");
    router.goBranch(int(ShellBranch::Vpn));
    EXPECT_EQ(router.location(), "/home");
    router.goBranch(int(ShellBranch::Esim));
    EXPECT_EQ(router.location(), "/esim/owned/123");
    EXPECT_EQ(router.branchStack(int(ShellBranch::Esim)).size(), 2);
    // The key identifies this very entry. Seeing it again after the reset proves that the pages
    // above were removed, not that the stack was rebuilt.
    const quint64 first = router.branchStack(int(ShellBranch::Esim)).first().key;
    // With true, choosing the tab already shown takes it back to its first page; without it, as
    // above, a tab comes back at the page it was left on.
    router.goBranch(int(ShellBranch::Esim), true);
    EXPECT_EQ(router.location(), "/esim");
    EXPECT_EQ(router.branchStack(int(ShellBranch::Esim)).size(), 1);
    EXPECT_EQ(router.branchStack(int(ShellBranch::Esim)).first().key, first) << "the first page stays";

    // A branch opened deeper by a link begins elsewhere: it starts again at its first page.
    router.go("/network");
    router.goBranch(int(ShellBranch::Settings), true);
    EXPECT_EQ(router.location(), "/more");
    EXPECT_EQ(router.branchStack(int(ShellBranch::Settings)).size(), 1);
}

TEST(RouterTest, SigningOutClosesEveryTabsPagesAndLeavesAWayBackToTheShell)
{
    // A guest may not see the devices page, so the welcome page opens with the settings tab's
    // first page behind it. The affiliate tab is closed to guests altogether, so the way back
    // leads to "/home" instead. The eSIM tab is open to guests and simply returns to its first
    // page, with no welcome page and nothing to go back to. In the last row the page pushed over
    // the shell goes as well.
    const struct {
        const char* location;
        const char* pushed;  // a page of another tab's route opened over it, or null
        const char* shown;   // where the sign-out leaves the user
        const char* backTo;  // where going back from there leads, or null when nowhere
    } cases[] = {
        {"/settings/devices", nullptr, "/onboard/welcome", "/more"},
        {"/affiliate/enroll", nullptr, "/onboard/welcome", "/home"},
        {"/esim/owned/123", nullptr, "/esim", nullptr},
        {"/home", "/esim/owned/8", "/home", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        RedirectInputs inputs{true, OlderOut, {}};
        Router router([&inputs] { return inputs; });
        // These leave pages open behind the case's own location, so that the sign-out has more to
        // close than the page shown.
        router.go("/esim/owned/9");
        router.go("/vault/7");
        router.go(c.location);
        if (c.pushed)
            router.push(c.pushed);
        // Keys are collected from every tab and from the root stack. Locations would not do,
        // because a tab's new first page can have the same location as the old one.
        std::vector<quint64> before;
        for (int branch = 0; branch < kShellBranchCount; ++branch)
            for (const RoutePage& page : router.branchStack(branch))
                before.push_back(page.key);
        for (const RoutePage& page : router.rootStack())
            before.push_back(page.key);

        // The state has to change before the call, or the redirects would still see a signed-in
        // user and leave the pages reachable.
        inputs.magicLinkSignedIn = false;
        router.signedOut();
        EXPECT_EQ(router.location(), c.shown);
        for (quint64 key : before)
            EXPECT_FALSE(router.isOpen(key)) << "page " << key;
        // Counts pages over all tabs. A tab that is not showing stays empty until it is next
        // shown, so the total must be exactly 1, and that one page must be at its tab's initial
        // location.
        int open = 0;
        for (int branch = 0; branch < kShellBranchCount; ++branch) {
            const auto& stack = router.branchStack(branch);
            open += int(stack.size());
            if (!stack.isEmpty()) {
                EXPECT_EQ(stack.first().location, QLatin1String(kShellTabs[branch].initialLocation));
            }
        }
        EXPECT_EQ(open, 1) << "the shell's tab at its first page, the others when next shown";
        // Only a welcome page standing over the shell can be popped; a tab at its first page
        // cannot.
        EXPECT_EQ(router.canPop(), c.backTo != nullptr);
        if (c.backTo) {
            router.pop();
            EXPECT_EQ(router.location(), c.backTo);
            EXPECT_TRUE(router.shellVisible());
        }
        router.goBranch(int(ShellBranch::Settings));
        EXPECT_EQ(router.location(), "/more") << "the settings tab starts again at its first page";
    }
}

TEST(RouterTest, FullWindowPagesStackOverTheShellAndPopBack)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/settings/support");
    // Going to a nested location also opens its parent: the tab holds "/settings" and above it
    // "/settings/support".
    EXPECT_EQ(router.branchStack(3).size(), 2);
    router.push("/login/verify?token=t");
    EXPECT_EQ(router.location(), "/login/verify?token=t");
    // The three pops take away the full-window page, then the support page, then nothing, since a
    // tab keeps its first page.
    router.pop();
    EXPECT_EQ(router.location(), "/settings/support");
    router.pop();
    EXPECT_EQ(router.location(), "/settings");
    router.pop();
    EXPECT_EQ(router.location(), "/settings");
}

TEST(RouterTest, RefreshFollowsTheSignInState)
{
    // While the older session is loading the router waits at "/"; the refresh below, once that
    // session is known, moves it on.
    RedirectInputs inputs{false, Loading, {}};
    Router router([&inputs] { return inputs; });
    EXPECT_EQ(router.location(), "/");

    inputs.olderSession = OlderOut;
    router.refresh();
    EXPECT_EQ(router.location(), "/home");

    router.go("/onboard/welcome");
    // Signing in makes the welcome page pointless, so the refresh leads home; signing out further
    // down sends the account page back to the welcome page.
    inputs.magicLinkSignedIn = true;
    router.refresh();
    EXPECT_EQ(router.location(), "/home");

    router.go("/settings/account");
    inputs.magicLinkSignedIn = false;
    router.refresh();
    EXPECT_EQ(router.location(), "/onboard/welcome");

    // A guest may stay on "/home", so a refresh that has nothing to redirect leaves the location
    // as it is.
    router.go("/home");
    router.refresh();
    EXPECT_EQ(router.location(), "/home");
}

TEST(RouterTest, ShowingASavedPageAgainGoesThroughTheRedirects)
{
    RedirectInputs inputs{true, OlderOut, {}};
    Router router([&inputs] { return inputs; });
    router.go("/settings/account");
    router.goBranch(int(ShellBranch::Vpn));
    inputs.magicLinkSignedIn = false;
    // The refresh judges the page that shows. The account page saved in the settings tab is dealt
    // with only when that tab is opened, further down.
    router.refresh();
    EXPECT_EQ(router.location(), "/home") << "the VPN tab is open to guests";

    router.goBranch(int(ShellBranch::Settings));
    EXPECT_EQ(router.location(), "/onboard/welcome") << "a tab's saved page is not shown to a guest";

    inputs.magicLinkSignedIn = true;
    router.go("/esim");
    router.push("/esim/owned/1");
    router.push("/settings/account");
    // No refresh follows the change here, so pop() itself has to put the page it uncovers through
    // the redirects. "/esim/owned/1" passes them.
    inputs.magicLinkSignedIn = false;
    router.pop();
    EXPECT_EQ(router.location(), "/esim/owned/1") << "the eSIM pages stay open to guests";
    inputs.devModeOverride = false;
    inputs.magicLinkSignedIn = true;
    router.go("/settings");
    router.push("/settings/support");
    router.push("/settings/account");
    inputs.magicLinkSignedIn = false;
    // The page below is "/settings/support", which needs a sign-in, so the pop ends at the welcome
    // page and not at the support page.
    router.pop();
    EXPECT_EQ(router.location(), "/onboard/welcome") << "popping back to a signed-in page goes through the redirects";
}

TEST(RouterTest, CanPopWhenAnotherPageIsBelow)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/settings");
    EXPECT_FALSE(router.canPop());
    router.push("/settings/devices");
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_FALSE(router.canPop());
    router.push("/login/verify?token=t");
    EXPECT_TRUE(router.canPop()) << "a full-window page over the shell pops back to it";
}

TEST(RouterTest, AHandleClosesItsOwnPageWhereverItIsAndNothingOnceItIsGone)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/more");
    router.push("/mail");
    router.push("/mail/compose");
    // The handle is bound to this entry, not to whatever page happens to show, so it keeps working
    // after the tab changes.
    const PageHandle composer = router.shownPage();
    router.goBranch(int(ShellBranch::Vpn));
    router.push("/vpn/locations");
    const PageHandle picker = router.shownPage();
    ASSERT_TRUE(composer.isOpen());

    // The composer lies in a tab that is not showing. Its stack goes from three pages to two, with
    // "/mail" on top, while the shown tab is untouched.
    composer.close();
    EXPECT_FALSE(composer.isOpen());
    EXPECT_EQ(router.location(), "/vpn/locations") << "the page that shows stays";
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(router.branchStack(int(ShellBranch::Settings)).size(), 2);
    EXPECT_EQ(router.branchStack(int(ShellBranch::Settings)).last().location, "/mail");

    composer.close();
    // Even back(), which can navigate to its fallback, must do nothing once the page has gone.
    composer.back("/more");
    EXPECT_EQ(router.location(), "/vpn/locations") << "a closed page's handle does nothing";
    EXPECT_EQ(router.branchStack(int(ShellBranch::Settings)).size(), 2);
    // A handle made without a page counts as closed, and closing it is harmless.
    EXPECT_FALSE(PageHandle().isOpen());
    PageHandle().close();
    EXPECT_EQ(router.location(), "/vpn/locations");
}

TEST(RouterTest, BackFromAStacksFirstPageGoesToItsFallback)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/drive");
    const PageHandle drive = router.shownPage();
    drive.close();
    EXPECT_TRUE(drive.isOpen()) << "a tab keeps its first page";
    // close() leaves a first page alone, but back() goes to the given fallback, and the page it
    // was called on is gone afterwards.
    drive.back("/more");
    EXPECT_EQ(router.location(), "/more");
    EXPECT_FALSE(drive.isOpen());

    // Signed out on a page a guest may not see: the welcome screen stands without the shell.
    RedirectInputs inputs{true, OlderOut, {}};
    Router guest([&inputs] { return inputs; });
    guest.go("/settings");
    inputs.magicLinkSignedIn = false;
    guest.refresh();
    ASSERT_EQ(guest.location(), "/onboard/welcome");
    const PageHandle welcome = guest.shownPage();
    // Nothing lies behind this page, so closing it would leave an empty window.
    welcome.close();
    EXPECT_EQ(guest.location(), "/onboard/welcome") << "without the shell, one full-window page stays";
    EXPECT_TRUE(welcome.isOpen());

    router.go("/more");
    router.push("/login/verify?token=t");
    const PageHandle verify = router.shownPage();
    // The counterpart of the welcome case: this page is also the only one on the root stack, but
    // the shell lies behind it.
    verify.close();
    EXPECT_EQ(router.location(), "/more") << "over the shell, the last full-window page can go";
}

TEST(RouterTest, EveryEntryHasAKeyOfItsOwn)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/settings/support");
    router.push("/settings/support");
    router.go("/settings/support");
    const auto& stack = router.branchStack(int(ShellBranch::Settings));
    // The push put a second support page on the stack; going to the location again leaves just the
    // parent and one support page, both with keys.
    ASSERT_EQ(stack.size(), 2);
    EXPECT_NE(stack[0].key, 0u);
    EXPECT_NE(stack[0].key, stack[1].key);
    // Copied out because the next go() changes the stack that `stack` refers to.
    const quint64 before = stack[1].key;
    router.go("/settings/support");
    EXPECT_NE(router.branchStack(int(ShellBranch::Settings))[1].key, before)
        << "a location gone to again is a new entry";
}

// Every route that carries a back-end id gets it back as it was, whatever it holds: a "/" stays
// inside its segment, a "?" or "#" starts no query or fragment. A route that takes a number finds
// no page for anything else, never another page.
TEST(RouterTest, IdsGoThroughLocationsUnchanged)
{
    // Each text would break a location that is put together carelessly. "a%2Fb" must keep its
    // literal percent sign and not turn into "a/b", ".." must not climb to the parent path, and
    // "42" is the only one that also suits a numeric route.
    const QString texts[] = {"m-1", "a?b=c", "a#b", "a/b", "a%2Fb", "%", "a b", "..", "ünï€", "a&b;c", "42"};
    int idRoutes = 0;
    for (int index = 0; index < RouteTable::routes().size(); ++index) {
        const RouteDefinition& route = RouteTable::routes()[index];
        QStringList names;
        // A parameter is a path segment that starts with ":"; its name is the rest, so
        // "/mail/messages/:id" gives "id".
        for (const QString& segment : route.path.split(QLatin1Char('/')))
            if (segment.startsWith(QLatin1Char(':')))
                names.append(segment.mid(1));
        // A route without parameters carries no id and is not counted.
        if (names.isEmpty())
            continue;
        ++idRoutes;
        for (const QString& id : texts) {
            QVariantMap params;
            for (const QString& name : names)
                params.insert(name, id);
            const QString location = RouteTable::location(route.path, params);
            SCOPED_TRACE(route.path.toStdString() + " with " + id.toStdString() + " at " + location.toStdString());
            const auto match = RouteTable::match(location);
            bool number = false;
            id.toInt(&number);
            // Finds out from the table itself whether the route wants a number: when "x" as its id
            // matches no route, only numbers are accepted. "/vault/:id" is such a route, while
            // "/mail/messages/:id" takes "x" as it is.
            const bool takesNumbers =
                RouteTable::match(RouteTable::location(route.path, {{names[0], "x"}})) == std::nullopt;
            // A numeric route given text must match nothing at all, not fall through to some other
            // route.
            if (takesNumbers && !number) {
                EXPECT_FALSE(match.has_value());
                continue;
            }
            ASSERT_TRUE(match.has_value());
            // The match has to end at the very route the location was built from, given as its
            // index in the table.
            EXPECT_EQ(match->routes.last(), index);
            const QVariant expected = takesNumbers ? QVariant(id.toInt()) : QVariant(id);
            EXPECT_TRUE(match->pages.last().arguments.values().contains(expected));
            EXPECT_EQ(match->pages.last().location, location) << "the page keeps the location it was reached by";
        }
    }
    // Pins how many routes were really tested, so the loop cannot pass by skipping them. Adding or
    // removing a route with a parameter means changing this number.
    EXPECT_EQ(idRoutes, 9);

    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/mail/messages");
    // The same round trip through a whole router, with an id that holds a query mark, a fragment
    // mark and a slash at once.
    router.push(RouteTable::location("/mail/messages/:id", {{"id", "<x@y>?#/1"}}));
    EXPECT_EQ(router.branchStack(int(ShellBranch::Settings)).last().arguments, (QVariantMap{{"id", "<x@y>?#/1"}}));
}

TEST(RouterTest, EveryRouteReachesAPageThatExists)
{
    for (const RouteDefinition& route : RouteTable::routes()) {
        if (route.screen.isEmpty())
            continue;  // a redirect only
        const QUrl page = ScreenRecords::pageUrl(route.screen);
        // The page's URL uses the qrc scheme, while QFile finds resources by a path starting with
        // ":", so only the URL's path is taken over.
        EXPECT_TRUE(QFile::exists(QLatin1Char(':') + page.path()))
            << route.path.toStdString() << " -> " << page.toString().toStdString();
    }
    // The other direction: each screen record must have its page among the resources and be the
    // screen of at least one route, so a record nobody can reach fails here.
    for (const QString& id : ScreenRecords::ids()) {
        const ScreenRecord* record = ScreenRecords::find(id);
        ASSERT_TRUE(record);
        EXPECT_TRUE(QFile::exists(QLatin1Char(':') + record->pageUrl().path())) << id.toStdString();
        const bool routed = std::any_of(RouteTable::routes().begin(), RouteTable::routes().end(),
                                        [&id](const RouteDefinition& route) { return route.screen == id; });
        EXPECT_TRUE(routed) << id.toStdString() << " has a route";
    }
    // An unknown screen gets the placeholder page, not an empty URL.
    EXPECT_EQ(ScreenRecords::pageUrl("NoSuchScreen"), QUrl("qrc:/Korvel/router/PlaceholderPage.qml"));
}

TEST(RouterTest, GuestPathsAreThePrefixesAndTheirChildren)
{
    // A prefix counts only at a segment's end: "/network/x" belongs to "/network", but
    // "/network-monitor" and "/homes" belong to nothing here. "/vpn/local/add" is an exception,
    // closed although it lies under "/vpn".
    for (const char* path :
         {"/home", "/vpn", "/vpn/locations", "/esim", "/esim/x/y", "/more", "/network", "/network/x"})
        EXPECT_TRUE(isGuestBrowsable(path)) << path;
    for (const char* path : {"/homes", "/vpn/local/add", "/network-monitor", "/settings", "/"})
        EXPECT_FALSE(isGuestBrowsable(path)) << path;
}

TEST(RouterTest, AGuestSentToSignInFromAnOpenPageCanGoBackThere)
{
    const struct {
        const char* name;
        std::function<void(Router&)> leave;
    } ways[] = {
        {"pop", [](Router& r) { r.pop(); }},
        {"its page's handle", [](Router& r) { r.shownPage().close(); }},
    };
    for (const auto& way : ways) {
        Router router([] { return RedirectInputs{false, OlderOut, {}}; });
        router.go("/esim");
        // The affiliate tab is closed to guests, so the welcome page opens over the shell, which
        // remembers the eSIM tab that was showing.
        router.goBranch(int(ShellBranch::Affiliate));
        ASSERT_EQ(router.location(), "/onboard/welcome") << way.name;
        EXPECT_FALSE(router.shellVisible()) << way.name;
        EXPECT_TRUE(router.canPop()) << way.name;
        // Going on to another full-window page must not drop the shell that lies behind.
        router.go("/login/verify?token=t");
        EXPECT_TRUE(router.canPop()) << way.name << ": the shell stays behind the pages that follow";
        way.leave(router);
        // Both ways out lead to the page the guest came from, not to the affiliate tab, which
        // would redirect to the welcome page again.
        EXPECT_EQ(router.location(), "/esim") << way.name;
        EXPECT_TRUE(router.shellVisible()) << way.name;
        EXPECT_FALSE(router.canPop()) << way.name;
    }
}

}  // namespace
}  // namespace korvel
