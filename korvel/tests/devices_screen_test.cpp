/*
 * Checks the page that lists a user's signed-in devices, from plain row building up to the whole
 * app. The first tests call deviceRows with made-up summaries and a fixed time. The page tests
 * share a fixture that signs in against a loopback server with scripted replies, opens the route,
 * waits for loaded data and then clicks or presses keys. The journeys start the whole app and move
 * between its pages. A scripted reply has to be in place before the step that asks for it, and a
 * request count is read before the step that should raise it.
 */
#include "features/auth/data/auth_storage.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/presentation/korvel_devices_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/korvel_btn_look.h"

#include "accessible_reading.h"
#include "screen_reader.h"
#include "screen_test_support.h"
#include "service_request.h"
#include "signed_in_app.h"

#include "kit/app/fixed_system_info.h"
#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/contrast.h"
#include "kit/fake_clock.h"

#include <QPointer>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// Builds a session whose label comes from its sid, so a test needs to give no more than the sid
// and the time. `seen` has to be an ISO date and time; the trailing Z makes it UTC. A country left
// out stays nullopt, which is a different input from the empty string that one case below passes
// on purpose.
DeviceSession session(const char* sid, const char* seen, bool current = false, const char* ip = "",
                      std::optional<QString> country = std::nullopt)
{
    DeviceSession s;
    s.sid = QString::fromLatin1(sid);
    s.label = QStringLiteral("Device ") + s.sid;
    s.ip = QString::fromLatin1(ip);
    s.country = std::move(country);
    s.lastSeenAt = QDateTime::fromString(QString::fromLatin1(seen), Qt::ISODate);
    s.isCurrent = current;
    return s;
}

// Flattens rows to their sids, with a star after each current one, so a single list comparison
// checks both the order and the mark: {"b*", "a"} means b leads and is current.
QStringList sids(const QList<DeviceRow>& rows)
{
    QStringList result;
    for (const DeviceRow& row : rows)
        result.append(row.sid + (row.current ? QStringLiteral("*") : QString()));
    return result;
}

// Calls deviceRows without a page or a server, so a failure here points at the sorting and not at
// the screen.
TEST(DevicesScreenTest, CurrentSessionsComeFirstThenTheMostRecentlySeen)
{
    // The current session is given an older time than some other one in the first two cases, so
    // sorting by time alone would fail: b was seen at 09:00 yet leads c at 11:00 and a at 10:00.
    // In the third case both flagged sessions pass b, and between themselves the later one, c at
    // 09:00, leads a at 08:00.
    const struct {
        const char* name;
        DevicesSummary summary;
        QStringList order;
    } cases[] = {
        {"by the flag",
         {{session("a", "2026-12-01T10:00:00Z"), session("b", "2026-12-01T09:00:00Z", true),
           session("c", "2026-12-01T11:00:00Z")}},
         {"b*", "c", "a"}},
        {"by the summary's current id when no flag is set",
         {{session("a", "2026-12-01T10:00:00Z"), session("b", "2026-12-01T09:00:00Z")}, 2, 1, QStringLiteral("b")},
         {"b*", "a"}},
        {"two flagged: both first, the later one leading",
         {{session("a", "2026-12-01T08:00:00Z", true), session("b", "2026-12-01T11:00:00Z"),
           session("c", "2026-12-01T09:00:00Z", true)}},
         {"c*", "a*", "b"}},
        {"an id that matches nothing marks nothing",
         {{session("a", "2026-12-01T10:00:00Z")}, 1, 0, QStringLiteral("zz")},
         {"a"}},
    };
    // Later than every session above, so no case depends on how a time in the future is treated.
    const QDateTime now = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate);
    for (const auto& c : cases)
        EXPECT_EQ(sids(deviceRows(c.summary, now)), c.order) << c.name;
}

