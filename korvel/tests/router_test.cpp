#include "router/router.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr auto Loading = OlderSessionState::Loading;
constexpr auto OlderIn = OlderSessionState::SignedIn;
constexpr auto OlderOut = OlderSessionState::SignedOut;

struct RedirectCase {
    const char* location;
    bool signedIn;
    OlderSessionState older;
    std::optional<bool> devMode;
    const char* finalLocation;
    const char* screen;
};

TEST(RouterTest, ResolvesLocationsThroughTheRedirects)
{
    const RedirectCase cases[] = {
        {"/settings", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
        {"/esim/region/x", false, OlderOut, {}, "/esim/region/x", "KorvelEsimScopePlansScreen"},
        {"/vpn/locations", false, OlderOut, {}, "/vpn/locations", "KorvelLocationsScreen"},
        {"/vpn/local/add", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
        {"/network-monitor", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
        {"/network-monitor", true, OlderOut, {}, "/network", "NetworkAnalyzerScreen"},
        {"/onboard/welcome", true, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/onboard/welcome", false, OlderIn, {}, "/home", "KorvelVpnHomeScreen"},
        {"/login/verify?token=abc", true, OlderOut, {}, "/login/verify?token=abc", "MagicLinkVerifyScreen"},
        {"/login/verify?token=abc", false, Loading, {}, "/login/verify?token=abc", "MagicLinkVerifyScreen"},
        {"/dev/vmess", true, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/dev/vmess", false, Loading, {}, "/", "_Splash"},
        {"/dev/vmess", false, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/vpn", false, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/", false, Loading, {}, "/", "_Splash"},
        {"/", false, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/settings", false, Loading, {}, "/", "_Splash"},
        {"/settings/vpn-diagnostics", true, OlderOut, {}, "/settings", "KorvelSettingsScreen"},
        {"/settings/vpn-diagnostics", true, OlderOut, false, "/settings", "KorvelSettingsScreen"},
        {"/settings/vpn-diagnostics", true, OlderOut, true, "/settings/vpn-diagnostics", "KorvelVpnDiagnosticsScreen"},
        {"/affiliate", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
        {"/affiliate/enroll", false, OlderIn, {}, "/affiliate/enroll", "EnrollAffiliateScreen"},
        {"/networking", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
        {"/more/anything", false, OlderOut, {}, "/more/anything", "_NotFound"},
        // Spellings the table reads as another path get that path's redirects.
        {"", true, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/vpn/", false, OlderOut, {}, "/home", "KorvelVpnHomeScreen"},
        {"/settings/", false, OlderOut, {}, "/onboard/welcome", "KorvelOnboardWelcomeScreen"},
    };
    for (const auto& c : cases) {
        const RedirectInputs inputs{c.signedIn, c.older, c.devMode};
        Router router([&inputs] { return inputs; });
        router.go(c.location);
        EXPECT_EQ(router.location(), QLatin1String(c.finalLocation)) << c.location;
        const auto& pages = router.shellVisible() ? router.branchStack(router.currentBranch()) : router.rootStack();
        ASSERT_FALSE(pages.isEmpty()) << c.location;
        EXPECT_EQ(pages.last().screen, QLatin1String(c.screen)) << c.location;
    }
}

struct ArgumentCase {
    const char* location;
    const char* screen;
    QVariantMap arguments;
};

TEST(RouterTest, PassesPathParametersAsTheScreensTakeThem)
{
    const ArgumentCase cases[] = {
        {"/esim/owned", "KorvelEsimDetailScreen", {{"planId", "owned"}}},
        {"/esim/owned/123", "KorvelEsimLiveDetailScreen", {{"iccid", "123"}}},
        {"/esim/owned/123/install", "KorvelOwnedEsimInstallScreen", {{"iccid", "123"}}},
        {"/esim/country/de", "KorvelEsimScopePlansScreen", {{"kind", "country"}, {"scope", "de"}}},
        {"/settings/support/ticket/abc", "KorvelTicketDetailScreen", {{"id", 0}}},
        {"/settings/support/ticket/42", "KorvelTicketDetailScreen", {{"id", 42}}},
        {"/login/verify", "MagicLinkVerifyScreen", {{"token", ""}}},
        {"/login/verify?token=a%26b%23c", "MagicLinkVerifyScreen", {{"token", "a&b#c"}}},
        {"/vault/add", "KorvelVaultAddScreen", {}},
        {"/vault/7", "KorvelVaultItemScreen", {{"id", 7}}},
        {"/vault/x7", "_NotFound", {{"location", "/vault/x7"}}},
        {"/mail/messages/m-1", "KorvelMailMessageScreen", {{"id", "m-1"}}},
    };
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
    router.push("/drive/volume/3", QStringLiteral("Photos"));
    EXPECT_EQ(router.rootStack().last().arguments, (QVariantMap{{"id", 3}, {"volumeName", "Photos"}}));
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
    router.goBranch(int(ShellBranch::Esim), true);
    EXPECT_EQ(router.location(), "/esim");
    EXPECT_EQ(router.branchStack(int(ShellBranch::Esim)).size(), 1);
}

TEST(RouterTest, FullWindowPagesStackOverTheShellAndPopBack)
{
    Router router([] { return RedirectInputs{true, OlderOut, {}}; });
    router.go("/settings/support");
    EXPECT_EQ(router.branchStack(3).size(), 2);
    router.push("/login/verify?token=t");
    EXPECT_EQ(router.location(), "/login/verify?token=t");
    router.pop();
    EXPECT_EQ(router.location(), "/settings/support");
    router.pop();
    EXPECT_EQ(router.location(), "/settings");
    router.pop();
    EXPECT_EQ(router.location(), "/settings");
}

TEST(RouterTest, RefreshFollowsTheSignInState)
{
    RedirectInputs inputs{false, Loading, {}};
    Router router([&inputs] { return inputs; });
    EXPECT_EQ(router.location(), "/");

    inputs.olderSession = OlderOut;
    router.refresh();
    EXPECT_EQ(router.location(), "/home");

    router.go("/onboard/welcome");
    inputs.magicLinkSignedIn = true;
    router.refresh();
    EXPECT_EQ(router.location(), "/home");

    router.go("/settings/account");
    inputs.magicLinkSignedIn = false;
    router.refresh();
    EXPECT_EQ(router.location(), "/onboard/welcome");

    router.go("/home");
    router.refresh();
    EXPECT_EQ(router.location(), "/home");
}

TEST(RouterTest, GuestPathsAreThePrefixesAndTheirChildren)
{
    for (const char* path : {"/home", "/vpn", "/vpn/locations", "/esim", "/esim/x/y", "/more", "/network", "/network/x"})
        EXPECT_TRUE(isGuestBrowsable(path)) << path;
    for (const char* path : {"/homes", "/vpn/local/add", "/network-monitor", "/settings", "/"})
        EXPECT_FALSE(isGuestBrowsable(path)) << path;
}

}  // namespace
}  // namespace korvel
