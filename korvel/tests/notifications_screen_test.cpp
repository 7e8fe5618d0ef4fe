/*
 * Checks the push notification preferences, first through NotificationsViewModel and then through
 * the page with mouse and keyboard. A signed-in app talks to a loopback server with scripted
 * answers, so each test decides what is fetched, what a save returns and when. A switch shows its
 * new value before the answer arrives, keeps it after a successful save and falls back after a
 * failed one. The page tests reuse the same fixture and container and add the kit that shows the
 * screen.
 */
#include "features/push/application/push_providers.h"
#include "features/push/presentation/notifications_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/primitives/action_state.h"

#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/page_kit.h"
#include "kit/loopback_server.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>

namespace korvel {
namespace {

using Category = PushNotificationCategory;

TEST(NotificationsScreenTest, EveryCategoryHasItsTextsAndIcon)
{
    const auto& texts = l10n::tr().notifications.categories;
    // Each category is paired with its own text, so a mix-up between two of them fails even where
    // the icons agree, as with security and vpnStatus, which share the shield.
    const struct {
        Category category;
        QString title;
        const char* icon;
    } cases[] = {
        {Category::security, texts.security.title(), "shield"},
        {Category::subscription, texts.subscription.title(), "card"},
        {Category::esimUsage, texts.esimUsage.title(), "sim"},
        {Category::vpnStatus, texts.vpnStatus.title(), "shield"},
        {Category::product, texts.product.title(), "zap"},
        {Category::marketing, texts.marketing.title(), "mail"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(categoryMeta(c.category).title, c.title);
        EXPECT_EQ(categoryMeta(c.category).icon, QLatin1String(c.icon)) << c.title.toStdString();
        EXPECT_FALSE(categoryMeta(c.category).subtitle.isEmpty());
    }
}

// Only marketing is listed, so the other categories show their defaults; product, for one, is on.
constexpr char kSaved[] = R"({"preferences":[{"category":"marketing","enabled":false}]})";

// The screen's view model against a loopback back end, signed in.
class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest()
    {
        // The fetch keeps returning these values whatever a test saves, because the server is
        // scripted and stores nothing. A changed value seen after a save therefore does not come
        // from the fetch.
        app.backend.server.on("GET", "/api/push/preferences", testing::ScriptedReply::json(200, kSaved));
        app.backend.server.on("PUT", "/api/push/preferences", testing::ScriptedReply::json(200, kSaved));
        app.signIn();
    }

    bool loaded(NotificationsViewModel& model)
    {
        // A reload can keep the earlier data while it runs, so having data is not enough; loading
        // must be over as well.
        return testing::waitUntil([&] { return model.state().hasData() && !model.state().loading(); });
    }

    // Only PUT requests count as saves, so fetches and other calls do not disturb the checks. The
    // bodies come in order of arrival.
    [[nodiscard]] std::vector<std::string> saves() const
    {
        std::vector<std::string> bodies;
        for (const auto& request : app.serviceRequests())
            if (request.method == "PUT")
                bodies.push_back(request.body);
        return bodies;
    }

    testing::SignedInApp app;
    testing::DroppingServer dropping;
    bool offline = false;
    // The container is declared after the app and the dropping server because its overrides use
    // both, and it is destroyed before them.
    ProviderContainer container{app.overrides({
        pushClientProvider.overrideWith([this](Ref) {
            // The flag is read when the client is built, not for each request. Setting offline has
            // no effect until pushClientProvider is invalidated.
            return std::make_shared<PushClient>(offline ? dropping.url(QStringLiteral("/api")) : app.baseUrl(),
                                                app.http);
        }),
    })};
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
};

TEST_F(NotificationsTest, ASwitchMovesAtOnceIgnoresTapsWhileSavingAndKeepsTheChoice)
{
    NotificationsViewModel model(container, router.shownPage());
    ASSERT_TRUE(loaded(model));
    EXPECT_FALSE(model.shownValue(Category::marketing));
    EXPECT_TRUE(model.shownValue(Category::product));

    testing::ScriptedReply held = testing::ScriptedReply::json(200, kSaved);
    // The answer is held back until release(), which keeps the save pending long enough to look at
    // the states in between.
    held.holdHead = true;
    app.backend.server.on("PUT", "/api/push/preferences", held);
    model.toggle(QStringLiteral("product"), false);
    EXPECT_FALSE(model.shownValue(Category::product)) << "moves before the back end answers";
    EXPECT_TRUE(model.pending(Category::product));
    model.toggle(QStringLiteral("product"), true);
    EXPECT_FALSE(model.shownValue(Category::product)) << "a second tap while saving is ignored";
    model.toggle(QStringLiteral("marketing"), true);
    EXPECT_TRUE(model.pending(Category::marketing)) << "another category saves beside it";
    // Releases the held answers, so both saves can finish.
    app.backend.server.release();
    ASSERT_TRUE(
        testing::waitUntil([&] { return !model.pending(Category::product) && !model.pending(Category::marketing); }));
    // The fetched values still say marketing off and product on, the opposite of both choices, so
    // the values checked next can only be the ones the model kept.
    ASSERT_TRUE(loaded(model));
    EXPECT_FALSE(model.shownValue(Category::product)) << "the fetched value (on) does not take the choice back";
    EXPECT_TRUE(model.shownValue(Category::marketing));
    EXPECT_TRUE(model.error().isEmpty());
    std::vector<std::string> bodies = saves();
    // The two saves run side by side and may arrive in either order. Sorting puts marketing before
    // product, and each body names only the category that was changed.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies,
              (std::vector<std::string>{R"({"preferences":[{"category":"marketing","enabled":true}]})",
                                        R"({"preferences":[{"category":"product","enabled":false}]})"}));
}

TEST_F(NotificationsTest, AChangeThatWasNotSavedReturnsToTheSavedValue)
{
    const auto refused = testing::ScriptedReply::json(
        409, R"({"type":"about:blank","title":"Preferences are locked","status":409,"code":"locked"})");
    NotificationsViewModel model(container, router.shownPage());
    ASSERT_TRUE(loaded(model));

    // Replaces the successful answer set up by the fixture, so the load above still worked and
    // only the save is refused.
    app.backend.server.on("PUT", "/api/push/preferences", refused);
    model.toggle(QStringLiteral("vpn_status"), false);
    ASSERT_TRUE(testing::waitUntil([&] { return !model.pending(Category::vpnStatus); }));
    EXPECT_TRUE(model.shownValue(Category::vpnStatus)) << "refused";
    EXPECT_EQ(model.error(), QStringLiteral("Preferences are locked"));

    app.backend.server.on("PUT", "/api/push/preferences",
                          testing::ScriptedReply::json(401, R"({"title":"Token expired","status":401})"));
    model.toggle(QStringLiteral("vpn_status"), false);
    // No event has been processed since the toggle, so the old message is cleared by the tap
    // itself and not by the answer.
    EXPECT_TRUE(model.error().isEmpty()) << "a new toggle clears the last error";
    ASSERT_TRUE(testing::waitUntil([&] { return !model.pending(Category::vpnStatus); }));
    EXPECT_TRUE(model.shownValue(Category::vpnStatus)) << "an expired token is not refreshed here";
    EXPECT_EQ(model.error(), QStringLiteral("Token expired"));

    offline = true;
    // Makes the container build a new client, now aimed at the server that drops connections. The
    // model has to settle again before the tap.
    container.invalidate(pushClientProvider);
    ASSERT_TRUE(loaded(model));
    model.toggle(QStringLiteral("product"), false);
    ASSERT_TRUE(testing::waitUntil([&] { return !model.pending(Category::product); }));
    EXPECT_TRUE(model.shownValue(Category::product)) << "unreachable: back to the fetched default";
    // There is no answer to take a title from, so the app's own network text is shown.
    EXPECT_EQ(model.error(), l10n::tr().common.errorNetwork());
}

TEST_F(NotificationsTest, AFailureNoTextCoversStillReturnsTheSwitch)
{
    NotificationsViewModel model(container, router.shownPage());
    ASSERT_TRUE(loaded(model));
    // Signed out between the load and the tap: the token getter fails before any request.
    testing::wait(app.session->signOut());
    // Signing out changes what the model shows: marketing was saved as off but is on among the
    // signed-out defaults. That makes the tap to off a real change.
    ASSERT_TRUE(loaded(model));
    model.toggle(QStringLiteral("marketing"), false);
    ASSERT_TRUE(testing::waitUntil([&] { return !model.pending(Category::marketing); }));
    EXPECT_TRUE(model.shownValue(Category::marketing)) << "the signed-out defaults: on";
    // This failure has neither a title from the server nor a network cause, so the general text is
    // used. The switch must still leave its pending state, or it would ignore further taps.
    EXPECT_EQ(model.error(), ui::unexpectedErrorText());
    EXPECT_TRUE(saves().empty());
}

TEST_F(NotificationsTest, LockedCategoriesIgnoreTapsUnlessTheBackEndUnlocksThem)
{
    NotificationsViewModel model(container, router.shownPage());
    ASSERT_TRUE(loaded(model));
    // The fetched list says nothing about security, so its default applies: on and locked. The tap
    // changes nothing and starts no save.
    model.toggle(QStringLiteral("security"), false);
    EXPECT_TRUE(model.shownValue(Category::security));
    EXPECT_FALSE(model.pending(Category::security));

    app.backend.server.on("GET", "/api/push/preferences",
                          testing::ScriptedReply::json(
                              200, R"({"preferences":[{"category":"security","enabled":true,"locked":false}]})"));
    model.retry();
    // Data from the first load is already there, so the test waits for the change itself: the
    // first tile, security, reported as unlocked.
    ASSERT_TRUE(
        testing::waitUntil([&] { return !model.tiles().isEmpty() && !model.tiles()[0].toMap()["locked"].toBool(); }));
    model.toggle(QStringLiteral("security"), false);
    EXPECT_FALSE(model.shownValue(Category::security));
    EXPECT_TRUE(model.pending(Category::security));
}

// The page through the app's screen path.
class NotificationsPageTest : public NotificationsTest {
protected:
    testing::PageKit kit{container};