TEST(DevicesScreenTest, TheMetaLineJoinsCountryAddressAndLastSeen)
{
    // Pinned before any time is formatted, so that a calendar date such as "Nov 1" can't shift
    // with the zone of the machine that runs the test.
    testing::PinnedZone zone("UTC");
    const QDateTime now = QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate);
    // The first two cases sit on either side of a limit: 11:58:31 is 89 seconds before now and
    // reads "just now", 11:58:30 is 90 seconds before and reads "1 min ago". A full 24 hours gives
    // "1d ago" and 30 days gives the date. A time in the future reads "just now", and a current
    // session reads "active now" even when last seen a month ago. An empty address or country
    // leaves no separator behind.
    const struct {
        DeviceSession session;
        const char* meta;
    } cases[] = {
        {session("a", "2026-12-01T11:58:31Z", false, "10.0.0.1", QStringLiteral("de")),
         "DE  \u00b7  10.0.0.1  \u00b7  just now"},
        {session("b", "2026-12-01T11:58:30Z", false, "", QStringLiteral("")), "1 min ago"},
        {session("c", "2026-12-01T11:00:00Z", false, "::1"), "::1  \u00b7  1h ago"},
        {session("d", "2026-11-30T12:00:00Z"), "1d ago"},
        {session("e", "2026-11-01T12:00:00Z"), "Nov 1"},
        {session("f", "2026-12-02T12:00:00Z"), "just now"},
        {session("g", "2026-11-01T12:00:00Z", true, "", QStringLiteral("se")), "SE  \u00b7  active now"},
    };
    for (const auto& c : cases) {
        // The double braces make a summary that holds this one session and leaves its other
        // members at their defaults. The size is asserted next because rows[0] is read right after
        // it.
        const QList<DeviceRow> rows = deviceRows({{c.session}}, now);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].meta, QString::fromUtf8(c.meta)) << c.session.sid.toStdString();
    }
}

// Ages are meant to be read at 12:00 on 1 December, the fixture's time. The second session has no
// country and an empty address, and the third has no address, so the meta line is tried with parts
// missing. No entry says which device is the current one, and the two counts agree with the three
// sessions.
constexpr char kDeviceSessions[] = R"({"data":[
  {"sid":"s1","label":"MacBook Pro","ip":"10.0.0.2","country":"de","last_seen_at":"2026-12-01T11:59:00Z"},
  {"sid":"s2","label":"Firefox on Linux","ip":"","last_seen_at":"2026-12-01T09:00:00Z"},
  {"sid":"s3","label":"iPhone","country":"se","last_seen_at":"2026-11-20T09:00:00Z"}],
  "active_count":3,"other_count":2})";

