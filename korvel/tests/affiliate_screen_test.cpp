/*
 * Checks the affiliate pages: labels and rules first, as plain functions, then the dashboard,
 * withdrawal, enrolment, sharing and copying on the real page against a loopback server. The
 * fixture signs in and answers with an enrolled account unless a test scripts something else
 * first. A test loses its network by setting a flag and invalidating the client provider, which
 * rebuilds the client with the address of a server that drops connections. Reloads are proved by
 * counting requests before and after an action, because the data shown may look the same.
 */
#include "api/service_client_providers.h"
#include "features/affiliate/application/affiliate_providers.h"
#include "features/affiliate/presentation/affiliate_view_model.h"
#include "features/affiliate/presentation/enroll_affiliate_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "ui/korvel/formatters/amount_labels.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "screen_reader.h"
#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/page_kit.h"
#include "kit/loopback_server.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <algorithm>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// Leaving out the minimum leaves it unset, which is not the same as zero: the rule under test then
// falls back to its own limit.
Affiliate withBalance(double balance, std::optional<double> minimum = std::nullopt)
{
    Affiliate a;
    a.enrolled = true;
    a.balance = balance;
    a.minWithdraw = minimum;
    return a;
}

TEST(AffiliateScreenTest, MoneyAndPercentLabels)
{
    // Two decimals, no thousands separator, and no leading space when the code is empty. Rounding
    // goes to the nearest cent: 1234.567 gives 1234.57, and 0.005, stored as a double slightly
    // above that value, gives 0.01.
    const struct {
        double amount;
        const char* code;
        const char* text;
    } money[] = {
        {40, "USD", "USD 40.00"}, {40.5, "USD", "USD 40.50"},       {0.005, "EUR", "EUR 0.01"},
        {12, "", "12.00"},        {1234.567, "TRY", "TRY 1234.57"},
    };
    for (const auto& c : money)
        EXPECT_EQ(ui::moneyLabel(c.amount, QString::fromUtf8(c.code)), QString::fromUtf8(c.text)) << c.text;

    // The odd one is 0.07: multiplied by 100 in doubles it is 7.000000000000001, not a whole
    // number, so it keeps a decimal and reads "7.0%". 0.15 and 0.25 come out whole and lose
    // theirs.
    const struct {
        double rate;
        const char* text;
    } percents[] = {{0.15, "15%"}, {0.125, "12.5%"}, {0.07, "7.0%"}, {0.25, "25%"}, {0, "0%"}};
    for (const auto& c : percents)
        EXPECT_EQ((AffiliateTier{1, c.rate}.percentLabel()), QString::fromUtf8(c.text)) << c.rate;

    // The highest rate wins wherever it stands in the list. No tiers give an empty label rather
    // than "up to 0%".
    EXPECT_EQ(highestRateLabel({{1, 0.1}, {2, 0.25}}), QStringLiteral("up to 25%"));
    EXPECT_EQ(highestRateLabel({{2, 0.125}}), QStringLiteral("up to 12.5%"));
    EXPECT_TRUE(highestRateLabel({}).isEmpty());

    // An absent currency and an empty one are different: absence falls back to USD, while an empty
    // code that was really set is kept, and amounts are then shown without a code.
    Affiliate noCurrency;
    EXPECT_EQ(affiliateCurrency(noCurrency), QStringLiteral("USD"));
    noCurrency.currency = QString();
    EXPECT_EQ(affiliateCurrency(noCurrency), QString()) << "an empty code stays empty";
}

