/*
 * Checks the VPN server picker at two levels: the logic that builds its list, and the page that
 * shows it. The logic tests fill a PickerInputs by hand, run buildPickerSections and compare the
 * entries as short text lines. The page tests open the route, then act through the view model or
 * through items whose object names carry the entry's index. A pick shows in the providers for the
 * active server and node id and in the router's location, so the tests read these back. Replies,
 * entries and list items arrive at different times, hence a wait for a condition usually comes
 * before an action.
 */
#include "errors.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/korvel_locations_view_model.h"
#include "features/vpn/presentation/server_picker_entries.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "signed_in_app.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QAccessible>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvel {
namespace {

// Links of the parser's forms; the remark after "#" names the node.
const QString kSsTokyo = QStringLiteral("ss://YWVzLTI1Ni1nY206cGFzcw@tokyo.example.com:8388#Tokyo");
// The host differs from the Tokyo link's, so the two links stand for different nodes; the account
// section keeps this one even when Tokyo is hidden as a duplicate.
const QString kSsOslo = QStringLiteral("ss://YWVzLTI1Ni1nY206cGFzcw@oslo.example.net:8443#Oslo");
const QString kVlessLima = QStringLiteral("vless://11111111-2222-3333-4444-555555555555@lima.example.org:443"
                                          "?security=tls&type=tcp#Lima");

DevTestServer devServer(int id, const char* name, const char* host, const char* kind)
{
    return {.id = id,
            .kind = QString::fromLatin1(kind),
            .rawUri = QStringLiteral("vmess://x%1").arg(id),
            .name = QString::fromLatin1(name),
            .host = QString::fromLatin1(host),
            .port = 443,
            .network = QStringLiteral("ws"),
            .tls = id == -1 ? QStringLiteral("tls") : QString()};
}

// The creation time is fixed at the epoch, which keeps the stored nodes the same from run to run.
LocalVpnNode stored(const char* id, const char* label, const QString& link)
{
    return {QString::fromLatin1(id), QString::fromLatin1(label), link, QDateTime::fromSecsSinceEpoch(0)};
}

// Goes through the real link parser, so the node's name is whatever follows "#" in the link:
// kSsOslo gives a node listed as "Oslo".
vpn::VpnNode node(const QString& link)
{
    return vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(link));
}

// Leaving out the protocol gives "vless". A server without a protocol needs an explicit
// std::nullopt, and its badge is then a dash.
MeVpnNode server(const char* id, std::optional<QString> region, std::optional<QString> city,
                 std::optional<QString> protocol = QStringLiteral("vless"))
{
    return {QString::fromLatin1(id), std::move(region), std::move(city), std::move(protocol)};
}

// The shared starting point of the logic tests, with one awkward value per rule: a test server
// without a name, a label with outer spaces, an empty label, a node stored both locally and in the
// account, and a server without city or protocol. Changing a value here changes the expected lines
// of several tests.
PickerInputs loadedInputs()
{
    PickerInputs in;
    in.devMode = true;
    in.signedIn = true;
    in.devServers = {devServer(-1, "Dev Frankfurt", "fra.dev.test", "vmess"), devServer(-2, "", "Ams.Dev.Test", "ss")};
    // " My Tokyo " is listed trimmed as "My Tokyo", but its leading space still counts in a
    // search. The second node has no label, so its title falls back to the link's "Lima".
    in.local = AsyncValue<std::vector<LocalVpnNode>>::data(
        {stored("l1", " My Tokyo ", kSsTokyo), stored("l2", "", kVlessLima)});
    // Tokyo is also the link of local node l1. The account section leaves out nodes that are
    // already listed locally, so two nodes go in and the header counts 1, with Oslo as its row.
    in.account = AsyncValue<std::vector<vpn::VpnNode>>::data({node(kSsTokyo), node(kSsOslo)});
    in.korvel =
        AsyncValue<std::vector<MeVpnNode>>::data({server("de-1", QStringLiteral("Germany"), QStringLiteral("Berlin")),
                                                  server("jp-1", QStringLiteral("Japan"), std::nullopt, std::nullopt)});
    return in;
}

// "<kind>:<title>[:<badge>]" per line, with "*" for a selected row.
QStringList lines(const PickerInputs& in)
{
    QStringList out;
    for (const PickerEntry& e : buildPickerSections(in).entries) {
        // Indexed by the numeric value of the entry's kind, so the names must stay in the order of
        // the enumerators. A kind added or moved there needs the same change here.
        static const char* kinds[] = {"header", "smart", "row", "spinner", "empty", "notice", "error"};
        QString line = QString::fromLatin1(kinds[int(e.kind)]) + QLatin1Char(':') + e.title;
        // A header's badge is its count, or an ellipsis while its source loads; a row's badge is
        // its protocol. An entry without a badge ends after the title, so a spinner, which has no
        // title either, reads "spinner:".
        if (!e.badge.isEmpty())
            line += QLatin1Char(':') + e.badge;
        if (e.selected)
            line += QLatin1Char('*');
        out.append(line);
    }
    return out;
}

