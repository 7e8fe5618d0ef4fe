/*
 * Checks the account settings page from its smallest parts up to the running app. The plain
 * functions that choose a name, an e-mail, initials and session rows are run over tables of cases,
 * with the time passed in and the zone pinned where a local day or time could matter. The page
 * tests then show the real page against scripted replies from a loopback server, and wait on the
 * view model before they read the screen. The last test drives the whole app through several
 * settings pages, swapping a reply on the way so that a later reload sees new data.
 */
#include "api/service_client_providers.h"
#include "features/auth/data/auth_storage.h"
#include "features/push/application/push_providers.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/locale_controller.h"
#include "features/settings/application/profile_providers.h"
#include "features/settings/presentation/korvel_account_view_model.h"
#include "features/settings/presentation/settings_texts.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"

#include "accessible_reading.h"
#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/fixed_system_info.h"
#include "kit/app/journey_kit.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// Sets the e-mail to an empty string when none is given, so the tables can check that an empty
// value falls through just as a missing one does: a profile named "x" with no e-mail ends at the
// dash.
Profile named(const char* first, const char* last, const char* email = "")
{
    Profile p;
    p.firstname = QString::fromUtf8(first);
    p.lastname = QString::fromUtf8(last);
    p.email = QString::fromUtf8(email);
    return p;
}

TEST(AccountScreenTest, NameEmailAndAvatarFallBackInTurn)
{
    // Blanks are trimmed first. Without a usable name, the part before the @ is split at dots,
    // underscores and hyphens and its words are capitalised: mira.k_lund-ost gives "Mira K Lund
    // Ost". Initials come from the first two words, so MK, or from the first two letters of a
    // single word, so Ada gives AD and x just X.
    const struct {
        const char* name;
        std::optional<Profile> profile;
        std::optional<QString> sessionEmail;
        const char* shownName;
        const char* shownEmail;
        const char* initials;
    } cases[] = {
        {"nothing known", std::nullopt, std::nullopt, "Account", "\u2014", "AC"},
        {"the session's e-mail only", std::nullopt, QStringLiteral(" mira.k_lund-ost@example.com "), "Mira K Lund Ost",
         "mira.k_lund-ost@example.com", "MK"},
        {"empty names: from the profile's e-mail", named("", "", "mira.k_lund-ost@example.com"),
         QStringLiteral("other@example.com"), "Mira K Lund Ost", "mira.k_lund-ost@example.com", "MK"},
        {"names of blanks only", named("  ", " ", "jo@example.com"), std::nullopt, "Jo", "jo@example.com", "JO"},
        {"a local part of separators only", named("", "", "._-@example.com"), std::nullopt, "Account",
         "._-@example.com", "AC"},
        {"a one-character name", named("x", ""), std::nullopt, "x", "\u2014", "X"},
        {"first and last name", named(" Ada ", " Lovelace "), std::nullopt, "Ada Lovelace", "\u2014", "AL"},
        {"an empty profile e-mail falls to the session's", named("Ada", "", "  "), QStringLiteral("ada@example.com"),
         "Ada", "ada@example.com", "AD"},
    };
    for (const auto& c : cases) {
        // The e-mail has to be settled first, because the name may be made from it. That is how a
        // session's address can supply a name when there is no profile at all.
        const QString email = accountEmail(c.profile, c.sessionEmail);
        const QString name = accountName(c.profile, email);
        EXPECT_EQ(email, QString::fromUtf8(c.shownEmail)) << c.name;
        EXPECT_EQ(name, QString::fromUtf8(c.shownName)) << c.name;
        EXPECT_EQ(initialsFrom(name), QString::fromUtf8(c.initials)) << c.name;
    }
    // Blank input has to be tried directly: in the table a name that comes to nothing has already
    // become "Account", so the question mark never shows up there.
    EXPECT_EQ(initialsFrom(QStringLiteral("   ")), QStringLiteral("?"));
}

// Uses the label as the session id too, so a test can point a summary's current id at a row simply
// by its label.
DeviceSession seen(const char* label, const QDateTime& at, bool current = false,
                   std::optional<QString> country = std::nullopt)
{
    DeviceSession s;
    s.sid = QString::fromUtf8(label);
    s.label = QString::fromUtf8(label);
    s.lastSeenAt = at;
    s.isCurrent = current;
    s.country = std::move(country);
    return s;
}