TEST(AffiliateScreenTest, WithdrawingStartsAtTheMinimum)
{
    // The limit itself is enough. With no minimum given it is 25, so 25 passes and 24.99 does not.
    // A given minimum replaces that limit in both directions, 10 as well as 150, and a minimum of
    // zero counts as given, so even an empty balance passes.
    const struct {
        Affiliate affiliate;
        bool allowed;
    } cases[] = {
        {withBalance(25), true},        {withBalance(24.99), false},    {withBalance(10, 10), true},
        {withBalance(9.99, 10), false}, {withBalance(100, 150), false}, {withBalance(0, 0), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canWithdraw(c.affiliate), c.allowed) << c.affiliate.balance;
}

TEST(AffiliateScreenTest, TheShareCardShowsTheCodeAndTheLinkWithoutItsScheme)
{
    Affiliate a;
    // With neither a code nor an id there is no value at all, as opposed to an empty text.
    EXPECT_FALSE(referralCodeShown(a).has_value());
    EXPECT_FALSE(referralLinkShown(a).has_value());
    // The numeric id stands in for the code until there is one; once the code is set it wins,
    // although the id is still there.
    a.affiliateId = 42;
    EXPECT_EQ(referralCodeShown(a), QStringLiteral("42"));
    a.referralCode = QStringLiteral("MIRA25");
    EXPECT_EQ(referralCodeShown(a), QStringLiteral("MIRA25"));
    const struct {
        const char* link;
        std::optional<QString> shown;
    } cases[] = {
        {"https://korvel.app/r/MIRA25", QStringLiteral("korvel.app/r/MIRA25")},
        {"http://korvel.app/r/x", QStringLiteral("korvel.app/r/x")},
        {"HTTPS://korvel.app/r/x", QStringLiteral("HTTPS://korvel.app/r/x")},
        {"korvel.app/r/https://x", QStringLiteral("korvel.app/r/https://x")},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        a.referralLink = QString::fromUtf8(c.link);
        EXPECT_EQ(referralLinkShown(a), c.shown) << c.link;
    }
}

// A share sheet that records what it was given.
class RecordingShareSheet final : public ShareSheet {
public:
    // Reports "copied" as its outcome, which the page answers with the "copied" snackbar that the
    // dashboard test waits for.
    QCoro::Task<QString> share(const QString& text) override
    {
        shared.append(text);
        co_return QStringLiteral("copied");
    }
    QCoro::Task<QString> shareFiles(QStringList) override { co_return QStringLiteral("copied"); }

    QStringList shared;
};

// Balance 30.5 and 10 withdrawn make the lifetime sum of 40.50. No currency is given, so amounts
// read USD, and no minimum, so the limit of 25 applies and the balance may be withdrawn. The rates
// are not sorted by level.
constexpr char kEnrolled[] = R"({"data":{"enrolled":true,"referral_code":"MIRA25",
  "referralLink":"https://korvel.app/r/MIRA25","balance":30.5,"withdrawn":10,
  "tiers":[{"level":1,"rate":0.25},{"level":2,"rate":0.1},{"level":3,"rate":0.125}]}})";
constexpr char kNotEnrolled[] = R"({"data":{"enrolled":false}})";

// The affiliate screens against a loopback back end, signed in.
class AffiliatePageTest : public ::testing::Test {
protected:
    AffiliatePageTest()
    {
        app.backend.server.on("GET", "/api/me/affiliate", testing::ScriptedReply::json(200, kEnrolled));
        app.signIn();
    }

    // Null on the enrolment page, whose view model is another type, and so also a way to tell that
    // the dashboard is back on top.
    AffiliateViewModel* dashboard() { return qobject_cast<AffiliateViewModel*>(kit.viewModel()); }

    // Needs both conditions: during a reload the state may still hold the earlier data, and that
    // alone would end the wait too soon.
    bool loaded()
    {
        return kit.waitFor(
            [this] { return dashboard() && dashboard()->state().hasData() && !dashboard()->state().loading(); });
    }

    // Returns one entry for each matching request, also for a GET with an empty body, so the size
    // doubles as a count of loads.
    [[nodiscard]] std::vector<std::string> bodies(const std::string& method, const std::string& path) const
    {
        std::vector<std::string> found;
        for (const auto& request : app.serviceRequests())
            if (request.method == method && request.path == path)
                found.push_back(request.body);
        return found;
    }

    // The container's overrides use the members above it, and the page kit uses the container, so
    // this order has to be kept for building and, in reverse, for tearing down.
    testing::SignedInApp app;
    testing::DroppingServer dropping;
    bool offline = false;
    std::shared_ptr<RecordingShareSheet> shareSheet = std::make_shared<RecordingShareSheet>();
    // Held by the test as well as by the container, so that a message can be read without looking
    // for it on the screen.
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(Clock::system());
    ProviderContainer container{app.overrides({
        affiliateClientProvider.overrideWith([this](Ref) {
            // The flag is read when the client is built, not when a request is sent. Changing it
            // has no effect until the client's provider is invalidated.
            return std::make_shared<AffiliateClient>(offline ? dropping.url(QStringLiteral("/api")) : app.baseUrl(),
                                                     app.http);
        }),
        shareSheetProvider.overrideWithValue(shareSheet),
        snackbarQueueProvider.overrideWithValue(snackbar),
    })};
    testing::PageKit kit{container};
};

