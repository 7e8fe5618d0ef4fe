/*
 * Covers the eSIM home page in two layers. The first tests call plain functions that turn eSIM
 * JSON and catalogue plans into card texts, browse rows and flags. The page tests then show the
 * real page against a scripted backend and drive it by click, Tab or screen-reader press. They put
 * the replies, the sign-in and the chosen tab in place before showing the page, because it loads
 * from them when it opens. Replies arrive through the event loop, so a test waits for the model or
 * an item before it reads texts.
 */
#include "features/esim/application/esim_browse.h"
#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/application/owned_esim_detail.h"
#include "features/esim/presentation/korvel_esim_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "ui/korvel/primitives/spoken.h"

#include "esim_screens.h"
#include "utf8_text.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// A fixed zone and moment keep the expiry texts independent of the machine. On this date Berlin is
// one hour ahead of UTC, so kNow is 13:00 there.
const QTimeZone kZone(QByteArrayLiteral("Europe/Berlin"));
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-10T12:00:00Z"), Qt::ISODate);

using testing::u;

// Malformed JSON throws and fails the test, while absent fields are fine, so each row can name
// just the fields it is about.
KorvelEsim esimOf(const char* json)
{
    return KorvelEsim::fromJson(nlohmann::ordered_json::parse(json));
}