    // The cast gives null while the kit has no view model or one of another type, which is why the
    // tests check model() before using it.
    NotificationsViewModel* model() { return qobject_cast<NotificationsViewModel*>(kit.viewModel()); }
};

TEST_F(NotificationsPageTest, ShowsTheSixCategoriesAndSwitchesByMouseAndKeyboard)
{
    kit.show("/settings/notifications");
    ASSERT_TRUE(kit.waitFor([&] { return model() && model()->state().hasData(); }));
    const auto& texts = l10n::tr().notifications;
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {texts.title(), texts.intro(), texts.lockedChip(), texts.categories.security.title(),
          texts.categories.subscription.title(), texts.categories.product.title(), texts.categories.esimUsage.title(),
          texts.categories.vpnStatus.title(), texts.categories.marketing.title()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // From here the test uses the switches: marketing goes from off to on by a click, product from
    // on to off by the space key.
    kit.gallery("settings", "notifications", "list");

    QQuickItem* marketing = kit.find("notifications.switch.marketing");
    ASSERT_TRUE(marketing);
    EXPECT_FALSE(marketing->property("checked").toBool());
    kit.click(marketing);
    // Read straight after the click without waiting, so the switch has moved before the save is
    // answered.
    EXPECT_TRUE(marketing->property("checked").toBool());
    ASSERT_TRUE(kit.waitFor([&] { return !model()->pending(Category::marketing); }));

    QQuickItem* product = kit.find("notifications.switch.product");
    // Key presses go to the focused item, so the switch needs the focus first.
    product->forceActiveFocus();
    kit.press(Qt::Key_Space);
    EXPECT_FALSE(product->property("checked").toBool());
    ASSERT_TRUE(kit.waitFor([&] { return !model()->pending(Category::product); }));

    const QStringList order = kit.tabOrder(8);
    // A locked switch is left out of the tab order, so the keyboard cannot stop on a control that
    // ignores it.
    EXPECT_FALSE(order.contains(QStringLiteral("notifications.switch.security"))) << "locked";
    for (const char* name :
         {"notifications.back", "notifications.switch.subscription", "notifications.switch.marketing"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
}

TEST_F(NotificationsPageTest, ARefusedSaveShowsItsTitleUnderTheCard)
{
    // Only the save is refused; the fetch keeps the fixture's answer, so the page opens normally.
    app.backend.server.on(
        "PUT", "/api/push/preferences",
        testing::ScriptedReply::json(429, R"({"type":"about:blank","title":"Slow down","status":429,"code":"rate"})"));
    kit.show("/settings/notifications");
    ASSERT_TRUE(kit.waitFor([&] { return model() && model()->state().hasData(); }));
    QQuickItem* product = kit.find("notifications.switch.product");
    kit.click(product);
    auto* error = kit.find("notifications.error");
    // The error item is there from the start but hidden, so the test waits for it to become
    // visible, not to exist.
    ASSERT_TRUE(kit.waitFor([&] { return error->isVisible(); }));
    EXPECT_EQ(error->property("text").toString(), QStringLiteral("Slow down"));
    kit.settle(30);
    EXPECT_TRUE(product->property("checked").toBool()) << "back to the saved value";
    kit.gallery("settings", "notifications", "refused");
}

}  // namespace
}  // namespace korvel
