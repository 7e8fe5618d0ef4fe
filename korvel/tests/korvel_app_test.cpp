/*
 * Starts the whole app object with in-memory stores and checks how its parts are joined: routing,
 * the root QML item, pages kept per tab, view models, push registration and the theme. The auth
 * client points at a local address where no answer is expected, so the cases run as a guest unless
 * they sign in through the session object. Most visual cases first let the splash hand over to
 * "/home", then create the root item from a QML engine. That engine and the HTTP client are
 * declared before the objects that use them and so outlive them.
 */
#include "api/shared_providers.h"
#include "app/korvel_app.h"
#include "auth_client.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "features/push/application/push_providers.h"
#include "features/push/data/push_token_source.h"
#include "gen/locale_settings.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/app/qml_warning_check.h"
#include "kit/app/render_item.h"
#include "kit/app/virtual_frames.h"
#include "kit/wait.h"
#include "network_http_client.h"
#include "push_client.h"
#include "router/page_host.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

namespace korvel {
namespace {

// Any QML warning or error logged while a case runs fails it, as in the page and journey tests.
class KorvelAppTest : public ::testing::Test {
private:
    // Lives as long as the fixture, so it is in place before the test body starts and is destroyed
    // after the body's own objects are gone.
    testing::QmlWarningCheck m_qmlWarnings;
};

TEST_F(KorvelAppTest, AGuestStartsOnTheHomeTabOfTheShell)
{
    auto prefs = std::make_shared<testing::MemoryPreferencesStore>();
    auto keychain = std::make_shared<testing::MemorySecureStore>();
    NetworkHttpClient http;
    KorvelApp app(
        {sharedPreferencesProvider.overrideWithValue(prefs), secureStoreProvider.overrideWithValue(keychain),
         authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http))});

    // The older device session restores in the background; then the splash gives way to "/home".
    for (int turn = 0; turn < 200 && app.router().location() == QLatin1String("/"); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(app.router().location(), "/home");
    EXPECT_TRUE(app.router().shellVisible());

    QQmlEngine engine;
    // Lets the engine find the app's QML modules, which are compiled into the resources; it has to
    // be set before the root item is created.
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> root(app.createRootItem(engine));
    ASSERT_TRUE(root);
    const QImage image = testing::renderItem(*root, QSize(430, 900), 3);
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(testing::galleryPath(QStringLiteral("app-home.png"))));
    // Scans one row 60 pixels above the bottom of the 900-pixel image. The pixel at the left edge
    // serves as the background colour, and each one that differs counts as drawn.
    int inked = 0;
    for (int x = 0; x < image.width(); ++x)
        inked += image.pixel(x, 840) != image.pixel(0, 840) ? 1 : 0;
    EXPECT_GT(inked, 20) << "the tab bar's icons and labels are drawn near the bottom";
}

// A guest's app over a back end that answers nothing, once the older device session has restored
// and the splash has given way to the first page.
std::unique_ptr<KorvelApp> guestAtHome(NetworkHttpClient& http)
{
    // The client is passed in by the caller, who keeps it alive for as long as the returned app.
    // If the splash is still up after 200 turns the app is returned anyway, so callers that depend
    // on "/home" assert the location.
    auto app = std::make_unique<KorvelApp>(std::vector<Override>{
        sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<testing::MemorySecureStore>()),
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http))});
    for (int turn = 0; turn < 200 && app->router().location() == QLatin1String("/"); ++turn)
        QCoreApplication::processEvents();
    return app;
}

// The pages the root page shows, by the branch of their host (-1 for the pages outside the shell).
std::map<int, QObject*> shownPages(QQuickItem& item)
{
    // Walks the item tree depth first. Hosts without a page are left out, so a missing key means
    // that the branch shows nothing. merge keeps an entry that is already there, so a host nested
    // deeper does not replace one found earlier for the same branch.
    std::map<int, QObject*> pages;
    for (QQuickItem* child : item.childItems()) {
        if (auto* host = qobject_cast<PageHost*>(child); host && host->page())
            pages[host->branch()] = host->page();
        pages.merge(shownPages(*child));
    }
    return pages;
}

