/*
 * Runs the identity page against a scripted server and a fixed clock, first as a page on its own
 * and then as a journey through the whole app. The account and the session list come from two
 * separate requests, so the cases wait for both and also check that one can fail while the other
 * still shows. Replies have to be scripted before the page is opened, because opening it starts
 * the reads. Request counts taken from the server show what the page did not send.
 */
#include "api/shared_providers.h"
#include "auth_client.h"
#include "features/identity/presentation/korvel_identity_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "screen_reader.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// The page shows parts of this user in changed form: the provider in capitals on the card but as
// sent in the details, the locale as both FR and fr, and the creation time cut to its date.
const std::string kIdentityUser =
    R"({"id":"4b1d7a9e-0c55-4f0e-9d2a-2f7e5c1b8a30","email":"ada@example.com","email_verified":true,
    "provider":"magic_link","locale":"fr","created_at":"2025-03-04T05:06:07Z","full_name":"Ada Lovelace",
    "last_active_at":"2026-12-14T11:15:00Z"})";
// The three sessions differ on purpose: s1 has all fields, s2 has an empty model and s3 has no
// app_version. The page must leave out the missing part together with its separator, giving "IOS"
// and "Last seen 2h ago".
const std::string kIdentitySessions = R"({"sessions":[
    {"id":"s1","device":{"id":"d1","platform":"macos","model":"MacBookPro18,3","app_version":"2.3.0"},
     "created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-12-14T11:59:40Z","is_current":true},
    {"id":"s2","device":{"id":"d2","platform":"ios","model":"","app_version":"2.2.1"},
     "created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-12-11T09:00:00Z"},
    {"id":"s3","device":{"id":"d3","platform":"linux","model":"ThinkPad"},
     "created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-12-14T10:00:00Z"}]})";

class IdentityPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The relative times in the cases are counted from this noon. A last_seen_at of 11:59:40
        // is 20 seconds old and reads "just now", 11:15 gives 45m, 10:00 gives 2h, and 11 December
        // at 09:00 is three days and three hours back, which is cut to 3d.
        clock->setDateTime(QDateTime::fromString(QStringLiteral("2026-12-14T12:00:00Z"), Qt::ISODate));
        app.signIn();
        app.backend.server.on("GET", "/api/auth/me", testing::ScriptedReply::json(200, kIdentityUser));
        app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, kIdentitySessions));
    }

    // Null until the page has a view model of this type, so waiting code has to test it before
    // use.
    KorvelIdentityViewModel* viewModel() { return qobject_cast<KorvelIdentityViewModel*>(kit.viewModel()); }

    // Waits for the account and the sessions together, since either may arrive first. It returns
    // false on a timeout, so callers assert on it before reading the page.
    bool loaded()
    {
        return kit.waitFor([this] {
            return viewModel() && viewModel()->state().hasData() && viewModel()->sessions()->state().hasData()
                && !viewModel()->sessions()->state().loading();
        });
    }

    // The order of these members matters: the snackbar queue is built on *clock, the container on
    // overrides that use app, clock and snackbar, and the kit on the container. Destruction runs
    // the other way, so the page goes before the services it uses.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        snackbarQueueProvider.overrideWithValue(snackbar),
    })};
    testing::PageKit kit{container};
};