TEST_F(AffiliatePageTest, SignedOutTheStateIsNotEnrolledWithoutARequest)
{
    // Signs out what the fixture signed in, then reads the providers directly, with no page in
    // between.
    testing::wait(app.session->signOut());
    const Affiliate affiliate = testing::wait(container.future(affiliateProvider));
    const AffiliateHistory history = testing::wait(container.future(affiliateHistoryProvider));
    EXPECT_FALSE(affiliate.enrolled);
    EXPECT_EQ(affiliate.balance, 0);
    EXPECT_TRUE(affiliate.tiers.empty());
    EXPECT_FALSE(history.available);
    // Signing in and out adds nothing to this list, so a single entry would mean that affiliate
    // data was asked for without a user.
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(AffiliatePageTest, TheDashboardShowsBalanceTiersAndShare)
{
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(dashboard()->enrolled());
    const auto& texts = l10n::tr().affiliate;
    const QStringList shown = kit.visibleTexts();
    // Among these, "up to 25%" and "25%" are separate texts, the headline rate and the first tier.
    // The link is expected without its scheme.
    for (const QString& text :
         {texts.title(), QStringLiteral("USD 40.50 LIFETIME"), texts.headline(), QStringLiteral("USD 30.50"),
          texts.hero.ready(), texts.hero.withdraw(QStringLiteral("USD 30.50")), QStringLiteral("up to 25%"),
          QStringLiteral("L1"), QStringLiteral("25%"), QStringLiteral("12.5%"), QStringLiteral("MIRA25"),
          QStringLiteral("korvel.app/r/MIRA25"), texts.share.shareButton(), texts.referrals.unavailable()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_TRUE(bodies("GET", "/api/me/affiliate").size() == 1) << "the history asks for nothing";
    // The terms link: small muted monospaced letters that end where the page's column does.
    const QQuickItem* terms = kit.find("affiliate.terms");
    ASSERT_TRUE(terms);
    EXPECT_TRUE(terms->property("mono").toBool());
    EXPECT_EQ(terms->property("color").value<QColor>(), ui::KorvelTokens::light().inkMuted());
    const QList<QQuickItem*> parts = terms->findChildren<QQuickItem*>();
    // Takes the first descendant that has a text. An item without that property yields an invalid
    // value, which turns into an empty string and is passed over.
    const auto label = std::find_if(parts.begin(), parts.end(), [](const QQuickItem* part) {
        return !part->property("text").toString().isEmpty();
    });
    // Has to stop the test here, since the iterator is dereferenced next.
    ASSERT_NE(label, parts.end());
    const QQuickItem* letters = *label;
    ASSERT_EQ(letters->property("text").toString(), texts.terms());
    // Both right edges are mapped to scene coordinates, because the two items sit in different
    // parents. The page's column ends one spaceXl inside the edge of the page's item, and one
    // pixel of slack allows for rounding.
    const qreal end = letters->mapToScene(QPointF(letters->width(), 0)).x();
    const QQuickItem* bar = kit.find("affiliate");
    ASSERT_TRUE(bar);
    const qreal column = bar->mapToScene(QPointF(bar->width(), 0)).x() - ui::KorvelSizes::spaceXl();
    EXPECT_NEAR(end, column, 1.0);
    kit.gallery("affiliate", "affiliate", "dashboard");

    kit.click(kit.scrolledTo(kit.find("affiliate.share")));
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->current() == texts.share.copied(); }));
    // What is shared is the full link with its scheme, not the shortened form on the card.
    EXPECT_EQ(shareSheet->shared, QStringList{QStringLiteral("https://korvel.app/r/MIRA25")});

    kit.click(kit.scrolledTo(kit.find("affiliate.tab.1")));
    EXPECT_EQ(kit.find("affiliate.tabBody")->property("text").toString(), texts.activity.unavailable());
}

TEST_F(AffiliatePageTest, AWithdrawalAsksForTheWholeBalanceAndReloads)
{
    // The refusal has a title but no detail, so the title is what the sheet must show.
    app.backend.server.on("POST", "/api/me/affiliate/withdraw",
                          testing::ScriptedReply::json(
                              422, R"({"type":"about:blank","title":"Below minimum","status":422,"code":"min"})"));
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("affiliate.withdraw"));
    QQuickItem* confirm = kit.find("affiliate.withdraw.confirm");
    ASSERT_TRUE(confirm);
    kit.click(confirm);
    auto* error = kit.find("affiliate.withdraw.error");
    // Waits for the button too: it is disabled while the request runs, and the second click below
    // would be lost on a disabled button.
    ASSERT_TRUE(kit.waitFor([&] { return error->isVisible() && !confirm->property("disabled").toBool(); }));
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("Below minimum")) << "the title when no detail";
    kit.gallery("affiliate", "affiliate", "withdraw-refused", false);

    app.backend.server.on("POST", "/api/me/affiliate/withdraw",
                          testing::ScriptedReply::json(200, R"({"data":{"requested":true}})"));
    // Counted before the second attempt, so that only a load caused by the accepted withdrawal can
    // raise the number.
    const std::size_t loads = bodies("GET", "/api/me/affiliate").size();
    kit.click(confirm);
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("affiliate.withdraw.confirm"); }));
    EXPECT_EQ(snackbar->current(), l10n::tr().affiliate.withdraw.requested());
    EXPECT_TRUE(kit.waitFor([&] { return bodies("GET", "/api/me/affiliate").size() > loads; }));
    // The refused attempt is in the list as well, so the last body is the one to check. It asks
    // for 30.5, the whole balance.
    EXPECT_EQ(bodies("POST", "/api/me/affiliate/withdraw").back(), R"({"amount":30.5})");
}