// Each case compares the full list, so an extra, missing or misplaced entry fails it as surely as
// a wrong title. The smart header and tile come first in each case, whatever state the sources are
// in.
TEST(LocationsLogicTest, SectionsFollowTheirSourcesInOrder)
{
    // Default inputs have sources that are still loading, with developer mode off and nobody
    // signed in.
    const auto loading = [] { return PickerInputs{}; };
    const struct {
        const char* name;
        // A function rather than a value, so that loadedInputs itself and the lambdas that adjust
        // a copy of it fit the same table.
        std::function<PickerInputs()> inputs;
        QStringList expected;
    } cases[] = {
        {"everything loaded, developer mode on",
         loadedInputs,
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:DEV · TEST SERVERS:2",
          "row:Dev Frankfurt:VMESS", "row:(no label):SS", "header:MY SERVERS · LOCAL:2", "row:My Tokyo:SS",
          "row:Lima:VLESS", "header:MY SERVERS · ACCOUNT:1", "row:Oslo:SS", "header:KORVEL SERVERS:2",
          "row:Germany · Berlin:VLESS", "row:Japan:\u2014"}},
        {"developer mode off hides the test servers",
         [] {
             auto in = loadedInputs();
             in.devMode = false;
             return in;
         },
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:2",
          "row:My Tokyo:SS", "row:Lima:VLESS", "header:MY SERVERS · ACCOUNT:1", "row:Oslo:SS",
          "header:KORVEL SERVERS:2", "row:Germany · Berlin:VLESS", "row:Japan:\u2014"}},
        {"nothing loaded yet: spinners and the resolving tile, no account nodes",
         loading,
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:\u2026",
          "spinner:", "header:KORVEL SERVERS:\u2026", "spinner:"}},
        {"failures: the local notice, account nodes hidden, the account servers' notice",
         [] {
             PickerInputs in;
             in.local = AsyncValue<std::vector<LocalVpnNode>>::error(std::make_exception_ptr(std::runtime_error("x")));
             // This error carries no earlier nodes, and the account section is then left out
             // entirely. The failed reload below starts from loaded data instead and gets a header
             // and an error line.
             in.account =
                 AsyncValue<std::vector<vpn::VpnNode>>::error(std::make_exception_ptr(std::runtime_error("x")));
             // A 503 gives an entry of kind "notice" with the service's own wording, whereas the
             // plain runtime_error of the local list gives one of kind "error".
             in.korvel = AsyncValue<std::vector<MeVpnNode>>::error(
                 std::make_exception_ptr(KorvelApiException(Problem::fallback(503))));
             return in;
         },
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:0",
          "error:Could not load local servers.", "header:KORVEL SERVERS:0", "notice:● KORVEL SERVICE UNAVAILABLE"}},
        {"a failed reload of account nodes hides the earlier ones behind its notice",
         [] {
             auto in = loadedInputs();
             in.devMode = false;
             // With no local nodes, Tokyo is no longer a duplicate, so the account header counts 2
             // here instead of 1. The local section itself disappears, since it is empty and no
             // search is active.
             in.local = AsyncValue<std::vector<LocalVpnNode>>::data({});
             // Derived from the loaded value, so the earlier nodes remain behind the error: the
             // header still counts them, while the error line takes the place of their rows.
             in.account = in.account.failed(std::make_exception_ptr(std::runtime_error("x")));
             return in;
         },
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · ACCOUNT:2",
          "error:Could not load account servers.", "header:KORVEL SERVERS:2", "row:Germany · Berlin:VLESS",
          "row:Japan:\u2014"}},
        {"a signed-out guest: empty lists, nothing stored",
         [] {
             PickerInputs in;
             // Empty local and account lists drop their sections, but the KORVEL section stays
             // with a count of 0 and a line that explains why it is empty.
             in.local = AsyncValue<std::vector<LocalVpnNode>>::data({});
             in.account = AsyncValue<std::vector<vpn::VpnNode>>::data({});
             in.korvel = AsyncValue<std::vector<MeVpnNode>>::data({});
             return in;
         },
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:KORVEL SERVERS:0",
          "empty:No sublink servers yet.\nAn active subscription will populate this list."}},
        {"selection marks: the selected link and the picked test server and account server",
         [] {
             auto in = loadedInputs();
             // Three separate marks, each matched by its own key: the link for stored nodes, the
             // numeric id for test servers, the server id for KORVEL servers. Setting them
             // together shows that one mark does not clear another.
             in.selectedLink = kVlessLima;
             in.pickedDevId = -2;
             in.pickedServerId = QStringLiteral("jp-1");
             return in;
         },
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:DEV · TEST SERVERS:2",
          "row:Dev Frankfurt:VMESS", "row:(no label):SS*", "header:MY SERVERS · LOCAL:2", "row:My Tokyo:SS",
          "row:Lima:VLESS*", "header:MY SERVERS · ACCOUNT:1", "row:Oslo:SS", "header:KORVEL SERVERS:2",
          "row:Germany · Berlin:VLESS", "row:Japan:\u2014*"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines(c.inputs()), c.expected) << c.name;
}