TEST_F(IdentityPageTest, ShowsTheCardTheDetailsAndTheSessions)
{
    kit.show("/identity");
    ASSERT_TRUE(loaded());
    const QStringList shown = kit.visibleTexts();
    for (const char* text : {"Identities",
                             "PRIMARY · MAGIC_LINK · VERIFIED",
                             "KORVEL IDENTITY",
                             "Ada Lovelace",
                             "korvel-id",
                             "FR",
                             "2025-03-04",
                             "ada@example.com",
                             "Verified · primary contact",
                             "Stable identifier · magic_link sign-in",
                             "fr",
                             "Last active 45m ago",
                             "THIS DEVICE",
                             "MACOS · MacBookPro18,3",
                             "Last seen just now · v2.3.0",
                             "DEVICE",
                             "IOS",
                             "Last seen 3d ago · v2.2.1",
                             "LINUX · ThinkPad",
                             "Last seen 2h ago"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // The session without an app_version must not end in a bare version prefix, which a lookup of
    // the expected texts alone would not notice.
    for (const QString& text : shown)
        EXPECT_FALSE(text.endsWith(QStringLiteral(" · v")))
            << "a session without an app version: " << text.toStdString();
    const auto& texts = l10n::tr().identity;
    const QString userId = QStringLiteral("4b1d7a9e-0c55-4f0e-9d2a-2f7e5c1b8a30");
    const QString card = QStringLiteral("KORVEL IDENTITY, Ada Lovelace, korvel-id, %1, FR, 2025-03-04").arg(userId);
    const QString email = texts.rows.email() + QStringLiteral(" ada@example.com, Verified · primary contact");
    const QString id = QStringLiteral("USER ID %1, Stable identifier · magic_link sign-in").arg(userId);
    const QString thisDevice = QStringLiteral("THIS DEVICE, MACOS · MacBookPro18,3, Last seen just now · v2.3.0");
    // Each pair holds a text seen on the page and the full text expected to carry it. Texts of one
    // block share the same carrier: all five card texts point to the one card string, which also
    // includes the user id. The pairs follow the order of the page.
    testing::expectCarriedInOrder(
        kit.page()->window(), shown,
        {
            {QStringLiteral("Identities"), QStringLiteral("Identities")},
            {QStringLiteral("PRIMARY · MAGIC_LINK · VERIFIED"), QStringLiteral("PRIMARY · MAGIC_LINK · VERIFIED")},
            {QStringLiteral("KORVEL IDENTITY"), card},
            {QStringLiteral("Ada Lovelace"), card},
            {QStringLiteral("korvel-id"), card},
            {QStringLiteral("FR"), card},
            {QStringLiteral("2025-03-04"), card},
            {QStringLiteral("ada@example.com"), email},
            {QStringLiteral("Verified · primary contact"), email},
            {QStringLiteral("Stable identifier · magic_link sign-in"), id},
            {QStringLiteral("Last active 45m ago"), QStringLiteral("LOCALE fr, Last active 45m ago")},
            {texts.sessions(), texts.sessions()},
            {QStringLiteral("MACOS · MacBookPro18,3"), thisDevice},
            {QStringLiteral("Last seen just now · v2.3.0"), thisDevice},
            {QStringLiteral("Last seen 3d ago · v2.2.1"), QStringLiteral("DEVICE, IOS, Last seen 3d ago · v2.2.1")},
            {QStringLiteral("LINUX · ThinkPad"), QStringLiteral("DEVICE, LINUX · ThinkPad, Last seen 2h ago")},
        });
    kit.gallery("identity", "identity", "loaded");
}

TEST_F(IdentityPageTest, AnExpiredTokenIsRefreshedOnceAndThePageLoads)
{
    // A request with any other bearer token gets the 401, and the refresh reply hands out a2. Both
    // reads of the page start with the old token, so a count of one shows that they share a single
    // refresh.
    app.backend.server.acceptOnlyBearer("a2", testing::ScriptedReply::json(401, R"({"status":401,"title":"expired"})"));
    app.backend.server.on("POST", "/api/auth/refresh",
                          testing::ScriptedReply::json(200, R"({"access_token":"a2","refresh_token":"r2"})"));
    kit.show("/identity");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Ada Lovelace")));
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 1);
}

TEST_F(IdentityPageTest, ThePlusOnlySaysMoreIdentitiesAreComing)
{
    kit.show("/identity");
    ASSERT_TRUE(loaded());
    // Taken after loading has finished, so a later difference can only come from using the plus
    // control.
    const auto before = app.backend.server.received().size();
    QAccessibleInterface* plus = QAccessible::queryAccessibleInterface(kit.find("identity.create"));
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->text(QAccessible::Name), l10n::tr().identity.createNewIdentity());
    EXPECT_TRUE(plus->state().focusable);
    for (const testing::Activation& way : testing::clickAndPress(kit)) {
        SCOPED_TRACE(way.way);
        // Clears the message of the previous way first; otherwise the second way would pass on the
        // text the first one left behind.
        snackbar->hideCurrent();
        way.use(kit.find("identity.create"));
        EXPECT_EQ(snackbar->current(), l10n::tr().identity.createComingSoon());
        EXPECT_EQ(app.backend.server.received().size(), before);
    }
}

TEST_F(IdentityPageTest, TheBlocksFailApartAndAnEmptyListSaysSo)
{
    // These replies take the place of the ones from SetUp for the same paths.
    app.backend.server.on("GET", "/api/auth/me", testing::ScriptedReply::json(503, R"({"status":503,"title":"down"})"));
    app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, R"({"sessions":[]})"));
    kit.show("/identity");
    // loaded() is of no use here, as it waits for account data that a 503 never brings. Once this
    // wait succeeds the view model exists, so the next one reads it without a null check.
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && viewModel()->state().hasError(); }));
    ASSERT_TRUE(kit.waitFor([this] { return viewModel()->sessions()->state().hasData(); }));
    const QStringList shown = kit.visibleTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Reconnecting\u2026")));
    EXPECT_TRUE(shown.contains(l10n::tr().identity.noActiveSessions()));
    kit.gallery("identity", "identity", "user-error", false);
}

// A signed-in user opens the identity page, reads the account and its sessions, tries the plus
// control and goes back.
TEST(IdentityJourneyTest, ASignedInUserSeesTheAccountAndItsSessions)
{
    const auto clock = std::make_shared<testing::FakeClock>();
    clock->setDateTime(QDateTime::fromString(QStringLiteral("2026-12-14T12:00:00Z"), Qt::ISODate));
    testing::SignedInApp app;
    app.backend.server.on("GET", "/api/auth/me", testing::ScriptedReply::json(200, kIdentityUser));
    app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, kIdentitySessions));
    app.signIn();
    // The snackbar queue is not replaced here, unlike in the page cases, so the message has to be
    // read from the screen.
    testing::JourneyKit kit(app.overrides({
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    }));
    const auto shows = [&kit](const char* text) { return kit.visibleTexts().contains(QString::fromUtf8(text)); };

    kit.open(QStringLiteral("/identity"));
    // One text from each block: the name comes with the account and the 3d line with the sessions,
    // so both requests have been answered when this holds.
    ASSERT_TRUE(kit.waitFor([&] { return shows("Ada Lovelace") && shows("Last seen 3d ago · v2.2.1"); }));
    EXPECT_TRUE(shows("PRIMARY · MAGIC_LINK · VERIFIED"));
    EXPECT_TRUE(shows("THIS DEVICE"));

    const auto before = app.backend.server.received().size();
    kit.click(kit.find("identity.create"));
    EXPECT_TRUE(kit.waitFor([&] { return shows("Multiple identities are coming soon."); }));
    EXPECT_EQ(app.backend.server.received().size(), before) << "nothing is created";

    // Back leads to "/more" even though the journey opened the page directly, with no earlier page
    // to return to.
    kit.click(kit.find("identity.back"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/more"));
}

}  // namespace
}  // namespace korvel