// The devices screen against a loopback back end, signed in, at a pinned time.
class DevicesPageTest : public ::testing::Test {
protected:
    // Sets the time, the stored device id and both replies before signing in, so whatever the
    // sign-in or a page asks for already has its answer.
    DevicesPageTest()
    {
        clock->setDateTime(QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate));
        testing::wait(
            app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
        // The id returned here equals the sid of the first listed session. As the list marks no
        // current device, this match is what lets the page show "MacBook Pro" as this device.
        app.backend.server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
        app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kDeviceSessions));
        app.signIn();
    }

    // Reads the labels from the model in row order, not from what is drawn. The role is given by
    // number, so inserting or moving a role in the model changes what this returns without a
    // compile error.
    QStringList rowLabels()
    {
        QStringList labels;
        auto* model = viewModel()->sessions();
        for (int i = 0; i < model->rowCount(); ++i)
            labels.append(model->index(i).data(Qt::UserRole + 2).toString());
        return labels;
    }

    // Gives null while no page is open or when the open page has a view model of another class, so
    // code that may run that early has to check it, as loaded() does.
    KorvelDevicesViewModel* viewModel() { return qobject_cast<KorvelDevicesViewModel*>(kit.viewModel()); }

    // Waits until the page has data and no load is still running, and returns false if that
    // doesn't happen in time. The null check comes first because the condition may be tried before
    // the page has its view model.
    bool loaded()
    {
        return kit.waitFor(
            [this] { return viewModel() && viewModel()->state().hasData() && !viewModel()->state().loading(); });
    }

    // Members are built from top to bottom and destroyed in reverse: the zone and the clock exist
    // before anything that reads the time, and `app` outlives the container built from its
    // overrides. The page kit is last, so it goes before the container it was given.
    testing::PinnedZone zone{"UTC"};
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    // The devices client runs on the back end's clock, while the page reads the time from `clock`.
    // They are separate objects, so moving one does not move the other.
    ProviderContainer container{app.overrides({
        devicesClientProvider.overrideWithValue(
            std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
        systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(DevicesPageTest, ListsTheSessionsWithThisDeviceMarkedFirst)
{
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    const auto& texts = l10n::tr().devices;
    const QStringList shown = kit.visibleTexts();
    // The expected ages follow from the pinned noon: 09:00 the same day is "3h ago", and 20
    // November 09:00 is 11 days and 3 hours back, so "11d ago". The first session would be a
    // minute old, but reads "active now" because it is this device.
    for (const QString& text :
         {texts.title(), texts.activeCount(3), texts.description(), QStringLiteral("MacBook Pro"),
          QStringLiteral("DE  \u00b7  10.0.0.2  \u00b7  active now"), texts.thisDevice().toUpper(),
          QStringLiteral("Firefox on Linux"), QStringLiteral("3h ago"), QStringLiteral("SE  \u00b7  11d ago"),
          texts.revokeOthersAction()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_EQ(rowLabels(), (QStringList{"MacBook Pro", "Firefox on Linux", "iPhone"}));
    // Three sessions are listed and this device's row has no sign-out, which leaves two.
    EXPECT_EQ(shown.count(l10n::tr().common.signOut().toUpper()), 2) << "every row but this device's can be signed out";
    kit.gallery("settings", "devices", "list");
    kit.resize(testing::kDesktopSize);
    kit.gallery("settings", "devices", "list-desktop");
    // Puts the phone size back after the desktop picture.
    kit.resize(testing::kPhoneSize);
}

// A row's sign-out is a quiet control: its capitals in small monospaced danger-coloured type, in a
// hairline box, legible on the card in both themes.
TEST_F(DevicesPageTest, ARowsSignOutIsSetInDangerTypeInAHairlineBox)
{
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    // Session s2 is used because s1 is this device and has no such control.
    const QQuickItem* button = kit.find("devices.signOut.s2");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("variant").toString(), QStringLiteral("dangerQuiet"));
    EXPECT_TRUE(button->property("mono").toBool());
    // Asks the style table for both themes directly, so nothing has to be drawn twice. The 4.5 is
    // the WCAG AA minimum contrast for text of normal size.
    for (const ui::KorvelTokens* tokens : {&ui::KorvelTokens::light(), &ui::KorvelTokens::dark()}) {
        const ui::BtnStyle style = ui::variantStyle(*tokens, ui::KorvelBtnVariant::dangerQuiet);
        EXPECT_EQ(style.border, tokens->hairline());
        EXPECT_GE(testing::contrastRatio(style.foreground, tokens->surface()), 4.5) << tokens->isDark();
    }
}

// Follows one sign-out from the row to the sheet, the request and the new list. The sheet has to
// name the device, as several rows carry the same button.
TEST_F(DevicesPageTest, SigningOutOneSessionConfirmsThenReloadsTheList)
{
    app.backend.server.on("DELETE", "/api/me/devices/s2", testing::ScriptedReply::json(200, R"({"ok":true})"));
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("devices.signOut.s2"));
    ASSERT_TRUE(kit.find("devices.revoke.confirm"));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().devices.revokeBody(QStringLiteral("Firefox on Linux"))));
    kit.gallery("settings", "devices", "revoke-sheet", false);
    // Counted after the page has loaded and before confirming, so a higher count later can come
    // from the reload after the sign-out.
    const int listed = app.requests("GET", "/api/me/devices");
    QQuickItem* confirm = kit.find("devices.revoke.confirm");
    kit.click(confirm);
    // Both conditions are polled together, since the sheet closing and the list being asked again
    // may happen in either order.
    ASSERT_TRUE(kit.waitFor(
        [&] { return app.requests("GET", "/api/me/devices") > listed && !kit.find("devices.revoke.confirm"); }));
    EXPECT_EQ(app.requests("DELETE", "/api/me/devices/s2"), 1);
}

TEST_F(DevicesPageTest, ARefusedSignOutShowsTheProblemAndKeepsTheSheetReady)
{
    // A problem reply gives its title to the user; a body that isn't JSON leaves the status to
    // show, so 500 becomes "HTTP 500".
    const struct {
        testing::ScriptedReply reply;
        QString text;
    } cases[] = {
        {testing::ScriptedReply::json(403,
                                      R"({"type":"about:blank","title":"Not yours","status":403,"code":"forbidden"})"),
         QStringLiteral("Not yours")},
        {testing::ScriptedReply::json(500, "not json"), QStringLiteral("HTTP 500")},
    };
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    for (const auto& c : cases) {
        // Replaces the reply of the round before, so each case meets its own refusal.
        app.backend.server.on("POST", "/api/me/devices/revoke-others", c.reply);
        kit.click(kit.find("devices.revokeOthers.action"));
        // The 2 is the list's other_count: three active sessions less this device.
        EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().devices.revokeOthersBody(2)));
        QQuickItem* confirm = kit.find("devices.revokeOthers.confirm");
        ASSERT_TRUE(confirm);
        kit.click(confirm);
        // Looked up once the request is on its way, then watched until it shows: the item is part
        // of the sheet even while there is no error to tell.
        auto* sheetError = kit.find("devices.sheet.error");
        ASSERT_TRUE(kit.waitFor([&] { return sheetError->isVisible(); }));
        EXPECT_EQ(sheetError->property("text").toString(), c.text);
        EXPECT_TRUE(confirm->isEnabled()) << "ready to try again";
        kit.gallery("settings", "devices", "revoke-others-error", false);
        // The sheet stays open after a refusal, so it has to be closed here or the next case could
        // not open it afresh.
        kit.press(Qt::Key_Escape);
        EXPECT_TRUE(kit.waitFor([&] { return !kit.find("devices.revokeOthers.confirm"); })) << "Esc closes the sheet";
    }
}