// While a search is active, an empty local, account or KORVEL section keeps its header and says
// that nothing matches, but the test servers' section vanishes. The queries reach text beyond the
// titles: "AMS" finds a host, "VLESS" a protocol, "jp-" a server id. " my" finds Tokyo through the
// untrimmed label, as the shown title has no leading space.
TEST(LocationsLogicTest, SearchFiltersEverySectionIgnoringCaseWithoutTrimming)
{
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"AMS",
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:DEV · TEST SERVERS:1",
          "row:(no label):SS", "header:MY SERVERS · LOCAL:0", "empty:No local servers match \"AMS\".",
          "header:MY SERVERS · ACCOUNT:0", "empty:No account servers match \"AMS\".", "header:KORVEL SERVERS:0",
          "empty:No servers match \"AMS\"."}},
        {"oslo",
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:0",
          "empty:No local servers match \"oslo\".", "header:MY SERVERS · ACCOUNT:1", "row:Oslo:SS",
          "header:KORVEL SERVERS:0", "empty:No servers match \"oslo\"."}},
        {"VLESS",
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:1",
          "row:Lima:VLESS", "header:MY SERVERS · ACCOUNT:0", "empty:No account servers match \"VLESS\".",
          "header:KORVEL SERVERS:1", "row:Germany · Berlin:VLESS"}},
        {" my",
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:1",
          "row:My Tokyo:SS", "header:MY SERVERS · ACCOUNT:0", "empty:No account servers match \" my\".",
          "header:KORVEL SERVERS:0", "empty:No servers match \" my\"."}},
        {"jp-",
         {"header:SMART · AUTO-PICK LOWEST LATENCY", "smart:Auto · Fastest", "header:MY SERVERS · LOCAL:0",
          "empty:No local servers match \"jp-\".", "header:MY SERVERS · ACCOUNT:0",
          "empty:No account servers match \"jp-\".", "header:KORVEL SERVERS:1", "row:Japan:\u2014"}},
    };
    for (const auto& c : cases) {
        // A fresh copy for each query, so that one search leaves nothing behind for the next.
        PickerInputs in = loadedInputs();
        in.query = QString::fromUtf8(c.query);
        EXPECT_EQ(lines(in), c.expected) << c.query;
    }
}

// The tile names the first KORVEL server left after the search, not the first one loaded: "japan"
// filters out Germany, so the subtitle changes to Japan. Loading takes precedence over being
// signed out, because the resolving case has no signed-in user either.
TEST(LocationsLogicTest, TheSmartTileFollowsTheFirstListedAccountServer)
{
    const struct {
        const char* name;
        std::function<PickerInputs()> inputs;
        PickerEntry::Smart smart;
        QString subtitle;
    } cases[] = {
        {"a listed server", loadedInputs, PickerEntry::Smart::server,
         QStringLiteral("Currently \u00b7 Germany \u00b7 Berlin")},
        {"filtered to the second",
         [] {
             auto in = loadedInputs();
             in.query = QStringLiteral("japan");
             return in;
         },
         PickerEntry::Smart::server, QStringLiteral("Currently \u00b7 Japan")},
        {"resolving", [] { return PickerInputs{}; }, PickerEntry::Smart::resolving,
         QStringLiteral("Resolving best server\u2026")},
        {"signed out",
         [] {
             PickerInputs in;
             // signedIn keeps its default here. The same empty result for a signed-in user gives
             // the idle tile with a dash instead, as the next case shows.
             in.korvel = AsyncValue<std::vector<MeVpnNode>>::data({});
             return in;
         },
         PickerEntry::Smart::signedOut, QStringLiteral("Sign in to pick a server")},
        {"signed in, nothing matches",
         [] {
             auto in = loadedInputs();
             in.query = QStringLiteral("zzz");
             return in;
         },
         PickerEntry::Smart::idle, QStringLiteral("\u2014")},
        {"a failed reload names no server of the last answer",
         [] {
             auto in = loadedInputs();
             // Passing through reloading() before the failure keeps the earlier servers in the
             // value, which is what makes this case differ from a first load that fails.
             in.korvel = in.korvel.reloading().failed(std::make_exception_ptr(std::runtime_error("x")));
             return in;
         },
         PickerEntry::Smart::idle, QStringLiteral("\u2014")},
    };
    for (const auto& c : cases) {
        // Entry 0 is the smart section's header and entry 1 the tile, as the section tests above
        // fix the order.
        const PickerEntry tile = buildPickerSections(c.inputs()).entries.at(1);
        EXPECT_EQ(tile.smart, c.smart) << c.name;
        EXPECT_EQ(tile.subtitle, c.subtitle) << c.name;
    }
}