TEST_F(AffiliatePageTest, AWithdrawalWithoutNetworkLeavesTheButtonUsable)
{
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    kit.click(kit.find("affiliate.withdraw"));
    QQuickItem* confirm = kit.find("affiliate.withdraw.confirm");
    ASSERT_TRUE(confirm);
    // The network goes once the sheet is open: the dashboard reloads through the dropped client
    // too, and its error face takes the withdraw button away whenever it comes.
    offline = true;
    // Drops the client built at the start; the next one gets the dropping server's address.
    container.invalidate(affiliateClientProvider);
    kit.click(confirm);
    auto* error = kit.find("affiliate.withdraw.error");
    ASSERT_TRUE(kit.waitFor([&] { return error->isVisible() && !confirm->property("disabled").toBool(); }));
    // A lost connection brings no problem text from the server, so the general network message
    // takes its place.
    EXPECT_EQ(error->property("text").toString(), l10n::tr().common.errorNetwork());
}

TEST_F(AffiliatePageTest, TheEnrolmentFlowOptsInAndShowsTheDashboard)
{
    // Overrides the fixture's enrolled answer, and has to do so before the page makes its first
    // request.
    app.backend.server.on("GET", "/api/me/affiliate", testing::ScriptedReply::json(200, kNotEnrolled));
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    EXPECT_FALSE(dashboard()->enrolled());
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().affiliate.notEnrolled.headline()));
    kit.gallery("affiliate", "affiliate", "invitation");

    kit.click(kit.find("affiliate.optIn"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/affiliate/enroll"));
    auto* enroll = qobject_cast<EnrollAffiliateViewModel*>(kit.viewModel());
    ASSERT_TRUE(enroll);
    kit.gallery("affiliate", "enroll", "page");

    // Refused with a title only, then refused with a detail.
    app.backend.server.on(
        "POST", "/api/me/affiliate/activate",
        testing::ScriptedReply::json(403, R"({"type":"about:blank","title":"Not eligible","status":403})"));
    kit.click(kit.scrolledTo(kit.find("enroll.optIn")));
    // The flag falls after a refusal too, which makes it the sign that the answer has been handled
    // and the error may be read.
    ASSERT_TRUE(kit.waitFor([&] { return !enroll->action()->busy(); }));
    EXPECT_EQ(enroll->action()->error(), QStringLiteral("Not eligible"));
    app.backend.server.on(
        "POST", "/api/me/affiliate/activate",
        testing::ScriptedReply::json(
            409, R"({"type":"about:blank","title":"Conflict","status":409,"detail":"Already pending"})"));
    kit.click(kit.scrolledTo(kit.find("enroll.optIn")));
    ASSERT_TRUE(kit.waitFor([&] { return !enroll->action()->busy(); }));
    // When a reply has both, the detail wins over the title: "Already pending", not "Conflict".
    EXPECT_EQ(enroll->action()->error(), QStringLiteral("Already pending"));
    EXPECT_TRUE(kit.find("enroll.error")->isVisible());
    // A refusal must leave the button usable, or the attempt below could not be made.
    EXPECT_FALSE(kit.find("enroll.optIn")->property("disabled").toBool());
    kit.gallery("affiliate", "enroll", "refused");

    app.backend.server.on("POST", "/api/me/affiliate/activate", testing::ScriptedReply::json(200, kEnrolled));
    // Changed together with the activation reply and before the key press: the dashboard that
    // follows loads its state again, and the old answer would show the invitation once more.
    app.backend.server.on("GET", "/api/me/affiliate", testing::ScriptedReply::json(200, kEnrolled));
    kit.find("enroll.optIn")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/affiliate"); }));
    // The address alone is not enough, as the dashboard may still be loading when the route has
    // already changed.
    ASSERT_TRUE(kit.waitFor([&] { return dashboard() && dashboard()->enrolled(); }));
    EXPECT_FALSE(kit.router().canPop()) << "the tab's stack was replaced";
}

TEST_F(AffiliatePageTest, OptingInWithoutNetworkSaysSoAndLeavingMidwayStillReloads)
{
    // Opened directly, with no page beneath it, which is why going back later has nothing to pop.
    kit.show("/affiliate/enroll");
    auto* enroll = qobject_cast<EnrollAffiliateViewModel*>(kit.viewModel());
    ASSERT_TRUE(enroll);
    offline = true;
    container.invalidate(affiliateClientProvider);
    kit.click(kit.scrolledTo(kit.find("enroll.optIn")));
    ASSERT_TRUE(kit.waitFor([&] { return !enroll->action()->busy(); }));
    EXPECT_EQ(enroll->action()->error(), l10n::tr().common.errorNetwork());

    // Invalidated once more, because the client built while offline would keep the dropping
    // server's address.
    offline = false;
    container.invalidate(affiliateClientProvider);
    testing::ScriptedReply held = testing::ScriptedReply::json(200, kEnrolled);
    // Keeps the reply back until release() is called, so the page can be left while the activation
    // is still under way.
    held.holdHead = true;
    app.backend.server.on("POST", "/api/me/affiliate/activate", held);
    kit.click(kit.scrolledTo(kit.find("enroll.optIn")));
    kit.find("enroll.back")->forceActiveFocus();
    kit.press(Qt::Key_Space);
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/affiliate"); }))
        << "nothing to pop: back goes to the tab's root";
    ASSERT_TRUE(loaded());
    // Taken once the dashboard's own load is over. Any further request must then come from the
    // activation that finishes after its page was left.
    const std::size_t loads = bodies("GET", "/api/me/affiliate").size();
    app.backend.server.release();
    EXPECT_TRUE(kit.waitFor([&] { return bodies("GET", "/api/me/affiliate").size() > loads; }))
        << "the state still reloads";
    EXPECT_EQ(kit.router().location(), QStringLiteral("/affiliate"));
}

// Each copy of the code or the link is said to a screen reader with the button's "copied"
// caption, once per copy, also while the caption still shows from the one before; no snackbar
// tells of it.
TEST_F(AffiliatePageTest, EachCopyIsSaidOnce)
{
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    const QString copied = l10n::tr().affiliate.share.copied();
    const struct {
        const char* button;
        const char* value;
    } cases[] = {
        {"affiliate.copyCode", "MIRA25"},
        {"affiliate.copyLink", "https://korvel.app/r/MIRA25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        QQuickItem* button = kit.scrolledTo(kit.find(QLatin1String(c.button)));
        ASSERT_TRUE(button);
        // The count starts from whatever was said before, since the second button runs on the same
        // page as the first.
        const int before = testing::timesSaid(kit.page());
        // Clicks twice in a row without waiting, so the second copy falls while the caption of the
        // first still shows. An announcement tied to a change of the caption would be missed here.
        for (int copies = 1; copies <= 2; ++copies) {
            kit.click(button);
            // The clipboard gets the full link with its scheme, although the card shows it
            // without.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(c.value));
            EXPECT_EQ(testing::timesSaid(kit.page()), before + copies);
            EXPECT_EQ(testing::lastSaid(kit.page()), copied);
        }
    }
    EXPECT_TRUE(snackbar->current().isEmpty());
}

TEST_F(AffiliatePageTest, TheDashboardIsReachableByTab)
{
    kit.show("/affiliate");
    ASSERT_TRUE(loaded());
    // Counts items reached by arrow keys as well as by Tab. The second history tab is in this list
    // but, as checked below, not in the plain Tab order.
    const QStringList order = kit.keyboardReach(12);
    for (const char* name : {"affiliate.terms", "affiliate.withdraw", "affiliate.copyCode", "affiliate.copyLink",
                             "affiliate.share", "affiliate.tab.0", "affiliate.tab.1"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    // The history's tabs are one stop, and the arrows show the other one.
    EXPECT_FALSE(kit.tabOrder(12).contains(QStringLiteral("affiliate.tab.1")));
    // Gives the focus as the Tab key would, so the arrow key starts from the state a keyboard user
    // is in.
    kit.find("affiliate.tab.0")->forceActiveFocus(Qt::TabFocusReason);
    kit.press(Qt::Key_Right);
    // The arrow moves focus and selection together; no further key is needed to show the other
    // tab.
    EXPECT_EQ(kit.focusedItem(), kit.find("affiliate.tab.1"));
    EXPECT_EQ(dashboard()->property("selectedTab").toInt(), 1);
}

}  // namespace
}  // namespace korvel