TEST_F(KorvelAppTest, ATabsPageLivesOnWhileOtherTabsAreShown)
{
    NetworkHttpClient http;
    const auto app = guestAtHome(http);
    ASSERT_EQ(app->router().location(), "/home");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> root(app->createRootItem(engine));
    ASSERT_TRUE(root);
    const int home = app->router().currentBranch();
    // Indexing the returned map gives null for a branch without a page, which the assertion below
    // catches.
    QObject* homePage = shownPages(*root)[home];
    ASSERT_TRUE(homePage);

    // Picks a neighbour among branches 0 to 3; from branch 3 it wraps round to 0.
    const int other = (home + 1) % 4;
    app->router().goBranch(other);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownPages(*root)[other]);
    // Compares object addresses: a page destroyed and built again would look the same but fail
    // here.
    EXPECT_EQ(shownPages(*root)[home], homePage) << "the hidden tab keeps its page";
    app->router().goBranch(home);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPages(*root)[home], homePage) << "coming back shows the same page, not a new one";
}

// The eSIM tab's one-time notice comes due while its page is in no window: it waits, and opens
// once the page shows in one, rather than being counted as told with nowhere to open.
TEST_F(KorvelAppTest, ANoticeDueWhileItsPageIsInNoWindowOpensOnceThePageIsShownInOne)
{
    NetworkHttpClient http;
    const auto app = guestAtHome(http);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::unique_ptr<QQuickItem> root(app->createRootItem(engine));
    ASSERT_TRUE(root);
    app->router().go(QStringLiteral("/esim"));
    QObject* page = nullptr;
    // Looks the page up again on each poll, because it may not exist yet just after the route
    // changes. It also stores the page for the checks that follow, so the wait must succeed before
    // page is used.
    const auto noticeDue = [&] {
        page = shownPages(*root)[app->router().currentBranch()];
        return page && page->property("viewModel").value<QObject*>()->property("noticeDue").toBool();
    };
    ASSERT_TRUE(QTest::qWaitFor(noticeDue));
    EXPECT_EQ(page->findChild<QObject*>(QStringLiteral("esim.unsupportedNotice")), nullptr)
        << "no dialog while there is no window to open it in";

    QQuickWindow window;
    window.resize(430, 900);
    // This sets only the visual parent; the unique_ptr still owns the root item. The item takes no
    // size from the window by itself, hence the next line.
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    QObject* notice = nullptr;
    // The notice is searched for on each poll, since it does not exist until the page is in a
    // window. The window is never shown here: being in one is enough.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        notice = page->findChild<QObject*>(QStringLiteral("esim.unsupportedNotice"));
        return notice && notice->property("visible").toBool();
    })) << "the notice opens once the page is in a window";
    ASSERT_TRUE(notice);
    QMetaObject::invokeMethod(notice, "close");
    // Asks the view model again, so this shows that closing the dialog reached it and not just
    // that the dialog went away.
    EXPECT_FALSE(noticeDue()) << "told once the user has closed it";
}

// The window's overlay (where sheets and dialogs open), or null while none is made.
QQuickItem* overlayOf(QQuickWindow& window)
{
    // Kept in a variable so that begin and end belong to the same list; childItems returns a new
    // one per call.
    const auto items = window.contentItem()->childItems();
    // Compares by class name, because QQuickOverlay is not part of Qt's public C++ headers.
    const auto found = std::find_if(items.begin(), items.end(),
                                    [](const QQuickItem* item) { return item->inherits("QQuickOverlay"); });
    return found == items.end() ? nullptr : *found;
}

// Whether an item named `name` is anywhere under `item`, shown or not.
bool holds(const QQuickItem& item, const QString& name)
{
    // Checks the children and then their children, but not the given item itself. Visibility plays
    // no part, so a false result means that the item was never made, not that it is hidden.
    const auto children = item.childItems();
    return std::any_of(children.begin(), children.end(),
                       [&name](const QQuickItem* child) { return child->objectName() == name || holds(*child, name); });
}