TEST_F(DevicesPageTest, F5ReloadsTheList)
{
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    const int listed = app.requests("GET", "/api/me/devices");
    testing::ScriptedReply held = testing::ScriptedReply::json(200, kDeviceSessions);
    // Holds the answer back, so the refresh is still running when it is looked at. With an
    // immediate reply the refreshing state could be over before the check.
    held.holdHead = true;
    app.backend.server.on("GET", "/api/me/devices", held);
    kit.press(Qt::Key_F5);
    // Checked without waiting: the key press itself has to start the refresh.
    EXPECT_TRUE(viewModel()->refreshing());
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return !viewModel()->refreshing(); }));
    // Exactly one more request, so a key press that loads the list twice fails as well.
    EXPECT_EQ(app.requests("GET", "/api/me/devices"), listed + 1);
}

TEST_F(DevicesPageTest, AFailedListRetriesAndShowsTheReconnectingFace)
{
    // Replaces the fixture's good reply before the page opens, so the first load fails. A 503
    // counts as transient, which is why the page says it is reconnecting.
    app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(503, "{}"));
    kit.show("/settings/devices");
    ASSERT_TRUE(kit.waitFor([&] { return viewModel()->state().hasError(); }));
    EXPECT_TRUE(viewModel()->state().errorTransient());
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Reconnecting\u2026")));
    kit.gallery("settings", "devices", "error", false);
    // The good reply goes in before retry() is called, or the retry would meet the 503 again.
    app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kDeviceSessions));
    viewModel()->retry();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(rowLabels().size(), 3);
}