TEST(AccountScreenTest, RelativeTimesChangeFormAtTheirBoundaries)
{
    // Older sessions are shown as a calendar day, which depends on the local zone. Without the pin
    // the "Nov 1" case could come out differently on another machine.
    testing::PinnedZone zone("UTC");
    const QDateTime now = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate);
    using namespace std::chrono;
    // Pairs on both sides of a limit: 89 seconds is still "now" and 90 is a minute. Amounts round
    // down, so 59 min 59 s stays at 59 minutes and 29 days 23 hours at 29 days. At 30 days the
    // text turns into a date: 1 December less 30 days is 1 November. The negative age is a time
    // one hour ahead, as from a clock that runs fast, and must not show a negative number.
    const struct {
        seconds ago;
        const char* text;
    } cases[] = {
        {seconds(-3600), "now"},
        {seconds(89), "now"},
        {seconds(90), "1 min ago"},
        {minutes(12), "12 min ago"},
        {minutes(59) + seconds(59), "59 min ago"},
        {minutes(60), "1h ago"},
        {hours(23) + minutes(59), "23h ago"},
        {hours(24), "1d ago"},
        {days(29) + hours(23), "29d ago"},
        {days(30), "Nov 1"},
    };
    for (const auto& c : cases) {
        // The outer braces build the summary and the inner ones its list of sessions. The age is
        // subtracted from the fixed time, so a negative age lands in the future.
        const QList<AccountSessionRow> rows = accountSessionRows({{seen("a", now.addSecs(-c.ago.count()))}}, now);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].meta, QString::fromUtf8(c.text)) << c.ago.count();
    }
}

TEST(AccountScreenTest, AMissingLastSeenShowsTheEpochsLocalDay)
{
    const QDateTime now = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate);
    // Midnight UTC on 1 January 1970 is 09:00 the same day in Tokyo but 19:00 on 31 December in
    // New York. The two zones therefore tell a local day from a UTC one.
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const struct {
        const char* zone;
        const char* text;
    } cases[] = {{"Asia/Tokyo", "Jan 1"}, {"America/New_York", "Dec 31"}};
    for (const auto& c : cases) {
        // Pinned inside the loop so that each zone is let go at the end of its turn, before the
        // next one is set.
        testing::PinnedZone zone(c.zone);
        EXPECT_EQ(accountSessionRows({{seen("a", epoch)}}, now).at(0).meta, QString::fromUtf8(c.text)) << c.zone;
    }
}

TEST(AccountScreenTest, OnlyTheFlagMarksThisDevice)
{
    testing::PinnedZone zone("UTC");
    const QDateTime now = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate);
    // The summary's own current id names "old", while the flag is on "this": the two disagree on
    // purpose. The flagged session is also the oldest and comes last, so neither its time nor its
    // place in the list could bring it to the top.
    DevicesSummary summary{{seen("old", now.addDays(-2)), seen("new", now.addSecs(-600), false, QStringLiteral("de")),
                            seen("this", now.addDays(-40), true, QStringLiteral("se"))},
                           3,
                           2,
                           QStringLiteral("old")};
    const QList<AccountSessionRow> rows = accountSessionRows(summary, now);
    ASSERT_EQ(rows.size(), 3);
    // The flagged row comes first, then the others from newest to oldest: this, new, old.
    EXPECT_EQ(rows[0].label, QStringLiteral("this"));
    // Seen 40 days ago, yet it reads "now": the device in use is active whatever its stored time
    // says. The country code is put in capitals, and the row without a country leaves that part
    // out.
    EXPECT_EQ(rows[0].meta, QStringLiteral("This device \u00b7 SE \u00b7 now"));
    EXPECT_EQ(rows[1].meta, QStringLiteral("DE \u00b7 10 min ago"));
    EXPECT_EQ(rows[2].label, QStringLiteral("old"));
    EXPECT_FALSE(rows[2].current) << "the summary's current id is not enough here";
}

// Times are chosen against the pinned noon: 09:00 gives "3h ago". The second session has neither a
// country nor a current flag, so parsing must accept both as absent.
constexpr char kSessions[] = R"({"data":[
  {"sid":"s1","label":"MacBook Pro","country":"de","last_seen_at":"2026-12-01T11:59:00Z","is_current":true},
  {"sid":"s2","label":"Firefox on Linux","last_seen_at":"2026-12-01T09:00:00Z"}],
  "active_count":2,"other_count":1})";

// The name differs from what the session's e-mail would give, "Someone", so seeing "Mira Lund"
// proves that the profile has arrived.
constexpr char kProfile[] = R"({"email":"mira@example.com","firstname":"Mira","lastname":"Lund"})";