// The first frame makes only what it shows: neither the home's developer panels nor the overlay,
// which is made right after it and then takes the layout's direction.
TEST_F(KorvelAppTest, TheFirstFrameLeavesOutWhatItDoesNotShow)
{
    NetworkHttpClient http;
    const auto app = guestAtHome(http);
    ASSERT_EQ(app->router().location(), "/home");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(430, 900);
    std::unique_ptr<QQuickItem> root(app->createRootItem(engine));
    ASSERT_TRUE(root);
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    // Three states: empty while no frame has been drawn, then false or true for whether the
    // overlay existed at that frame. This keeps "no frame" apart from "no overlay".
    std::optional<bool> overlayAtFirstFrame;
    // Single-shot, so later frames, by which time the overlay exists, cannot overwrite the answer.
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window, [&] { overlayAtFirstFrame = overlayOf(window) != nullptr; },
        Qt::SingleShotConnection);
    window.show();
    // Runs on until a frame has been seen and the overlay exists as well, since the overlay is
    // expected only after that frame.
    for (int turn = 0; turn < 200 && !(overlayAtFirstFrame && overlayOf(window)); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(overlayAtFirstFrame.has_value()) << "no frame was drawn";
    EXPECT_FALSE(*overlayAtFirstFrame);
    EXPECT_TRUE(holds(*root, QStringLiteral("vpnHome.toggle")));
    // The toggle above shows that the home page was really built, so the absence of this item is
    // not just an empty tree.
    EXPECT_FALSE(holds(*root, QStringLiteral("liveDiag.state")));
    QQuickItem* overlay = overlayOf(window);
    ASSERT_TRUE(overlay) << "the overlay is made after the first frame";

    // Read as a binding of the overlay's would read it, in the root page's imports.
    QQmlExpression mirrored(qmlContext(root.get()), overlay, QStringLiteral("LayoutMirroring.enabled"));
    EXPECT_FALSE(mirrored.evaluate().toBool());
    auto& locales = l10n::LocaleSettings::instance();
    // The locale settings are shared by the whole process, so the old locale is kept and put back
    // for the cases that follow.
    const l10n::AppLocale before = locales.currentLocale().value_or(l10n::AppLocale::en);
    // Arabic is written right to left, so mirroring must switch on without the overlay being made
    // again.
    testing::wait(locales.setLocale(l10n::AppLocale::arSa));
    EXPECT_TRUE(mirrored.evaluate().toBool());
    testing::wait(locales.setLocale(before));
    EXPECT_FALSE(mirrored.evaluate().toBool());
    // A failed evaluation gives an invalid value that also converts to false, so the two false
    // checks could pass by mistake without this one.
    EXPECT_FALSE(mirrored.hasError()) << mirrored.error().toString().toStdString();
}

TEST_F(KorvelAppTest, TheVerificationRouteGetsItsViewModelWithTheLinksToken)
{
    NetworkHttpClient http;
    KorvelApp app(
        {sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
         secureStoreProvider.overrideWithValue(std::make_shared<testing::MemorySecureStore>()),
         authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http))});
    EXPECT_EQ(ScreenRecords::pageUrl("MagicLinkVerify").path(),
              "/Korvel/features/auth/presentation/MagicLinkVerifyPage.qml");
    // The token holds an ampersand to show that it arrives whole and is not split or escaped like
    // a query string.
    std::unique_ptr<QObject> viewModel(app.screens()->createViewModel({{}, "MagicLinkVerify", {{"token", "a&b"}}}));
    auto* verify = qobject_cast<MagicLinkVerifyViewModel*>(viewModel.get());
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->token(), "a&b");
    // A screen without a record (as a route's is until it is built) gets the placeholder.
    EXPECT_EQ(app.screens()->createViewModel({{}, "NotBuiltYet", {}}), nullptr);
    EXPECT_EQ(ScreenRecords::pageUrl("NotBuiltYet").path(), "/Korvel/router/PlaceholderPage.qml");
}

// Counts the token requests that each push registration starts with; answers none.
class CountingTokenSource final : public PushTokenSource {
public:
    QCoro::Task<std::optional<QString>> tokenFor(QString id, PushPlatform) const override
    {
        // Recorded before the empty answer, so the list holds one user id per registration
        // attempt, in order, even though none of them gets a token.
        asked.append(id);
        co_return std::nullopt;
    }
    // Mutable because tokenFor is const in the interface yet has to record its calls.
    mutable QStringList asked;
};