// The title comes from the country, else the one country of the list, else a region or plan name,
// else an id, else the ICCID. Two listed countries name no single one, so fr and de fall through
// to what comes next. With both id 42 and orderId 77 present, the id wins.
TEST(EsimHomeTest, OwnedCardTitleFallsBackFromCountryToMaskedIccid)
{
    // A long ICCID is cut to its last four digits, one of three digits is shown whole and an empty
    // one becomes a dash.
    const struct {
        const char* json;
        const char* title;
    } cases[] = {
        {R"({"iccid":"1","country":" jp ","countries":["FR"]})", "Japan"},
        {R"({"iccid":"1","countries":["fr"]})", "France"},
        {R"({"iccid":"1","countries":["fr","de"],"regionName":" Europe "})", "Europe"},
        {R"({"iccid":"1","countries":["fr","de"],"planName":"Euro 5GB"})", "Euro 5GB"},
        {R"({"iccid":"1","orderId":77})", "korvel-77"},
        {R"({"iccid":"1","id":42,"orderId":77})", "korvel-42"},
        {R"({"iccid":"8988247000000004321","countries":["fr","de"]})", "ICCID ····4321"},
        {R"({"iccid":"123"})", "ICCID 123"},
        {R"({"iccid":""})", "ICCID —"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownedEsimTitle(esimOf(c.json)), u(c.title)) << c.json;
}

// The state is read without regard to case or outer blanks. Being used up outranks being expired
// in the label, but expiry still hides the usage block: exhausted with expired set reads Used up
// and shows no usage. For a pending eSIM the expired flag does change the label.
TEST(EsimHomeTest, OwnedCardShowsUsageOrItsState)
{
    const struct {
        const char* json;
        bool showUsage;
        const char* activation;
    } cases[] = {
        {R"({"state":"active "})", true, "Active"},
        {R"({"state":"INSTALLED"})", true, "Active"},
        {R"({"state":"exhausted"})", true, "Used up"},
        {R"({"state":"exhausted","expired":true})", false, "Used up"},
        {R"({"state":"pending","expired":true})", false, "Expired"},
        {R"({"state":"failed"})", false, "Activation failed"},
        {R"({"state":"refunded"})", false, "Refunded"},
        {R"({"state":"suspended"})", false, "Suspended"},
        {R"({"state":"pending"})", false, "Not installed yet"},
    };
    for (const auto& c : cases) {
        const KorvelEsim esim = esimOf(c.json);
        EXPECT_EQ(ownedEsimShowsUsage(esim), c.showUsage) << c.json;
        EXPECT_EQ(esimActivationLabel(esim, EsimActivationWording::ownedCard), u(c.activation)) << c.json;
    }
}

// Dividing toward zero makes the last day and the first day after expiry both count as 0. Twenty
// hours ago therefore still reads expires today, where rounding down would give -1; thirty hours
// ago gives -1 and reads expired. Exactly 48 hours count as 2 days. A date that cannot be read
// gives no label at all.
TEST(EsimHomeTest, ExpiryCountsWholeDaysTowardZero)
{
    const struct {
        const char* expiresAt;
        std::optional<const char*> label;
    } cases[] = {
        {"2026-03-12T00:00:00Z", "expires in 1 day"},  // 36 hours ahead
        {"2026-03-11 08:00:00Z", "expires today"},     // 20 hours ahead, blank for "T"
        {"2026-03-09T16:00:00Z", "expires today"},     // 20 hours ago
        {"2026-03-09T06:00:00Z", "expired"},           // 30 hours ago
        {"2026-03-20T12:00:00Z", "expires in 10 days"},
        {"2026-03-12T13:00:00", "expires in 2 days"},  // no zone: Berlin time, 12:00 UTC
        {"soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto label = ownedEsimExpiresLabel(QString::fromLatin1(c.expiresAt), kNow, kZone);
        EXPECT_EQ(label, c.label ? std::optional<QString>(u(*c.label)) : std::nullopt) << c.expiresAt;
    }
}

TEST(EsimHomeTest, UsageBlockClampsThePercentage)
{
    const struct {
        const char* json;
        double fraction;
        const char* line;
        const char* left;
    } cases[] = {
        {R"({"state":"active","usage":{"usedMb":100,"totalMb":200,"usagePercent":130}})", 1.0,
         "DATA · \u2066100 MB\u2069 / \u2066200 MB\u2069", "0% LEFT"},
        {R"({"state":"active","usage":{"usedMb":512,"totalMb":0}})", 0.0,
         "DATA · \u2066512 MB\u2069 / \u20660 MB\u2069", "100% LEFT"},
        {R"({"state":"active","usage":{"usedMb":512,"totalMb":2048}})", 0.25,
         "DATA · \u2066512 MB\u2069 / \u20662.0 GB\u2069", "75% LEFT"},
        {R"({"state":"active","usage":{}})", 0.0, "DATA · \u2066—\u2069 / \u2066—\u2069", "100% LEFT"},
    };
    for (const auto& c : cases) {
        const OwnedEsimCard card = ownedEsimCard(esimOf(c.json), kNow, kZone);
        EXPECT_TRUE(card.showUsage) << c.json;
        EXPECT_DOUBLE_EQ(card.fraction, c.fraction) << c.json;
        EXPECT_EQ(card.usageLine, u(c.line)) << c.json;
        EXPECT_EQ(card.percentLeft, u(c.left)) << c.json;
    }
}

// Case is ignored here but blanks are not: ACTIVE and installed count, while the value with a
// trailing blank does not. The card trims its state, so a card can read Active without being
// counted in the pill.
TEST(EsimHomeTest, ThePillCountsActiveAndInstalledAsSent)
{
    const std::vector<KorvelEsim> esims{esimOf(R"({"state":"ACTIVE"})"), esimOf(R"({"state":"pending"})"),
                                        esimOf(R"({"state":"active "})"), esimOf(R"({"state":"installed"})")};
    EXPECT_EQ(activeEsimCount(esims), 2);
}

// A list with rows has a label and no note; one without rows has a note and an empty label. The
// row order is part of the expectation.
struct BrowseCase {
    const char* name;
    int mode;  // 0 regions, 1 countries
    const char* query;
    QStringList rows;  // "title count"
    const char* label;
    const char* empty;
};

QStringList rowsOf(const EsimBrowseList& list)
{
    QStringList rows;
    for (const EsimBrowseRow& row : list.rows)
        rows.append(row.title + QLatin1Char(' ') + QString::number(row.count));
    return rows;
}

TEST(EsimHomeTest, TheBuiltInCatalogueBrowsesByRegionAndCountry)
{
    const BrowseCase cases[] = {
        {"regions", 0, "", {"Europe 2", "Asia 1", "Americas 1", "Global 1"}, "Regions", ""},
        {"capital and blank", 0, "EUR ", {"Europe 2"}, "Regions", ""},
        {"english name", 0, "america", {"Americas 1"}, "Regions", ""},
        {"plan titles are not searched", 0, "latin", {}, "", "No regions match \"latin\"."},
        {"countries by name", 1, "uni", {"United Kingdom 2", "United States 2"}, "Countries", ""},
        {"countries by code", 1, "gb", {"United Kingdom 2"}, "Countries", ""},
        {"nothing", 1, "zz", {}, "", "No countries match \"zz\"."},
    };
    // A null catalogue selects the built-in plans. The size is asserted first because the counts
    // in the table are counts of these plans.
    const std::vector<EsimMarketPlan> plans = esimMarketPlans(nullptr);
    ASSERT_EQ(plans.size(), 11u);
    for (const auto& c : cases) {
        // The row functions get a needle that is already trimmed and lower-cased, so "EUR "
        // arrives as "eur". Countries also match by code, which is how gb finds United Kingdom.
        const QString needle = QString::fromUtf8(c.query).trimmed().toLower();
        const EsimBrowseList list = c.mode == 0 ? esimRegionRows(plans, needle) : esimCountryRows(plans, needle);
        EXPECT_EQ(rowsOf(list), c.rows) << c.name;
        EXPECT_EQ(list.label, u(c.label)) << c.name;
        EXPECT_EQ(list.emptyNote, u(c.empty)) << c.name;
    }
    const EsimBrowseList countries = esimCountryRows(plans, QString());
    QStringList titles;
    for (const EsimBrowseRow& row : countries.rows)
        titles.append(row.title);
    QStringList sorted = titles;
    // The rows must already come sorted by title. QString's own comparison goes by code unit and
    // not by locale.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(titles, sorted);
    for (const char* counted : {"Japan 2", "Thailand 2", "United Kingdom 2", "United States 2", "France 2"})
        EXPECT_TRUE(rowsOf(countries).contains(u(counted))) << counted;
    // Fourteen is the length of the route prefix compared here; the country's code follows it.
    EXPECT_EQ(countries.rows.front().location.left(14), QStringLiteral("/esim/country/"));
}

// The top-up has a valid country and is still left out. A catalogue that was given but has nothing
// to sell stays empty instead of turning into the built-in plans. With no query the note says that
// nothing is available, not that nothing matches.
TEST(EsimHomeTest, ACatalogueOfTopUpsOnlyHasNothingToBrowse)
{
    KorvelEsimCatalog catalog;
    KorvelEsimPlan topup;
    topup.id = QStringLiteral("t1");
    topup.isTopup = true;
    topup.countries = {QStringLiteral("JP")};
    catalog.plans.push_back(topup);
    const std::vector<EsimMarketPlan> plans = esimMarketPlans(&catalog);
    EXPECT_TRUE(plans.empty());
    EXPECT_EQ(esimRegionRows(plans, {}).emptyNote, u("No regions available."));
    EXPECT_EQ(esimCountryRows(plans, {}).emptyNote, u("No countries available."));
}

TEST(EsimHomeTest, EachCataloguePlanKeepsItsOwnRegionWhateverTheOrder)
{
    // All the plans cover FR, so a difference between their keys can come only from the group name
    // or the region list. Plan g has neither and gets no key, although France is a European
    // country.
    const auto plan = [](const char* id, std::optional<QString> group, QStringList regions) {
        KorvelEsimPlan source;
        source.id = u(id);
        source.countries = {QStringLiteral("FR")};
        source.groupName = std::move(group);
        source.regions = std::move(regions);
        return source;
    };
    KorvelEsimCatalog catalog;
    // Equal groups sit both side by side and apart, so a region carried over from the plan before
    // would show at c, d or g. Plan h has a group that is not recognised and falls back to its
    // region list.
    catalog.plans = {
        plan("a", u("Europe"), {}),
        plan("b", u("Europe"), {}),
        plan("c", u("eSIM - Asia"), {}),
        plan("d", u("Europe"), {}),
        plan("e", std::nullopt, {u("Africa")}),
        plan("f", std::nullopt, {u("Oceania")}),
        plan("g", std::nullopt, {}),
        plan("h", u("Somewhere"), {u("Global")}),
    };
    QStringList keys;
    for (const EsimMarketPlan& market : esimMarketPlans(&catalog))
        keys.append(market.regionKey.value_or(u("-")));
    EXPECT_EQ(keys,
              (QStringList{u("europe"), u("europe"), u("asia"), u("europe"), u("africa"), u("oceania"), u("-"),
                           u("global")}));
}

// A picture needs a coverage that reduces to one sovereign and a plan that is not regional;
// otherwise the tile gets a badge and no address. FR with GP shows the French flag, but the same
// pair in a regional plan shows EU.
TEST(EsimFlagTest, TheCoverageReducesToOneFlagOrABadge)
{
    const QUrl host(QStringLiteral("https://flags.example"));
    const struct {
        const char* name;
        QStringList codes;
        std::optional<QString> region;
        bool regional;
        const char* image;
        std::optional<const char*> badge;
    } cases[] = {
        {"one country", {"US"}, std::nullopt, false, "https://flags.example/w160/us.png", std::nullopt},
        {"a territory shows its sovereign",
         {"PR"},
         std::nullopt,
         false,
         "https://flags.example/w160/us.png",
         std::nullopt},
        {"a country and its territory",
         {"FR", "GP"},
         std::nullopt,
         false,
         "https://flags.example/w160/fr.png",
         std::nullopt},
        {"two countries", {"FR", "DE"}, std::nullopt, false, "", "EU"},
        {"regional, one sovereign", {"FR", "GP"}, QStringLiteral("europe"), true, "", "EU"},
        {"worldwide", {"WW"}, std::nullopt, false, "", "GLOBAL"},
    };
    for (const auto& c : cases) {
        const EsimFlagTile tile = esimFlagOfPlan(c.codes, c.region, c.regional);
        EXPECT_EQ(tile.imageUrl(host).toString(), QString::fromLatin1(c.image)) << c.name;
        EXPECT_EQ(tile.badge, c.badge ? std::optional<QString>(u(*c.badge)) : std::nullopt) << c.name;
    }
    const EsimFlagTile scotland = esimFlagOfEsim(esimOf(R"({"country":"gb-sct"})"));
    EXPECT_EQ(scotland.imageUrl(host).path(), QStringLiteral("/w160/gb.png"));
    // Without a host the address is empty, so the tile keeps to its emoji or badge and sends no
    // request.
    EXPECT_EQ(scotland.imageUrl(QUrl()), QUrl()) << "no host, nothing to fetch";
    // The sizes fit 0.34 of the height held between 9 and 12: 30 gives 10.2, 24 would give 8.16
    // and is raised to 9, and 40 would give 13.6 and is cut to 12. The tolerance is there because
    // 10.2 has no exact binary form.
    for (const auto& [height, size] : {std::pair{24.0, 9.0}, {30.0, 10.2}, {40.0, 12.0}, {56.0, 12.0}})
        EXPECT_NEAR(esimFlagBadgeFontSize(height), size, 1e-9) << height;
}

// The page tests count on these totals: one region row, because only eu-10 names a region, and
// five country rows, JP, FR, DE, IT and ES. The top-up for JP must add nothing to either.
constexpr char kCatalogue[] = R"({"plans":[
  {"id":"jp-3","plan_code":"JP3","name":"Japan 3GB","countries":["JP"],"data_mb":3072,"validity_days":7,
   "amount_cents":900,"carriers":["Docomo"]},
  {"id":"fr-5","plan_code":"FR5","countries":["FR"],"data_mb":5120,"validity_days":30,"amount_cents":1200},
  {"id":"eu-10","plan_code":"EU10","name":"Europe 10GB","countries":["FR","DE","IT","ES"],"regions":["europe"],
   "data_mb":10240,"validity_days":30,"amount_cents":2500},
  {"id":"jp-top","countries":["JP"],"is_topup":true}]})";