// The account page against a loopback back end, signed in, at a pinned time.
class AccountPageTest : public ::testing::Test {
protected:
    // Stores the device id and scripts the replies before signing in, so that requests started by
    // the sign-in, or by a page later on, already find their answers.
    AccountPageTest()
    {
        clock->setDateTime(QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate));
        testing::wait(
            app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
        app.backend.server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
        app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kSessions));
        app.backend.server.on("GET", "/api/me/profile", testing::ScriptedReply::json(200, kProfile));
        app.signIn();
    }

    // Null while no page is shown or while the page on top has another view model. The waits
    // therefore test the pointer before they read from it.
    KorvelAccountViewModel* model() { return qobject_cast<KorvelAccountViewModel*>(kit.viewModel()); }

    // The order of these members matters. The container is built from the app and the clock, and
    // the page kit from the container; they are destroyed in reverse, so the zone stays pinned
    // until everything that formats a time is gone.
    testing::PinnedZone zone{"UTC"};
    // Shared by pointer: the constructor's body sets the time after the container has been built,
    // and the container still sees it.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    // Two clocks are in play. The devices client gets the back end's, while code that reads the
    // clock provider gets the pinned one.
    ProviderContainer container{app.overrides({
        devicesClientProvider.overrideWithValue(
            std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
        profileClientProvider.overrideWithValue(std::make_shared<ProfileClient>(app.baseUrl(), app.http)),
        systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(AccountPageTest, ShowsTheAccountTheSignInAndTheSessions)
{
    kit.show("/settings/account");
    // Sessions and profile come from separate requests that may finish in either order, so the
    // wait covers both. Reading the screen after just one of them could still find fallback text.
    ASSERT_TRUE(
        kit.waitFor([&] { return model() && model()->devicesNote().isEmpty() && model()->name() == "Mira Lund"; }));
    const auto& texts = l10n::tr().account;
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {texts.title(), texts.tagline(), QStringLiteral("ML"), QStringLiteral("Mira Lund"),
          QStringLiteral("mira@example.com"), texts.signInMethodValue(), QStringLiteral("DEVICES \u00b7 2 ACTIVE"),
          QStringLiteral("MacBook Pro"), QStringLiteral("This device \u00b7 DE \u00b7 now"),
          QStringLiteral("Firefox on Linux"), QStringLiteral("3h ago")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    kit.gallery("settings", "account", "loaded");

    // Opens the row from the keyboard, which needs it to take focus and to answer Return as it
    // would a click.
    kit.find("account.profile")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    EXPECT_EQ(kit.router().location(), QStringLiteral("/settings/profile/edit"));
}

// A screen reader hears the account as shown: the person, the sign-in details and each session
// as one line each, the captions as headings; a press on the person opens the profile.
TEST_F(AccountPageTest, AScreenReaderHearsTheAccountLineByLine)
{
    kit.show("/settings/account");
    ASSERT_TRUE(
        kit.waitFor([&] { return model() && model()->devicesNote().isEmpty() && model()->name() == "Mira Lund"; }));
    kit.settle();
    const auto& texts = l10n::tr().account;
    using testing::spokenRow;
    // The result is a description of what was misread, so an empty string means that the reading
    // matched in wording, role and order, and a failure prints the difference by itself. The
    // e-mail is expected twice, once in the person's button and once among the sign-in details.
    EXPECT_EQ(
        testing::AccessibleReading(kit.page())
            .misreadInOrder({
                {texts.title(), QAccessible::Heading},
                {texts.tagline(), QAccessible::StaticText},
                {spokenRow({QStringLiteral("Mira Lund"), QStringLiteral("mira@example.com")}), QAccessible::Button},
                {texts.sectionSignIn(), QAccessible::Heading},
                {spokenRow({l10n::tr().auth.emailLabel(), QStringLiteral("mira@example.com")}), QAccessible::ListItem},
                {spokenRow({texts.signInMethod(), texts.signInMethodValue()}), QAccessible::ListItem},
                {model()->devicesCaption(), QAccessible::Heading},
                {spokenRow({QStringLiteral("MacBook Pro"), QStringLiteral("This device \u00b7 DE \u00b7 now")}),
                 QAccessible::ListItem},
                {spokenRow({QStringLiteral("Firefox on Linux"), QStringLiteral("3h ago")}), QAccessible::ListItem},
            }),
        "");
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 3), QStringList{});
    // Goes through the accessibility interface rather than a mouse or key event, and must end on
    // the same page as those do.
    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("account.profile"))));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/settings/profile/edit"));
}