// Covers the two small mappings the list relies on: server to label, and load error to notice
// text.
TEST(LocationsLogicTest, AccountServerLabelsAndLoadErrors)
{
    // Region and city are trimmed and a blank one counts as missing, so " " with " Oslo" gives
    // "Oslo" without a separator. The id stands in when both are missing, and an empty id then
    // leaves an empty label.
    const struct {
        MeVpnNode server;
        const char* label;
    } labels[] = {
        {server("s1", QStringLiteral("  Germany "), std::nullopt), "Germany"},
        {server("s2", std::nullopt, std::nullopt), "s2"},
        {server("s3", QStringLiteral(" "), QStringLiteral(" Oslo")), "Oslo"},
        {server("s4", QStringLiteral("Norway"), QStringLiteral("Oslo")), "Norway \u00b7 Oslo"},
        {server("", std::nullopt, std::nullopt), ""},
    };
    for (const auto& c : labels)
        EXPECT_EQ(meNodeLabel(c.server), QString::fromUtf8(c.label)) << c.label;

    const auto& texts = l10n::tr().vpn.locations.error;
    const auto api = [](int status) { return std::make_exception_ptr(KorvelApiException(Problem::fallback(status))); };
    // Only 502 and 503 of these statuses count as the service being unavailable; their neighbours
    // 501 and 504 get the general failure text, which pins both ends of the range. Errors that are
    // not API replies, a time-out or an unknown exception, get the body that speaks of the
    // network.
    const struct {
        const char* name;
        std::exception_ptr error;
        ErrorNoticeCopy copy;
    } errors[] = {
        {"401", api(401), {texts.sessionExpiredTitle(), texts.sessionExpiredBody()}},
        {"500", api(500), {texts.loadFailedTitle(), texts.loadFailedBody()}},
        {"501", api(501), {texts.loadFailedTitle(), texts.loadFailedBody()}},
        {"502", api(502), {texts.unavailableTitle(), texts.unavailableBody()}},
        {"503", api(503), {texts.unavailableTitle(), texts.unavailableBody()}},
        {"504", api(504), {texts.loadFailedTitle(), texts.loadFailedBody()}},
        {"time-out",
         std::make_exception_ptr(KorvelTransportException(QStringLiteral("timed out"))),
         {texts.loadFailedTitle(), texts.loadFailedNetworkBody()}},
        {"other",
         std::make_exception_ptr(std::runtime_error("x")),
         {texts.loadFailedTitle(), texts.loadFailedNetworkBody()}},
    };
    for (const auto& c : errors)
        EXPECT_EQ(mapServicesError(c.error), c.copy) << c.name;
}

// The second server leaves out city and protocol, so the page too has to cope with absent fields:
// its title is "Japan" and its badge a dash.
constexpr char kLocationServers[] = R"({"data":{"servers":[
  {"server_id":"de-1","region":"Germany","city":"Berlin","protocol":"vless"},
  {"server_id":"jp-1","region":"Japan"}]}})";

// The picker against a loopback back end, signed in, on virtual time; the local nodes live in an
// in-memory keychain and the account's shadowsocks nodes are given.
class LocationsPageTest : public ::testing::Test {
protected:
    // The replies are registered before the sign-in, and the save is waited for, so a test body
    // starts with a signed-in session and "My Tokyo" already stored.
    LocationsPageTest()
    {
        app.backend.server.on("GET", "/api/me/vpn/config", testing::ScriptedReply::json(200, kLocationServers));
        app.backend.server.on("GET", "/api/me/vpn", testing::ScriptedReply::json(200, "{}"));
        app.signIn();
        testing::wait(container.read(localVpnNodeStoreProvider)->save(stored("l1", "My Tokyo", kSsTokyo)));
    }

    // Null while the current page is not the picker or has no view model yet, because qobject_cast
    // returns null in both cases. Conditions polled during a page change must therefore test it
    // before they call row().
    KorvelLocationsViewModel* viewModel() { return qobject_cast<KorvelLocationsViewModel*>(kit.viewModel()); }

    // The picker on top of the home page, so that a pick can close it.
    void open()
    {
        kit.show(QStringLiteral("/home"));
        kit.router().push(QStringLiteral("/vpn/locations"));
        // The German server comes from the back end's reply, so its row shows that the reply has
        // reached the list. Tests in which that row cannot appear have to open the page
        // themselves.
        ASSERT_TRUE(kit.waitFor([this] { return viewModel() && row(QStringLiteral("Germany \u00b7 Berlin")) >= 0; }));
    }