// Three kinds of card: an active eSIM with usage, a pending one with a phone number and an active
// one whose ICCID holds letters. Two of them count as active. The label for the first one's expiry
// depends on the fixture's clock as well as on the date here.
constexpr char kOwned[] = R"({"esims":[
  {"iccid":"8988247000001234567","state":"ACTIVE","country":"JP","dataLabel":"3 GB",
   "expires_at":"2026-03-14T12:00:00Z","usage":{"usedMb":1024,"totalMb":3072}},
  {"iccid":"8988247000007654321","state":"pending","countries":["FR","DE"],"regionName":"Europe",
   "phoneNumber":"+33 6 12 34 56 78"},
  {"iccid":"12AB","state":"active"}]})";

class EsimHomePageTest : public ::testing::Test {
protected:
    // Null while the page shown has another view model, so call it only after /esim is shown. The
    // page's model is not owned here and should be asked for again after navigating.
    KorvelEsimViewModel* viewModel() { return qobject_cast<KorvelEsimViewModel*>(s.kit.viewModel()); }

    // The one-time notice is shown on the first visit of each run; these tests take it as read.
    void dismissNotice() { unsupportedEsimInstallNoticeShownProvider.set(s.container, true); }

    // gtest builds a new fixture for each test, so the notice flag and the chosen tab set in this
    // container do not carry over to the next test.
    testing::EsimScreens s;
};