TEST_F(AccountPageTest, FailuresFallBackWithoutAMessageForTheProfile)
{
    // Replaces the good replies from the fixture, which has to happen before the page is shown and
    // sends its requests.
    app.backend.server.on("GET", "/api/me/profile", testing::ScriptedReply::json(500, "{}"));
    app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(503, "{}"));
    kit.show("/settings/account");
    const auto& texts = l10n::tr().account;
    ASSERT_TRUE(kit.waitFor([&] { return model() && model()->devicesNote() == texts.devicesError(); }));
    ASSERT_TRUE(kit.waitFor([&] { return model()->name() == QStringLiteral("Someone"); }));
    EXPECT_EQ(model()->email(), QStringLiteral("someone@example.com"));
    // Without a loaded list there is no count to show, so the caption drops to the bare title.
    EXPECT_EQ(model()->devicesCaption(), l10n::tr().devices.title());
    kit.gallery("settings", "account", "failed");

    // An empty list is a success and has its own note, different from the error. The refresh must
    // also clear the earlier failure, as the note is compared as a whole.
    app.backend.server.on("GET", "/api/me/devices",
                          testing::ScriptedReply::json(200, R"({"data":[],"active_count":0,"other_count":0})"));
    model()->refresh();
    ASSERT_TRUE(kit.waitFor([&] { return !model()->refreshing(); }));
    EXPECT_EQ(model()->devicesNote(), texts.devicesEmpty());
}

TEST_F(AccountPageTest, TheProfileRowAndBackAreReachableByTab)
{
    kit.show("/settings/account");
    // The view model is enough to wait for: neither of the two stops needs loaded data to take
    // focus.
    ASSERT_TRUE(kit.waitFor([&] { return model() != nullptr; }));
    const QStringList order = kit.tabOrder(3);
    for (const char* name : {"account.back", "account.profile"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
}

// The id 13 ties the fixtures together: it is in the created ticket's reply, in the thread's
// address, in the row's item name and in the route that opens it.
constexpr char kTickets[] = R"({"data":[
  {"id":13,"subject":"Help","body":"It broke","status":"open","created_at":"2026-12-01 11:58"}]})";

constexpr char kThread[] = R"({"data":{"id":13,"subject":"Help","status":"open","body":"It broke",
  "created_at":"2026-12-01 11:58","replies":[{"author_type":"staff","body":"On it.","created_at":"2026-12-01 12:00"}]}})";