    // Returns the index among all entries, headers included, and that same index is part of the
    // item's object name. Without test servers the smart header is 0, its tile 1, the local header
    // 2 and "My Tokyo" 3. Gives -1 when no row has the title, and the first match if several do.
    // Look the index up again after the list changes.
    int row(const QString& title)
    {
        const auto& entries = viewModel()->entries()->entries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].kind == PickerEntry::Kind::row && entries[i].title == title)
                return i;
        return -1;
    }

    // Counts from the start of the fixture, so tests compare two readings rather than expect an
    // absolute number.
    [[nodiscard]] int requests(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : app.serviceRequests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Members are built in this order and destroyed in reverse. The container's overrides use the
    // clock and the app, and the kit uses the container, so each must be declared after what it
    // needs.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    // The account node is Oslo, which differs from the stored Tokyo, so both the local and the
    // account section have a row. Preferences live in memory, which keeps a pick from leaking into
    // another test.
    ProviderContainer container{app.overrides({
        vpnClientProvider.overrideWithValue(std::make_shared<VpnClient>(app.baseUrl(), app.http, app.backend.clock)),
        sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
        accountShadowsocksNodesProvider.overrideWithValue({node(kSsOslo)}),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(LocationsPageTest, ListsEverySectionAndSearches)
{
    open();
    const QStringList shown = kit.visibleTexts();
    // Each text must equal a whole drawn text, not part of one. The section titles therefore stand
    // without their counts, which are drawn as separate texts.
    for (const char* text : {"Locations", "SMART · AUTO-PICK LOWEST LATENCY", "Currently · Germany · Berlin",
                             "MY SERVERS · LOCAL", "My Tokyo", "tokyo.example.com:8388", "MY SERVERS · ACCOUNT", "Oslo",
                             "KORVEL SERVERS", "Germany · Berlin", "de-1", "Japan", "\u2014"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    kit.gallery("vpn", "locations", "list");

    // Set on the view model directly, so this covers the filtering and its messages but not typing
    // into the search field. The messages quote the query in the case it was given.
    viewModel()->setQuery(QStringLiteral("ZZ"));
    kit.settle();
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("No local servers match \"ZZ\".")));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("No servers match \"ZZ\".")));
    kit.gallery("vpn", "locations", "no-match", false);
}

TEST_F(LocationsPageTest, PickingAnAccountServerResolvesItsLinkAndCloses)
{
    // The reply carries the link named "Lima" although the German row is picked. That lets the
    // test tell the two sources apart: the name must come from the row and the link from the
    // reply.
    app.backend.server.on("GET", "/api/vpn/profile",
                          testing::ScriptedReply::json(
                              200, QStringLiteral(R"({"data":{"share_link":"%1"}})").arg(kVlessLima).toStdString()));
    open();
    kit.click(kit.find(QStringLiteral("locations.row.%1").arg(row(QStringLiteral("Germany \u00b7 Berlin")))));
    // The link has to be fetched first, so the picker closes some time after the click, not during
    // it.
    ASSERT_TRUE(kit.waitFor([this] { return kit.router().location() == QStringLiteral("/home"); }));
    const auto picked = container.read(activeSublinkServerProvider.provider());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name(), QStringLiteral("Germany \u00b7 Berlin"));
    EXPECT_EQ(picked->rawUri(), kVlessLima);
    // The server's id is kept besides its link, and the reopened picker needs it to mark the row:
    // a KORVEL row is matched by id.
    EXPECT_EQ(container.read(activeVpnNodeIdProvider.provider()), QStringLiteral("de-1"));

    // Opens the picker a second time, so the mark has to be rebuilt from the stored selection. The
    // view model is checked for null first because the page may not be there yet.
    kit.router().push(QStringLiteral("/vpn/locations"));
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && row(QStringLiteral("Germany \u00b7 Berlin")) >= 0; }));
    EXPECT_TRUE(viewModel()->entries()->entries()[row(QStringLiteral("Germany \u00b7 Berlin"))].selected);
    // The reopened list's lines get their roles one by one: the picked row still shows its check,
    // and the local node its delete button rather than a notice.
    ASSERT_TRUE(kit.waitFor([this] {
        const QQuickItem* picked =
            kit.find(QStringLiteral("locations.row.%1").arg(row(QStringLiteral("Germany \u00b7 Berlin"))));
        return picked && picked->property("selected").toBool();
    }));
    kit.settle();
    EXPECT_NE(kit.find(QStringLiteral("locations.delete.%1").arg(row(QStringLiteral("My Tokyo")))), nullptr);
    // A notice sets its title in the monospaced family; the row in the sans-serif one.
    const QList<QQuickItem*> items = kit.page()->findChildren<QQuickItem*>();
    EXPECT_FALSE(std::any_of(items.begin(), items.end(), [](const QQuickItem* item) {
        return item->isVisible() && item->property("text").toString() == QStringLiteral("My Tokyo")
            && item->property("font").value<QFont>().family() == QLatin1String(ui::KorvelText::kMonoFamily);
    }));
    kit.gallery("vpn", "locations", "picked", false);
}