TEST_F(EsimHomePageTest, AGuestSeesTheNoticeOnceThenTheEmptyOwnedTab)
{
    s.catalogue(testing::ScriptedReply::json(200, kCatalogue));
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esim.unsupportedNotice") != nullptr; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(KorvelEsimViewModel::noticeTitle()));
    // The notice is acknowledged with a text button: the dialog's own surface shows behind its
    // label, as beside it.
    QQuickItem* ok = s.kit.find("confirmDialog.confirm");
    ASSERT_TRUE(ok);
    const QImage frame = s.kit.render(false);
    const QRect area = ok->mapRectToScene(ok->boundingRect()).toAlignedRect();
    // Guards the comparison below, which would say nothing about the button if its area were
    // empty.
    ASSERT_GT(area.width(), 0);
    // Compares a pixel just inside the button's left edge with one eight pixels outside it at the
    // same height. A filled button would differ; equal colours mean that the dialog shows through.
    EXPECT_EQ(frame.pixelColor(area.left() + 1, area.center().y()),
              frame.pixelColor(area.left() - 8, area.center().y()));
    EXPECT_LT(area.width(), ok->window()->width() / 2) << "not a button across the dialog";
    s.kit.gallery("esim", "home", "unsupported-notice", false);
    s.kit.click(s.kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esim.unsupportedNotice") == nullptr; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(l10n::tr().esim.list.emptyTitle()));
    EXPECT_TRUE(s.kit.visibleTexts().contains(l10n::tr().esim.tabs.mineCount(0)));
    EXPECT_EQ(s.app.requests("GET", "/api/me/esim"), 0) << "signed out: no call";
    s.kit.gallery("esim", "home", "mine-empty");

    // Leaves for another page and comes back, so that the home page is opened a second time in the
    // same run.
    s.kit.show("/esim/region/europe");
    s.kit.show("/esim");
    // The notice needs time to come up before its absence means anything.
    s.kit.settle();
    EXPECT_EQ(s.kit.find("esim.unsupportedNotice"), nullptr) << "once per run";
}

TEST_F(EsimHomePageTest, OwnedEsimsShowCountsCardsAndOpenTheirDetail)
{
    dismissNotice();
    s.app.signIn();
    s.owned(testing::ScriptedReply::json(200, kOwned));
    s.kit.show("/esim");
    // Signing in and showing the page only start the load; the cards exist once the model has its
    // three rows.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->owned()->count() == 3; }));
    const QStringList shown = s.kit.visibleTexts();
    // The texts follow from kOwned: 1024 of 3072 MB is a third used, which rounds to 67% left. The
    // second card is titled Europe because its two countries give no single name.
    for (const QString& text :
         {u("MY ESIMS · 3"), u("2 ACTIVE"), u("Japan"), u("3 GB · expires in 4 days"),
          u("DATA · \u20661.0 GB\u2069 / \u20663.0 GB\u2069"), u("67% LEFT"), u("Europe"), u("Not installed yet"),
          u("DATA + PHONE"), u("+33 6 12 34 56 78"), u("Browse marketplace  ›")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // The picture is fetched separately from the list, so it may still be missing when the texts
    // are already there.
    ASSERT_TRUE(s.kit.waitFor([&] {
        auto* image = s.kit.find("esimFlag.image");
        return image && image->isVisible();
    })) << "the flag image replaces the emoji once loaded";
    s.kit.gallery("esim", "home", "mine-list");

    // An ICCID with letters in it is refused with a message and the page stays, so the next click
    // still finds its card.
    s.kit.click(s.kit.find("esim.owned.12AB"));
    EXPECT_EQ(s.container.read(snackbarQueueProvider)->current(), u("Invalid eSIM data — please refresh"));
    s.kit.click(s.kit.find("esim.owned.8988247000001234567"));
    EXPECT_EQ(s.kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567"));
}

// Each owned card is one button whose name says the whole card, its usage in the words the
// usage bar is labelled with; Press opens the eSIM as a click does.
TEST_F(EsimHomePageTest, AScreenReaderReadsEachOwnedCardWholeAndPressesIt)
{
    dismissNotice();
    s.app.signIn();
    s.owned(testing::ScriptedReply::json(200, kOwned));
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->owned()->count() == 3; }));
    QQuickItem* page = s.kit.page();
    const auto spoken = testing::spokenObjects(page);
    // The spoken form drops the direction marks and says "of" for the slash and "remaining" for
    // LEFT, so it cannot be compared with the visible texts directly.
    const char* const japan = "Japan, DATA, 3 GB · expires in 4 days, Data usage, 1.0 GB of 3.0 GB, 67% remaining";
    // Several rows may name the same object, because one card speaks for several texts. Each row
    // ties a text seen on screen to the words that say it and to the object and role that carry
    // them.
    const struct {
        const char* shown;
        const char* saidAs;  // the words of the carrier's name that say it
        const char* object;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"korvel", "korvel", "", QAccessible::StaticText, "korvel"},
        {"eSIM", "eSIM", "", QAccessible::Heading, "eSIM"},
        {"MY ESIMS · 3", "MY ESIMS · 3", "esim.tab.mine", QAccessible::PageTab, "MY ESIMS · 3"},
        {"3 GB · expires in 4 days", "3 GB · expires in 4 days", "esim.owned.8988247000001234567", QAccessible::Button,
         japan},
        {"DATA · \u20661.0 GB\u2069 / \u20663.0 GB\u2069", "Data usage, 1.0 GB of 3.0 GB",
         "esim.owned.8988247000001234567", QAccessible::Button, japan},
        {"67% LEFT", "67% remaining", "esim.owned.8988247000001234567", QAccessible::Button, japan},
        {"+33 6 12 34 56 78", "PHONE +33 6 12 34 56 78", "esim.owned.8988247000007654321", QAccessible::Button,
         "Europe, DATA + PHONE, Not installed yet, PHONE +33 6 12 34 56 78"},
        {"Browse marketplace  \u203a", "Browse marketplace", "esim.browseMore", QAccessible::Button,
         "Browse marketplace  \u203a"},
    };
    for (const auto& c : cases) {
        const auto carrier = testing::spokenSaying(spoken, u(c.name));
        ASSERT_TRUE(carrier) << c.shown;
        EXPECT_TRUE(carrier->name().contains(u(c.saidAs))) << c.shown;
        EXPECT_EQ(carrier->objectName(), QLatin1String(c.object)) << c.shown;
        EXPECT_EQ(carrier->face->role(), c.role) << c.shown;
    }
    // The table samples the page; this covers the rest by requiring that no visible text is left
    // without something that says it.
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());
    EXPECT_TRUE(testing::spokenNamed(spoken, u("esim.tab.mine"))->face->state().selected) << "the chosen tab";
    EXPECT_EQ(testing::silentTabStops(s.kit, 8), QStringList());
    EXPECT_FALSE(testing::spokenNamed(spoken, u("esim.tab.market"))->face->state().selected);

    const auto card = testing::spokenNamed(spoken, u("esim.owned.8988247000001234567"));
    ASSERT_TRUE(card && card->presses());
    // Goes through the accessibility action rather than the mouse, so it fails if the card reacts
    // to clicks alone.
    card->press();
    EXPECT_EQ(s.kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567"));
}