TEST_F(DevicesPageTest, EveryControlIsReachableByTab)
{
    kit.show("/settings/devices");
    ASSERT_TRUE(loaded());
    // Each session, this device's too, is an item Tab reaches, and its sign-out follows it.
    const QStringList order = kit.tabOrder(8);
    // Eight stops are collected and the first seven compared. The first row is followed directly
    // by the second because this device has no sign-out, while s2 and s3 are each followed by
    // theirs.
    EXPECT_EQ(order.mid(0, 7),
              (QStringList{"devices.back", "devices.row.s1", "devices.row.s2", "devices.signOut.s2", "devices.row.s3",
                           "devices.signOut.s3", "devices.revokeOthers.action"}));
    // The row reads as a list item, and its name ends with the words that mark this device, so the
    // mark reaches a listener too.
    QAccessibleInterface* thisDevice = testing::accessibleOf(kit.find("devices.row.s1"));
    EXPECT_EQ(thisDevice->role(), QAccessible::ListItem);
    EXPECT_TRUE(thisDevice->text(QAccessible::Name).endsWith(l10n::tr().devices.thisDevice()))
        << thisDevice->text(QAccessible::Name).toStdString();
    kit.press(Qt::Key_Space);
}

// This device, registered as session "s1" under the id the keychain keeps for it.
void registeredAsThisDevice(testing::SignedInApp& app)
{
    // Has to run before signIn(), as both journeys do, so that the stored id and the registration
    // reply are there from the start.
    testing::wait(app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
    app.backend.server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
}

// The whole app against the loopback back end, its devices client on the app's transport.
std::vector<Override> devicesOverrides(testing::SignedInApp& app)
{
    // Unlike the fixture, this sets no fixed clock, so the journeys check names and counts and
    // leave ages such as "3h ago" alone.
    return app.overrides({
        devicesClientProvider.overrideWithValue(
            std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
        systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
    });
}

// The whole app: a signed-in user opens the devices page, signs another device out, hears which,
// and goes back to the settings it belongs to, whose devices row counts the sessions left.
TEST(DevicesJourneyTest, ASignedInUserSignsAnotherDeviceOutAndGoesBack)
{
    testing::SignedInApp app;
    registeredAsThisDevice(app);
    app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kDeviceSessions));
    app.backend.server.on("DELETE", "/api/me/devices/s2", testing::ScriptedReply::json(200, R"({"ok":true})"));
    app.signIn();
    testing::JourneyKit kit(devicesOverrides(app));
    ASSERT_TRUE(kit.router().shellVisible());
    // Finds the row again on each call, since the journey leaves the settings and comes back to
    // them. The settings page must be open when it is called, because the result of find() is used
    // without a check.
    const auto hubRow = [&] { return kit.find("settings.devices")->property("subtitle").toString(); };
    const auto& texts = l10n::tr().settings;

    kit.open(QStringLiteral("/settings"));
    // The settings row already counts two other sessions before the devices page has been opened.
    ASSERT_TRUE(kit.waitFor([&] { return hubRow().contains(texts.devicesOtherSessionsOther(2, QString())); }))
        << hubRow().toStdString();
    kit.open(QStringLiteral("/settings/devices"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Firefox on Linux")); }));
    EXPECT_EQ(testing::accessibleOf(kit.find("devices.signOut.s2"))->text(QAccessible::Name),
              l10n::tr().devices.signOutDevice(QStringLiteral("Firefox on Linux")))
        << "the control names the device it signs out";
    kit.click(kit.find("devices.signOut.s2"));
    // The back end lists the sessions left from then on.
    app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, R"({"data":[
      {"sid":"s1","label":"MacBook Pro","ip":"10.0.0.2","country":"de","last_seen_at":"2026-12-01T11:59:00Z"},
      {"sid":"s3","label":"iPhone","country":"se","last_seen_at":"2026-11-20T09:00:00Z"}],
      "active_count":2,"other_count":1})"));
    // Confirmed after the shorter list was put in place, so the reload that follows the sign-out
    // finds two sessions and not three.
    kit.click(kit.find("devices.revoke.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("devices.revoke.confirm"); }));
    // Counted by method and path over all recorded requests, so a sign-out sent twice, or to
    // another session, is noticed.
    int deletes = 0;
    for (const auto& request : app.serviceRequests())
        deletes += request.method == "DELETE" && request.path == "/api/me/devices/s2" ? 1 : 0;
    EXPECT_EQ(deletes, 1);
    EXPECT_TRUE(kit.waitFor([&] {
        return testing::lastSaid(kit.page()) == l10n::tr().devices.signedOut(QStringLiteral("Firefox on Linux"));
    })) << "the result is said with the device";
    EXPECT_TRUE(kit.waitFor([&] { return !kit.visibleTexts().contains(QStringLiteral("Firefox on Linux")); }));

    kit.click(kit.find("devices.back"));
    EXPECT_EQ(kit.router().location(), "/settings");
    // With one other session left the text takes its singular form. It can appear a moment after
    // the page does, hence the wait.
    EXPECT_TRUE(kit.waitFor([&] { return hubRow().contains(texts.devicesOtherSessionsOne(QString())); }))
        << "the hub's row counts what is left: " << hubRow().toStdString();
    EXPECT_TRUE(kit.router().shellVisible());
}

// The whole app: a signed-in user signs out while the devices list still waits on a back end that
// does not answer, then the time-outs pass. The sign-out closed the page that asked; nothing of
// the call comes back into it, and the welcome screen stays.
TEST(DevicesJourneyTest, SigningOutWhileTheListHangsLeavesNothingToComeBack)
{
    testing::SignedInApp app;
    registeredAsThisDevice(app);
    testing::ScriptedReply silent = testing::ScriptedReply::json(200, kDeviceSessions);
    // Keeps the list request unanswered for the whole test; no release follows.
    silent.holdHead = true;
    app.backend.server.on("GET", "/api/me/devices", silent);
    app.signIn();
    testing::JourneyKit kit(devicesOverrides(app));
    ASSERT_TRUE(kit.router().shellVisible());

    kit.open(QStringLiteral("/settings/devices"));
    // Makes sure the request is really out before leaving the page. Otherwise the test could pass
    // without a call left hanging.
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/me/devices") == 1; }));
    // A QPointer turns null by itself when its object is destroyed, so it can show later that the
    // page's view model has gone, without keeping it alive.
    const QPointer<QObject> devices = kit.viewModel();
    ASSERT_TRUE(devices);
    kit.click(kit.find("devices.back"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/settings"));
    // The sign-out row may lie below the visible part of the settings, so it is scrolled into view
    // before the click.
    kit.click(kit.scrolledTo(kit.find("settings.signOut")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/onboard/welcome"); }));
    kit.settle();
    EXPECT_FALSE(devices) << "the devices page went with the sign-out";

    // Moves the back end's clock past the list's time-out and the sign-in client's time-out
    // together, so a call still waiting on either one would end now and show its effect in the
    // checks below.
    app.backend.clock.advance(ServiceProfile::devices.timeout + MagicLinkAuthClient::kCallTimeout);
    kit.settle();
    EXPECT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome"));
    EXPECT_FALSE(app.session->isSignedIn());
    // The count is still the one request made before leaving, so the time-outs caused no retry.
    EXPECT_EQ(app.requests("GET", "/api/me/devices"), 1) << "nothing asked again for a user who left";
}

}  // namespace
}  // namespace korvel