// A row that has the keyboard focus is picked with Return, Enter or Space, as with a click.
TEST_F(LocationsPageTest, AFocusedRowIsPickedByKeyboard)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Clears the pick of the previous round; otherwise the final check could pass on Tokyo
        // chosen by an earlier key.
        activeSublinkServerProvider.set(container, std::nullopt);
        open();
        // Filled in by the wait below, since the row's item can appear later than its entry in the
        // model.
        QQuickItem* tokyo = nullptr;
        ASSERT_TRUE(kit.waitFor([&] {
            tokyo = kit.find(QStringLiteral("locations.row.%1").arg(row(QStringLiteral("My Tokyo"))));
            return tokyo != nullptr;
        })) << key;
        tokyo->forceActiveFocus(Qt::TabFocusReason);
        kit.press(key);
        ASSERT_TRUE(kit.waitFor([this] { return kit.router().location() == QStringLiteral("/home"); })) << key;
        EXPECT_EQ(container.read(activeSublinkServerProvider.provider())->rawUri(), kSsTokyo) << key;
    }
}

// Up and Down move the keyboard from server to server, past the sections' headers, and pick
// nothing: a pick closes the picker, so it waits for Return or Space.
TEST_F(LocationsPageTest, TheArrowsMoveBetweenServersWithoutPicking)
{
    activeSublinkServerProvider.set(container, std::nullopt);
    open();
    QStringList servers;
    // Collects the rows in list order by trying indices 0 to 39; an index that belongs to a header
    // or the smart tile has no such item and is skipped. The list is cleared on each try so that
    // repeated polling adds no duplicates. Three rows are needed because the steps below reach
    // position 2.
    ASSERT_TRUE(kit.waitFor([&] {
        servers.clear();
        for (int i = 0; i < 40; ++i) {
            if (QQuickItem* line = kit.find(QStringLiteral("locations.row.%1").arg(i)))
                servers << line->objectName();
        }
        return servers.size() >= 3;
    }));
    kit.find(servers[0])->forceActiveFocus(Qt::TabFocusReason);
    // Starting from position 0, the steps go 1, 2 and back to 1, so both directions are covered.
    // Comparing object names rather than indices lets the entry index jump over a header between
    // two neighbouring rows.
    for (const auto& [key, at] : {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Down, 2}, std::pair{Qt::Key_Up, 1}}) {
        kit.press(key);
        ASSERT_TRUE(kit.focusedItem());
        EXPECT_EQ(kit.focusedItem()->objectName(), servers[at]) << key;
    }
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    EXPECT_FALSE(container.read(activeSublinkServerProvider.provider()));
}

// Both replies arrive with status 200, so it is the link inside that is refused. A blank link
// means the server type is unsupported, while a scheme the picker cannot use is reported as
// invalid. Either way the picker stays open with nothing selected, which is why one open() serves
// both rounds.
TEST_F(LocationsPageTest, AnAccountServerWhoseLinkCannotBeUsedStaysUnpicked)
{
    const struct {
        std::string body;
        const char* snackbar;
    } cases[] = {
        {R"({"data":{"share_link":"   "}})", "This server type is not supported on this app yet."},
        {R"({"data":{"share_link":"trojan://x@h:1"}})", "This server link is invalid."},
    };
    open();
    for (const auto& c : cases) {
        app.backend.server.on("GET", "/api/vpn/profile", testing::ScriptedReply::json(200, c.body));
        viewModel()->pick(row(QStringLiteral("Japan")));
        ASSERT_TRUE(kit.waitFor([&] { return container.read(snackbarQueueProvider)->current() == c.snackbar; }))
            << c.snackbar;
        // Removes the message before the next round, so that the next wait sees the new one and
        // not a leftover.
        container.read(snackbarQueueProvider)->hideCurrent();
        EXPECT_FALSE(container.read(activeSublinkServerProvider.provider()));
        EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    }
}

TEST_F(LocationsPageTest, PickingALocalNodeAndDeletingTheSelectedOne)
{
    open();
    // A stored node already has its link, so nothing is fetched and the pick closes the picker at
    // once; the checks that follow need no wait.
    viewModel()->pick(row(QStringLiteral("My Tokyo")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/home"));
    EXPECT_EQ(container.read(activeSublinkServerProvider.provider())->rawUri(), kSsTokyo);
    // A local node has no KORVEL server id, so the active id must be empty after such a pick.
    EXPECT_FALSE(container.read(activeVpnNodeIdProvider.provider()));

    kit.router().push(QStringLiteral("/vpn/locations"));
    // The list makes its rows as it lays itself out, after the model has them.
    const auto deleteControl = [this] {
        const int tokyo = viewModel() ? row(QStringLiteral("My Tokyo")) : -1;
        return tokyo < 0 ? nullptr : kit.find(QStringLiteral("locations.delete.%1").arg(tokyo));
    };
    ASSERT_TRUE(kit.waitFor([&] { return deleteControl() != nullptr; }));
    kit.click(deleteControl());
    // The deletion finishes later than the click, so the test waits for the entry to leave the
    // list before it looks at the selection.
    ASSERT_TRUE(kit.waitFor([this] { return row(QStringLiteral("My Tokyo")) < 0; }));
    kit.settle();
    EXPECT_FALSE(container.read(activeSublinkServerProvider.provider())) << "the deleted node is not picked again";
    // Checks the selection computed from the providers as well, not just the stored pick, so the
    // deleted node must not come back through a fallback.
    EXPECT_FALSE(testing::wait(container.future(activeVpnSelectionProvider)));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations")) << "a delete keeps the picker open";
}

TEST_F(LocationsPageTest, AFailingListReloadsEveryThreeSecondsWhileOpen)
{
    // Takes the place of the fixture's reply before the page opens. The German row then has no way
    // to appear, so the page is shown directly instead of through open(), which waits for that
    // row.
    app.backend.server.on("GET", "/api/me/vpn/config", testing::ScriptedReply::json(503, "{}"));
    kit.show(QStringLiteral("/vpn/locations"));
    // The reload must be scheduled before the clock moves; time advanced earlier would not count
    // towards the three seconds.
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && viewModel()->reloadScheduled(); }));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("\u25cf KORVEL SERVICE UNAVAILABLE")));
    kit.gallery("vpn", "locations", "unavailable");
    const int before = requests("/api/me/vpn/config");
    // 2999 ms must cause no request and one more, 3000 ms in all, must cause exactly one. Settling
    // in between gives a premature request the time to reach the server and be counted.
    clock->advance(std::chrono::milliseconds(2999));
    kit.settle(2);
    EXPECT_EQ(requests("/api/me/vpn/config"), before);
    clock->advance(std::chrono::milliseconds(1));
    // Waiting for the next reload to be scheduled as well shows that the reloads repeat, and
    // leaves a pending one for the closing check below.
    ASSERT_TRUE(
        kit.waitFor([&] { return requests("/api/me/vpn/config") == before + 1 && viewModel()->reloadScheduled(); }));

    kit.show(QStringLiteral("/home"));
    const int closed = requests("/api/me/vpn/config");
    // Ten seconds would cover three more intervals, so a reload that survived the page's closing
    // would show in the count.
    clock->advance(std::chrono::seconds(10));
    kit.settle(4);
    EXPECT_EQ(requests("/api/me/vpn/config"), closed) << "closing the picker ends the reloads";
}