TEST_F(EsimHomePageTest, ChoosingMyEsimsReloadsTheListAndTheMarketplaceDoesNot)
{
    dismissNotice();
    s.app.signIn();
    s.owned(testing::ScriptedReply::json(200, kOwned));
    s.catalogue(testing::ScriptedReply::json(200, kCatalogue));
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->owned()->count() == 3; }));
    // The number of loads so far is the baseline, so the test does not depend on how many requests
    // opening the page takes.
    const int loads = s.app.requests("GET", "/api/me/esim");
    s.kit.click(s.kit.find("esim.tab.market"));
    // Gives an unwanted request time to reach the server before the count is compared.
    s.kit.settle();
    EXPECT_EQ(s.app.requests("GET", "/api/me/esim"), loads);
    // Moves the test clock ten minutes on without waiting, so a reload timer still running behind
    // the marketplace would fire.
    s.clock->advance(std::chrono::seconds(600));
    s.kit.settle();
    EXPECT_EQ(s.app.requests("GET", "/api/me/esim"), loads) << "the timer reloads only while my eSIMs show";
    s.kit.click(s.kit.find("esim.tab.mine"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("GET", "/api/me/esim") == loads + 1; }));
    // The tab is already chosen here, and choosing it again must still reload. The test waits for
    // each reload before the next click, so that two clicks cannot be answered by one request.
    s.kit.click(s.kit.find("esim.tab.mine"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("GET", "/api/me/esim") == loads + 2; }));
}