// The whole app: a signed-in user edits their name, reads the app in Arabic and goes back to
// English, opens a ticket and reads the team's answer, and turns announcements on.
TEST(AccountJourneyTest, ASignedInUserLooksAfterTheirAccount)
{
    // The clock is not pinned here, so the journey checks names and messages and leaves the
    // sessions' relative times alone.
    testing::SignedInApp app;
    testing::wait(app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
    auto& server = app.backend.server;
    server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
    server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kSessions));
    server.on("GET", "/api/me/profile", testing::ScriptedReply::json(200, kProfile));
    // Answers with the old first name. Saving is therefore judged by the body that was sent and by
    // the "saved" message, not by the name shown afterwards.
    server.on("PATCH", "/api/me/profile", testing::ScriptedReply::json(200, kProfile));
    server.on("GET", "/api/me/tickets", testing::ScriptedReply::json(200, R"({"data":[]})"));
    server.on("POST", "/api/me/tickets",
              testing::ScriptedReply::json(201, R"({"data":{"id":13,"subject":"Help","status":"open"}})"));
    server.on("GET", "/api/me/tickets/13", testing::ScriptedReply::json(200, kThread));
    // Used for both reading and saving, so the reply to the save still says false. The test looks
    // at the switch straight after the click and afterwards only at the request.
    constexpr char kPreferences[] = R"({"preferences":[{"category":"marketing","enabled":false}]})";
    server.on("GET", "/api/push/preferences", testing::ScriptedReply::json(200, kPreferences));
    server.on("PUT", "/api/push/preferences", testing::ScriptedReply::json(200, kPreferences));
    app.signIn();
    // Declared ahead of the controller that is given it and of the app that holds the controller,
    // so it is destroyed after both.
    testing::MemoryPreferencesStore localePrefs;
    // The language settings are one instance for the whole process. The function passed in answers
    // English whatever the machine is set to, which gives the journey a known start.
    auto locale = std::make_shared<KorvelLocaleController>(localePrefs, l10n::LocaleSettings::instance(),
                                                           [] { return l10n::AppLocale::en; });
    testing::JourneyKit kit(app.overrides({
        devicesClientProvider.overrideWithValue(
            std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
        profileClientProvider.overrideWithValue(std::make_shared<ProfileClient>(app.baseUrl(), app.http)),
        ticketsClientProvider.overrideWithValue(std::make_shared<TicketsClient>(app.baseUrl(), app.http)),
        pushClientProvider.overrideWithValue(std::make_shared<PushClient>(app.baseUrl(), app.http)),
        systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
        korvelLocaleProvider.overrideWithValue(locale),
    }));
    // Filters by method alone. That is exact for PATCH and PUT, which have one scripted route
    // each; POST also has the device registration, so the ticket is taken as the last one.
    auto bodies = [&](const std::string& method) {
        std::vector<std::string> found;
        for (const auto& request : app.serviceRequests())
            if (request.method == method)
                found.push_back(request.body);
        return found;
    };
    auto shows = [&](const QString& text) { return kit.waitFor([&] { return kit.visibleTexts().contains(text); }); };

    kit.open(QStringLiteral("/settings/account"));
    ASSERT_TRUE(shows(QStringLiteral("Mira Lund")));
    kit.click(kit.find("account.profile"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("profile.field.firstname") != nullptr; }));
    kit.click(kit.find("profile.field.firstname"));
    // Selects the name already in the field, so that typing replaces "Mira" instead of adding to
    // it.
    kit.press(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("Mirela"));
    kit.click(kit.scrolledTo(kit.find("profile.save")));
    ASSERT_TRUE(kit.waitFor([&] { return !bodies("PATCH").empty(); }));
    // One request with the changed field alone: the untouched last name is not sent along.
    EXPECT_EQ(bodies("PATCH"), std::vector<std::string>{R"({"firstname":"Mirela"})"});
    EXPECT_TRUE(shows(l10n::tr().profile.saved()));

    kit.open(QStringLiteral("/settings/language"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("language.ar-AE") != nullptr; }));
    kit.click(kit.find("language.ar-AE"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), l10n::AppLocale::arAe);
    // Choosing a language leads back to the settings page, so the language page is opened again to
    // see it translated. The expected text is fetched anew, because one kept from before the
    // change would be English.
    kit.open(QStringLiteral("/settings/language"));
    EXPECT_TRUE(shows(l10n::tr().settings.languageSelection().toUpper())) << "the page reads in Arabic";
    // Besides being a step of the journey, this puts the shared language settings back, so tests
    // that run later in the process do not get Arabic texts.
    kit.click(kit.find("language.en"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), l10n::AppLocale::en);

    kit.open(QStringLiteral("/settings/support"));
    ASSERT_TRUE(shows(l10n::tr().support.emptyList()));
    kit.click(kit.find("support.newTicket"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("support.sheet.subject") != nullptr; }));
    kit.click(kit.find("support.sheet.subject"));
    kit.type(QStringLiteral("Help"));
    kit.click(kit.find("support.sheet.message"));
    kit.type(QStringLiteral("It broke"));
    // Swapped after the empty list was seen and before the ticket is sent. Any later, and the
    // reload that follows the submission could still fetch the empty list.
    server.on("GET", "/api/me/tickets", testing::ScriptedReply::json(200, kTickets));
    kit.click(kit.find("support.submit"));
    // Waits for both effects, the new row and the closed sheet, since the next step needs the row
    // free to take focus.
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("support.ticket.13") && !kit.find("support.submit"); }));
    EXPECT_TRUE(testing::sameJson(bodies("POST").back(), R"({"body":"It broke","subject":"Help"})"));
    // By keyboard: the row has just come in with the reloaded list.
    kit.find("support.ticket.13")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(shows(QStringLiteral("On it.")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/settings/support/ticket/13"));

    kit.open(QStringLiteral("/settings/notifications"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("notifications.switch.marketing") != nullptr; }));
    QQuickItem* announcements = kit.scrolledTo(kit.find("notifications.switch.marketing"));
    // Makes sure that the switch starts off, so the single click can only mean turning
    // announcements on.
    ASSERT_TRUE(kit.waitFor([&] { return !announcements->property("checked").toBool(); }));
    kit.click(announcements);
    // Read without a wait on purpose: the switch has to move before the server has answered.
    EXPECT_TRUE(announcements->property("checked").toBool()) << "the switch moves at once";
    ASSERT_TRUE(kit.waitFor([&] { return !bodies("PUT").empty(); }));
    EXPECT_EQ(bodies("PUT"), std::vector<std::string>{R"({"preferences":[{"category":"marketing","enabled":true}]})"});
}

}  // namespace
}  // namespace korvel