TEST_F(LocationsPageTest, SignedOutTheSmartTileOffersSignIn)
{
    // Undoes the fixture's sign-in and waits for it to finish, so the page is built for a guest
    // from the start. The KORVEL rows that open() waits for do not come then.
    testing::wait(app.session->signOut());
    kit.show(QStringLiteral("/vpn/locations"));
    // The button may exist while hidden, so finding it is not enough; it has to be visible before
    // it can be clicked.
    ASSERT_TRUE(kit.waitFor([this] {
        return kit.find(QStringLiteral("locations.signIn")) != nullptr
            && kit.find(QStringLiteral("locations.signIn"))->isVisible();
    }));
    kit.gallery("vpn", "locations", "signed-out");
    kit.click(kit.find(QStringLiteral("locations.signIn")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome"));
}

// The list scrolls under the search field: its lines are cut at the list's top edge and draw
// nothing over what sits above it.
TEST_F(LocationsPageTest, AScrolledListDrawsOnlyInsideItself)
{
    open();
    auto* list = kit.find(QStringLiteral("locations.list"));
    ASSERT_NE(list, nullptr);
    // The list's top edge in scene coordinates, used as the row at which both images are split.
    const int top = qRound(list->mapToScene(QPointF()).y());
    const QImage still = kit.render(false);
    // Moves the content by 100 directly, without a flick, so no animation influences the second
    // image.
    list->setProperty("contentY", list->property("contentY").toReal() + 100);
    kit.settle();
    const QImage scrolled = kit.render(false);
    // The part above the list must stay identical pixel for pixel. The part below must differ, or
    // else the first check would also pass when nothing had scrolled at all.
    EXPECT_EQ(scrolled.copy(0, 0, scrolled.width(), top), still.copy(0, 0, still.width(), top));
    EXPECT_NE(scrolled.copy(0, top, scrolled.width(), scrolled.height() - top),
              still.copy(0, top, still.width(), still.height() - top));
}

TEST_F(LocationsPageTest, EveryControlIsReachableByTab)
{
    open();
    // The checks below ask whether the names are among the tab stops, not in which sequence they
    // come. Rows and delete buttons carry an index in their names, so they are counted by prefix.
    const QStringList order = kit.tabOrder(12);
    for (const char* name : {"locations.back", "locations.add", "locations.smart"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    EXPECT_TRUE(order.filter(QStringLiteral("locations.row.")).size() >= 2) << order.join(", ").toStdString();
    EXPECT_TRUE(order.filter(QStringLiteral("locations.delete.")).size() >= 1) << order.join(", ").toStdString();
}

// A screen reader reads each line as one object, a server's row with everything it shows, a
// section's header with its count, and the title; a row's press picks it as a click does, and the
// reopened list says which row is the current one.
TEST_F(LocationsPageTest, ScreenReadersReadEachLineAsOneAndPickByPress)
{
    app.backend.server.on("GET", "/api/vpn/profile",
                          testing::ScriptedReply::json(
                              200, QStringLiteral(R"({"data":{"share_link":"%1"}})").arg(kVlessLima).toStdString()));
    open();
    kit.settle();
    // Looks the item up on each call, so it can be used again after the picker has been closed and
    // reopened.
    const auto face = [&](const QString& object) { return QAccessible::queryAccessibleInterface(kit.find(object)); };
    const auto line = [](int index) { return QStringLiteral("locations.row.%1").arg(index); };
    const QString berlin = QStringLiteral("Germany \u00b7 Berlin");
    ASSERT_TRUE(face(QStringLiteral("locations")));
    EXPECT_EQ(face(QStringLiteral("locations"))->text(QAccessible::Name), l10n::tr().vpn.locations.title());
    // The icon buttons say what they do, and to which server.
    EXPECT_EQ(face(QStringLiteral("locations.add"))->text(QAccessible::Name), l10n::tr().vpn.locations.addSemantics());
    EXPECT_EQ(face(QStringLiteral("locations.delete.%1").arg(row(QStringLiteral("My Tokyo"))))->text(QAccessible::Name),
              l10n::tr().vpn.locations.removeSemantics(QStringLiteral("My Tokyo")));

    // Line shown → what its one object reads.
    const auto& entries = viewModel()->entries()->entries();
    // A list's lines are items of the list, not its children as objects.
    QList<QQuickItem*> items;
    // Walks the tree of visual items depth first. It is a std::function because the lambda calls
    // itself, which a lambda held in an auto variable could not do by name here.
    const std::function<void(QQuickItem*)> gather = [&](QQuickItem* parent) {
        for (QQuickItem* child : parent->childItems()) {
            items.append(child);
            gather(child);
        }
    };
    gather(kit.page());
    int headers = 0;
    int rows = 0;
    for (const QQuickItem* item : items) {
        const QString kind = item->property("kind").toString();
        // Keeps the visible lines that expose drawnTexts. An item without that property gives an
        // invalid, hence null, QVariant and is passed over.
        if (!item->isVisible() || item->property("drawnTexts").isNull() || (kind != "row" && kind != "header"))
            continue;
        // The cast is needed because Qt's query takes a non-const object.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(item));
        const QString title = item->property("title").toString();
        if (kind == QLatin1String("row")) {
            ++rows;
            EXPECT_EQ(read->role(), QAccessible::RadioButton) << title.toStdString();
            // The name must consist of the texts the row draws, joined by commas, so a text added
            // to the row but not to its accessible name fails here.
            EXPECT_EQ(read->text(QAccessible::Name), item->property("drawnTexts").toStringList().join(", "))
                << title.toStdString();
            EXPECT_TRUE(read->state().checkable) << title.toStdString();
        } else {
            ++headers;
            const QString badge = item->property("badge").toString();
            EXPECT_EQ(read->role(), QAccessible::StaticText) << title.toStdString();
            // A header with title "MY SERVERS · LOCAL" and badge "1" reads "MY SERVERS · LOCAL,
            // 1"; without a badge the title stands alone, with no trailing comma.
            EXPECT_EQ(read->text(QAccessible::Name), badge.isEmpty() ? title : title + QStringLiteral(", ") + badge)
                << title.toStdString();
        }
    }
    // The counts make sure the loop has really checked something, since it would pass silently if
    // no item got through the filter. The four rows are Tokyo, Oslo and the two servers of the
    // scripted reply.
    EXPECT_GE(headers, 3) << "the sections' headers are read";
    EXPECT_GE(rows, 4) << "the servers' rows are read";
    EXPECT_TRUE(face(line(row(berlin)))->text(QAccessible::Name).contains(QStringLiteral("de-1")));
    EXPECT_FALSE(face(line(row(berlin)))->state().checked);
    ASSERT_EQ(entries.size(), viewModel()->entries()->entries().size());

    // Presses through the accessibility interface and not with the mouse, so it tests the action a
    // screen reader would trigger. As with a click, the link is fetched before the picker closes.
    face(line(row(berlin)))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(kit.waitFor([this] { return kit.router().location() == QStringLiteral("/home"); }));
    ASSERT_TRUE(container.read(activeSublinkServerProvider.provider()));

    kit.router().push(QStringLiteral("/vpn/locations"));
    // The model may already have the entry while its item is missing or not yet marked, so the
    // wait checks the view model, the row, the item and its selected property in that order.
    ASSERT_TRUE(kit.waitFor([&] {
        const QQuickItem* picked = viewModel() && row(berlin) >= 0 ? kit.find(line(row(berlin))) : nullptr;
        return picked && picked->property("selected").toBool();
    }));
    // The same row was unchecked before the press, and Tokyo's must stay unchecked now, so the
    // state follows the pick and is not simply set on each row.
    EXPECT_TRUE(face(line(row(berlin)))->state().checked);
    EXPECT_FALSE(face(line(row(QStringLiteral("My Tokyo"))))->state().checked);
}

}  // namespace
}  // namespace korvel