TEST_F(EsimHomePageTest, TheMarketplaceListsTheLiveCatalogueAndSearches)
{
    dismissNotice();
    s.catalogue(testing::ScriptedReply::json(200, kCatalogue));
    // Set before the page is shown, so it opens on the marketplace. There is no sign-in, as the
    // catalogue has to load for a guest too.
    esimRailTabProvider.set(s.container, EsimRailTab::market);
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->browse()->count() == 1; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Europe")));
    EXPECT_FALSE(viewModel()->marketOffline());
    s.kit.gallery("esim", "home", "market-regions");

    s.kit.click(s.kit.find("esim.mode.countries"));
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->browse()->count() == 5; }));
    // The list is reached by keyboard as well as the tabs and mode buttons; FR stands for the rows
    // because it comes first by name.
    const QStringList order = s.kit.keyboardReach(8);
    for (const char* name : {"esim.tab.mine", "esim.tab.market", "esim.mode.regions", "esim.mode.countries",
                             "esim.browse./esim/country/FR"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    // Matches Japan alone out of the five countries. The query goes in through the view model, so
    // this checks the filtering and not the typing.
    viewModel()->setQuery(QStringLiteral("ja"));
    s.kit.settle();
    EXPECT_EQ(viewModel()->browse()->count(), 1);
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Japan")));
    s.kit.gallery("esim", "home", "market-countries-search");
    // A row's object name is its route behind a fixed prefix, so the name also tells where the
    // click must lead.
    s.kit.click(s.kit.find("esim.browse./esim/country/JP"));
    EXPECT_EQ(s.kit.router().location(), QStringLiteral("/esim/country/JP"));
}

// A region or country row says its plan count; Press opens its plans as a click does. The
// offline banner's texts are read and its button says what it retries.
TEST_F(EsimHomePageTest, AScreenReaderReadsTheMarketplaceAndPressesItsRows)
{
    dismissNotice();
    // The failing catalogue brings up the banner and the built-in plans together. That is why
    // Europe has 2 plans below, where the live test catalogue would give it 1; Asia's single plan
    // checks the singular.
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    esimRailTabProvider.set(s.container, EsimRailTab::market);
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->marketOffline(); }));
    s.kit.settle();
    QQuickItem* page = s.kit.page();
    const auto spoken = testing::spokenObjects(page);
    testing::expectSpoken(
        spoken,
        {
            {"esim.tab.market", QAccessible::PageTab, "MARKETPLACE"},
            {"esim.mode.regions", QAccessible::PageTab, "Regions"},
            {"", QAccessible::StaticText, "Offline catalogue — preview only"},
            {"", QAccessible::StaticText, "Couldn't load live plans. These can't be bought until you reconnect."},
            {"esim.offline.retry", QAccessible::Button, "Retry loading the live catalogue"},
            {"esim.browse./esim/region/europe", QAccessible::Button, "Europe, 2 plans"},
            {"esim.browse./esim/region/asia", QAccessible::Button, "Asia, 1 plan"},
        });
    EXPECT_TRUE(testing::spokenNamed(spoken, u("esim.mode.regions"))->face->state().selected) << "the chosen mode";
    EXPECT_EQ(testing::silentTabStops(s.kit, 12), QStringList());
    EXPECT_FALSE(testing::spokenNamed(spoken, u("esim.mode.countries"))->face->state().selected);
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());

    const auto countries = testing::spokenNamed(spoken, u("esim.mode.countries"));
    ASSERT_TRUE(countries && countries->presses());
    countries->press();
    // Mode 1 is the country list, the same number the browse cases use.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->browseMode() == 1; }));
    s.kit.settle();
    // The objects are collected again because the earlier collection was made while the region
    // rows were showing.
    const auto france = testing::spokenSaying(testing::spokenObjects(page), u("France, 2 plans"));
    ASSERT_TRUE(france && france->presses());
    france->press();
    EXPECT_EQ(s.kit.router().location(), QStringLiteral("/esim/country/FR"));
}