TEST_F(KorvelAppTest, EachMagicLinkSignInRegistersForPushOnce)
{
    NetworkHttpClient http;
    auto tokens = std::make_shared<CountingTokenSource>();
    KorvelApp app(
        {sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
         secureStoreProvider.overrideWithValue(std::make_shared<testing::MemorySecureStore>()),
         authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http)),
         pushTokenSourceProvider.overrideWithValue(tokens),
         pushClientProvider.overrideWithValue(std::make_shared<PushClient>(QUrl("http://127.0.0.1:9/api"), http))});
    auto session = app.container().read(magicLinkSessionInstanceProvider);
    const MobileAuthBundle bundle(MobileTokenPair("a", "r"), "u1", "u1@example.com", std::nullopt);

    testing::wait(session->signIn(bundle));
    testing::wait(session->signIn(bundle));  // a token refresh: still signed in
    // Checked with no further waiting, so the token has to be asked for by the time signIn
    // completes. The second signIn for a user who is already signed in adds nothing.
    EXPECT_EQ(tokens->asked, QStringList{"u1"});

    // Signing out ends the session, so the next signIn counts as a new one and registers the same
    // user again.
    testing::wait(session->signOut());
    testing::wait(session->signIn(bundle));
    EXPECT_EQ(tokens->asked, (QStringList{"u1", "u1"}));
}

TEST_F(KorvelAppTest, StockControlsFollowTheResolvedSetBlendingOver200Ms)
{
    // The stored mode fixes the starting set to light, so the first colours do not depend on the
    // system's setting.
    auto prefs =
        std::make_shared<testing::MemoryPreferencesStore>(QVariantMap{{"korvel.theme.mode", QStringLiteral("light")}});
    NetworkHttpClient http;
    KorvelApp app(
        {sharedPreferencesProvider.overrideWithValue(prefs),
         secureStoreProvider.overrideWithValue(std::make_shared<testing::MemorySecureStore>()),
         authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http))});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Created before the root item so that the theme's blend moves with the steps below and not
    // with real time.
    testing::VirtualFrames frames;
    std::unique_ptr<QQuickItem> root(app.createRootItem(engine));
    ASSERT_TRUE(root);
    QQmlComponent component(&engine);
    component.setData("import QtQuick.Controls.Basic\nButton { text: \"Go\" }", QUrl());
    std::unique_ptr<QObject> button(component.create());
    ASSERT_TRUE(button) << component.errorString().toStdString();
    // Until it has this parent the button stands outside the app's item tree, where the app's
    // colours would not reach it.
    qobject_cast<QQuickItem*>(button.get())->setParentItem(root.get());

    const auto colour = [&](const char* role) {
        // Read through properties, as the test has no C++ type for the palette. Without a palette
        // the result is 0, fully transparent black.
        const QObject* palette = button->property("palette").value<QObject*>();
        return palette ? palette->property(role).value<QColor>().rgba() : QRgb(0);
    };
    const QRgb light = ui::KorvelTokens::light().background().rgba();
    const QRgb dark = ui::KorvelTokens::dark().background().rgba();
    EXPECT_EQ(colour("window"), light) << "the first set applies at once";
    EXPECT_EQ(colour("button"), ui::kAccent);
    EXPECT_EQ(colour("buttonText"), QColor(Qt::white).rgba());

    // The cases run in a chain: the first starts from the light set applied above, and the second
    // starts from the dark set where the first ended.
    const struct {
        ui::KorvelMode mode;
        QRgb from;
        QRgb to;
    } cases[] = {{ui::KorvelMode::dark, light, dark}, {ui::KorvelMode::light, dark, light}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        testing::wait(ui::KorvelThemeProvider::of(engine)->controller()->setMode(c.mode));
        frames.step();  // the frame on which the blend starts
        frames.step(100);
        const QRgb halfway = colour("window");
        EXPECT_NE(halfway, c.from);
        EXPECT_NE(halfway, c.to);
        // Strict comparisons on the red channel: halfway must lie between the two sets, which a
        // jump to either end would fail.
        EXPECT_GT(qRed(halfway), std::min(qRed(c.from), qRed(c.to)));
        EXPECT_LT(qRed(halfway), std::max(qRed(c.from), qRed(c.to)));
        // 100 + 120 = 220 ms, just past the 200 ms blend, so the final colour must be exact.
        frames.step(120);
        EXPECT_EQ(colour("window"), c.to);
        EXPECT_EQ(colour("button"), ui::kAccent);
    }
}

}  // namespace
}  // namespace korvel