// The one-time notice's body is read, and Press on its button acknowledges it as a click does.
TEST_F(EsimHomePageTest, AScreenReaderReadsTheNoticeAndAcknowledgesIt)
{
    // The notice is deliberately not dismissed beforehand, unlike in the other screen-reader
    // tests.
    s.catalogue(testing::ScriptedReply::json(200, kCatalogue));
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esim.unsupportedNotice") != nullptr; }));
    QQuickItem* page = s.kit.page();
    const auto spoken = testing::spokenObjects(page);
    ASSERT_TRUE(testing::carrierOf(spoken, KorvelEsimViewModel::noticeTitle()));
    ASSERT_TRUE(testing::carrierOf(spoken, KorvelEsimViewModel::noticeBody()));
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());
    const auto ok = testing::spokenNamed(spoken, u("confirmDialog.confirm"));
    ASSERT_TRUE(ok && ok->presses());
    // The button's spoken name must be its own label, since Press on it has the same effect as a
    // click.
    EXPECT_EQ(ok->name(), KorvelEsimViewModel::noticeOk());
    ok->press();
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esim.unsupportedNotice") == nullptr; }));
}

// A catalogue covering many countries builds only the rows near the view; Tab still walks every
// country after the search field, in list order, and past the last one leaves the list.
TEST_F(EsimHomePageTest, TabWalksEveryCountryOfALongListInOrder)
{
    dismissNotice();
    // Thirty countries are more than fit in the view, which is what makes the list leave rows
    // unbuilt.
    static const char* const codes[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR",
                                        "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL",
                                        "PL", "PT", "RO", "SK", "SI", "ES", "SE", "NO", "CH", "IS"};
    nlohmann::ordered_json plans = nlohmann::ordered_json::array();
    for (const char* code : codes)
        plans.push_back({{"id", std::string("p-") + code}, {"countries", {code}}, {"amount_cents", 500}});
    s.catalogue(testing::ScriptedReply::json(200, nlohmann::ordered_json{{"plans", plans}}.dump()));
    esimRailTabProvider.set(s.container, EsimRailTab::market);
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esim.mode.countries") != nullptr; }));
    s.kit.click(s.kit.find("esim.mode.countries"));
    // The mode switch has taken effect once there is one row for each code, as each plan covers a
    // single, different country.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->browse()->count() == int(std::size(codes)); }));
    QStringList rows;
    // The expected order is read from the model instead of being written out, so this test does
    // not repeat the sorting rule. The cast is unchecked and holds only while browse() is this row
    // model.
    for (const EsimBrowseRow& row : static_cast<ui::RowListModel<EsimBrowseRow>*>(viewModel()->browse())->rows())
        rows.append(u("esim.browse.") + row.location);
    s.kit.settle();
    // Checks the premise of the test: if the last row were already built, walking to it by Tab
    // would prove nothing about rows made on demand.
    EXPECT_EQ(s.kit.find(rows.back()), nullptr) << "rows far below the view are not built";

    // Eight stops more than there are rows leave room for the tabs, the mode buttons and the
    // search field before the list, and for a stop after it.
    const QStringList order = s.kit.tabOrder(int(rows.size()) + 8);
    const qsizetype toggle = order.indexOf(u("esim.mode.countries"));
    const qsizetype first = order.indexOf(rows.front());
    ASSERT_GE(toggle, 0) << order.join(u(", ")).toStdString();
    // One stop lies between the countries button and the first row, and that is the search field.
    ASSERT_EQ(first, toggle + 2) << "the search field, then the rows: " << order.join(u(", ")).toStdString();
    EXPECT_EQ(order.mid(first, rows.size()), rows);
    // value() gives an empty string beyond the end of the list instead of asserting.
    EXPECT_FALSE(order.value(first + rows.size()).startsWith(u("esim.browse.")))
        << "past the last row Tab leaves the list";
}

TEST_F(EsimHomePageTest, AFailedCatalogueFallsBackToTheBuiltInPlansUnderTheBanner)
{
    dismissNotice();
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    esimRailTabProvider.set(s.container, EsimRailTab::market);
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->marketOffline(); }));
    // The built-in plans fall into four regions: Europe, Asia, Americas and Global.
    EXPECT_EQ(viewModel()->browse()->count(), 4);
    EXPECT_TRUE(s.kit.visibleTexts().contains(l10n::tr().esim.marketplace.offlineTitle()));
    s.kit.gallery("esim", "home", "market-offline");

    // The reply is replaced before the click, so the retry is answered with the live catalogue.
    s.catalogue(testing::ScriptedReply::json(200, kCatalogue));
    s.kit.click(s.kit.find("esim.offline.retry"));
    // Both conditions are needed. The offline state may end as soon as the retry starts, and the
    // list is not the live one until loading has ended too.
    ASSERT_TRUE(s.kit.waitFor([&] { return !viewModel()->marketOffline() && !viewModel()->marketLoading(); }));
    EXPECT_EQ(viewModel()->browse()->count(), 1) << "the live catalogue's one region";
}

// The offline banner is said to a screen reader as it comes up, once: not again as the list under
// it changes, but again after it went away (to my eSIMs and back, or a retry that failed again).
TEST_F(EsimHomePageTest, TheOfflineBannerIsSaidOnceEachTimeItComesUp)
{
    dismissNotice();
    testing::ScriptedReply offline = testing::ScriptedReply::json(503, "{}");
    // The reply is held back until release(), so the page can be observed with its request sent
    // and the banner not yet up.
    offline.holdHead = true;
    s.catalogue(offline);
    esimRailTabProvider.set(s.container, EsimRailTab::market);
    s.kit.show("/esim");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("GET", "/api/esim/catalog") == 1; }));
    const auto& texts = l10n::tr().esim.marketplace;
    const QString banner = ui::Spoken::phrase({texts.offlineTitle(), texts.offlineBody()});
    // Opening the page may itself say something, so announcements are counted from here and not
    // from zero.
    const int opened = testing::timesSaid(s.kit.page());
    s.app.backend.server.release();
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->marketOffline(); }));
    EXPECT_EQ(testing::lastSaid(s.kit.page()), banner);
    EXPECT_EQ(testing::timesSaid(s.kit.page()), opened + 1);

    // The changes run one after another on the same page, each starting where the last one ended:
    // the country mode and the query are still in place when the tabs are switched.
    const struct {
        const char* change;
        std::function<void()> apply;
        bool again;
    } changes[] = {
        {"the other browse mode", [&] { s.kit.click(s.kit.find("esim.mode.countries")); }, false},
        {"a search", [&] { viewModel()->setQuery(QStringLiteral("fr")); }, false},
        {"my eSIMs and back",
         [&] {
             s.kit.click(s.kit.find("esim.tab.mine"));
             s.kit.click(s.kit.find("esim.tab.market"));
         },
         true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        const int before = testing::timesSaid(s.kit.page());
        c.apply();
        s.kit.settle();
        // The banner has to be up, or a count that did not change would prove nothing.
        ASSERT_TRUE(s.kit.find("esim.offline"));
        EXPECT_EQ(testing::timesSaid(s.kit.page()), before + (c.again ? 1 : 0));
        // Also rules out that the change made something else be said after the banner.
        EXPECT_EQ(testing::lastSaid(s.kit.page()), banner);
    }

    // A retry takes the banner down while the catalogue loads; failing again brings it back.
    s.app.backend.server.hold();
    const int before = testing::timesSaid(s.kit.page());
    s.kit.click(s.kit.find("esim.offline.retry"));
    // The second request in all, which also shows that neither the mode, the search nor the tab
    // switches fetched the catalogue again.
    ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("GET", "/api/esim/catalog") == 2; }));
    EXPECT_TRUE(viewModel()->marketLoading());
    EXPECT_EQ(s.kit.find("esim.offline"), nullptr);
    s.app.backend.server.release();
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->marketOffline(); }));
    // The same failure is said again because the banner was gone in between; a retry that left it
    // standing would stay silent.
    EXPECT_EQ(testing::timesSaid(s.kit.page()), before + 1);
}

}  // namespace
}  // namespace korvel
