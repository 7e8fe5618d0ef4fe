/*
 * Checks the install screen of an owned eSIM twice over: the view model by itself against a
 * scripted server, then the drawn page with clicks, keys and rendered pictures. In both, the reply
 * of the detail path is scripted before the screen opens, because opening starts the load, and the
 * assertions wait until that load has ended. Confirm is the turning point of the later steps: the
 * launcher opens nothing, and the screen must fall back to a sheet with the QR, the address or the
 * manual code. The launcher keeps the URLs it was given, which tells a refused attempt from one
 * that was never made.
 */
#include "api/service_client_providers.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/presentation/korvel_owned_esim_install_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/method_channel.h"
#include "platform/platform_providers.h"
#include "router/router.h"

#include "esim_screens.h"
#include "signed_in_app.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "kit/contrast.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// These 19 digits stand again in kDetailPath and inside the JSON bodies below. Change them
// together, or the model asks for a path that has no scripted reply.
const QString kIccid = QStringLiteral("8988247000001234567");
const std::string kDetailPath = "/api/me/esim/8988247000001234567";

// Stands in for a desktop that has no handler for the link: the attempt is recorded, then it
// fails.
class RefusingLauncher final : public UrlLauncher {
public:
    QCoro::Task<> launch(const QUrl& url) override
    {
        // Recorded before the throw, so a refused attempt still counts as one.
        opened.push_back(url);
        throw PlatformException(QStringLiteral("unsupported_scheme"), QStringLiteral("refused"));
        // Never reached, but it makes the function a coroutine. Without it the exception would
        // leave launch() itself instead of being kept in the task until that is awaited.
        co_return;
    }
    std::vector<QUrl> opened;
};

// Holds the real client, container and router around one model. Nobody is signed in at the start;
// a test that needs a session calls app.signIn() itself.
class EsimInstallViewModelTest : public ::testing::Test {
protected:
    // The model is tied to the page shown at this moment, so a test that cares about the page has
    // to navigate first and open afterwards.
    [[nodiscard]] std::unique_ptr<KorvelOwnedEsimInstallViewModel> open(const QString& iccid)
    {
        auto model = std::make_unique<KorvelOwnedEsimInstallViewModel>(container, router.shownPage(), iccid);
        return model;
    }

    // Sets the reply for the next load. A later call takes the place of the earlier one, which the
    // loops over several cases rely on.
    void answer(testing::ScriptedReply reply) { app.backend.server.on("GET", kDetailPath, std::move(reply)); }

    // Waits on the same provider that serves kIccid to the model, so its load has ended, well or
    // badly, when this returns.
    void settle()
    {
        // A failed load is an expected result in many of these tests. The error is dropped here
        // and judged afterwards by the notice the model shows.
        try {
            static_cast<void>(testing::wait(container.future(esimDetailProvider(kIccid))));
        } catch (...) {
        }
    }

    // Declared first because the client and the container are built from it, and members are
    // destroyed in reverse order, so it also outlives them.
    testing::SignedInApp app;
    std::shared_ptr<EsimClient> client = std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock);
    std::shared_ptr<RefusingLauncher> launcher = std::make_shared<RefusingLauncher>();
    // The two overrides are handed to the app's own list, so the model meets this client and the
    // refusing launcher.
    ProviderContainer container{app.overrides({
        esimClientProvider.overrideWithValue(client),
        urlLauncherProvider.overrideWithValue(launcher),
    })};
    // The redirect inputs are the same at each call and do not follow the app's session, so
    // signing in or out during a test does not move this router.
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
};

// Nobody is signed in here, yet the title is not "Sign in": the form of the number is judged
// before the session is looked at.
TEST_F(EsimInstallViewModelTest, AnUnknownIccidShowsNotFoundWithoutARequest)
{
    // Nine digits, then ten characters of which two are letters, then 25 digits: too short, not
    // numeric and too long.
    for (const char* iccid : {"123456789", "12345678ab", "1234567890123456789012345"}) {
        const auto model = open(QString::fromLatin1(iccid));
        // Read without settle(): no load is started for such a number, so the notice has to be
        // there at once.
        EXPECT_EQ(model->noticeTitle(), QStringLiteral("eSIM not found")) << iccid;
        EXPECT_FALSE(model->loading());
        EXPECT_FALSE(model->loaded());
    }
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(EsimInstallViewModelTest, FailedLoadsShowTheirNotice)
{
    // One row pairs a server reply with the notice it must lead to. 404 and 429 have wording of
    // their own, while 403 falls under the general connection notice.
    struct Case {
        testing::ScriptedReply reply;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {testing::ScriptedReply::json(404, R"({"status":404})"), "eSIM not found",
         "We could not find that eSIM in your account. Check the link and try again."},
        {testing::ScriptedReply::json(429, R"({"status":429})"), "Too many requests", "Please try again in a moment."},
        {testing::ScriptedReply::json(403, R"({"status":403})"), "Connection issue",
         "Couldn't reach Korvel. Go back and try again."},
        // Last: the refused refresh ends the session.
        {testing::ScriptedReply::json(401, R"({"status":401})"), "Sign in", "Sign in to install your eSIM."},
    };
    app.signIn();
    // Needed by the 401 row. The client answers a 401 with a refresh, and as that is refused too,
    // the user is asked to sign in.
    app.backend.server.on("POST", "/api/auth/refresh", testing::ScriptedReply::json(401, R"({"status":401})"));
    for (const Case& c : cases) {
        answer(c.reply);
        // A new model for each row. That it is loading straight away shows that the result of the
        // row before is not used again.
        const auto model = open(kIccid);
        EXPECT_TRUE(model->loading());
        settle();
        EXPECT_EQ(model->noticeTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(model->noticeMessage(), QString::fromUtf8(c.message));
    }
}

TEST_F(EsimInstallViewModelTest, SignedOutAsksToSignIn)
{
    // No reply is scripted, since none should be needed: without a session the load ends in the
    // sign-in notice before anything is sent.
    const auto model = open(kIccid);
    settle();
    EXPECT_EQ(model->noticeTitle(), QStringLiteral("Sign in"));
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(EsimInstallViewModelTest, NothingOfTheFirstAccountShowsAfterSignOutAnotherSignInOrAFailedRefresh)
{
    // Each row is a way for the loaded eSIM to stop belonging to what is shown, with the notice
    // that must take its place.
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* title;
        const char* message;
    } cases[] = {
        {"sign-out", [&] { testing::wait(app.session->signOut()); }, "Sign in", "Sign in to install your eSIM."},
        {"another account",
         [&] {
             // The 404 has to be in place before the sign-in, because the change of account itself
             // sets off the next load.
             answer(testing::ScriptedReply::json(404, R"({"status":404})"));
             app.signIn(QStringLiteral("u2"), QStringLiteral("a2"));
         },
         "eSIM not found", "We could not find that eSIM in your account. Check the link and try again."},
        {"refresh after removal",
         [&] {
             answer(testing::ScriptedReply::json(404, R"({"status":404})"));
             // Same account, same session: only the cached detail is thrown away, as when the eSIM
             // was removed on the server in the meantime.
             container.invalidate(esimDetailProvider(kIccid));
         },
         "eSIM not found", "We could not find that eSIM in your account. Check the link and try again."},
    };
    for (const auto& c : cases) {
        // Signs the first account in again, since the row before left the session signed out or
        // with u2.
        app.signIn();
        answer(testing::ScriptedReply::json(
            200, R"({"data":{"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","country":"jp"}})"));
        const auto model = open(kIccid);
        settle();
        // Guards the rest of the round: if nothing had loaded, the empty fields checked further
        // down would prove nothing.
        ASSERT_EQ(model->lpa(), QStringLiteral("LPA:1$smdp.example.com$CODE-1")) << c.change;
        c.apply();
        // After a change of account the old data must be gone before the new load ends. A refresh
        // for the same account is left out of this early check and is judged only once it has
        // settled.
        if (std::string_view(c.change) != "refresh after removal") {
            EXPECT_FALSE(model->loaded()) << c.change << ": the next account's load starts from nothing";
            EXPECT_TRUE(model->lpa().isEmpty()) << c.change;
        }
        settle();
        EXPECT_FALSE(model->loaded()) << c.change;
        EXPECT_FALSE(model->loading()) << c.change;
        EXPECT_TRUE(model->lpa().isEmpty()) << c.change;
        // The manual code is checked apart from the LPA, as it is a second field through which the
        // first account's data could still show.
        EXPECT_TRUE(model->manualCode().isEmpty()) << c.change;
        EXPECT_EQ(model->noticeTitle(), QString::fromUtf8(c.title)) << c.change;
        EXPECT_EQ(model->noticeMessage(), QString::fromUtf8(c.message)) << c.change;
    }
}

TEST_F(EsimInstallViewModelTest, ConfirmFallsBackToTheManualWaysWhenNothingOpens)
{
    app.signIn();
    // Two countries in lower case, so this reply also covers how the title and the flag are
    // chosen.
    answer(testing::ScriptedReply::json(
        200,
        R"({"data":{"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","countries":["fr","de"]}})"));
    const auto model = open(kIccid);
    settle();
    ASSERT_TRUE(model->loaded());
    // The first country decides: "fr" becomes "FR", and the title names France although "de" is in
    // the list too.
    EXPECT_EQ(model->countryCode(), QStringLiteral("FR"));
    EXPECT_EQ(model->title(), QStringLiteral("Install France eSIM"));
    // With more than one country the sheet shows the globe instead of the flag of the first.
    EXPECT_EQ(model->sheetFlag(), QString::fromUtf8("🌐"));
    EXPECT_EQ(model->sheetTitle(), QStringLiteral("Install eSIM"));
    EXPECT_EQ(model->lpa(), QStringLiteral("LPA:1$smdp.example.com$CODE-1"));

    // The spies are attached before confirm(), otherwise a signal sent during the call itself
    // would be missed.
    QSignalSpy notice(model.get(), &KorvelOwnedEsimInstallViewModel::installFallbackNotice);
    QSignalSpy sheet(model.get(), &KorvelOwnedEsimInstallViewModel::fallbackSheetRequested);
    model->confirm();
    // The signal may come during confirm() or later. The count is looked at first because wait()
    // sees only signals that arrive after it has started.
    ASSERT_TRUE(sheet.count() == 1 || sheet.wait(2000));
    // Counted once the sheet was asked for, so the notice cannot come after it: the user is told
    // of the failure no later than the sheet opens.
    EXPECT_EQ(notice.count(), 1);
    ASSERT_EQ(launcher->opened.size(), 1u);
    // QUrl turns the scheme into lower case, so the address starting with "LPA:" is compared as
    // "lpa".
    EXPECT_EQ(launcher->opened.front().scheme(), QStringLiteral("lpa"));
}

// The counterpart of the test before: the reply has an activation code but no lpa, so there is
// nothing to hand to the launcher.
TEST_F(EsimInstallViewModelTest, WithoutAnLpaLinkOnlyTheSheetShowsWithTheManualCode)
{
    app.signIn();
    answer(testing::ScriptedReply::json(
        200,
        R"({"data":{"iccid":"8988247000001234567","activationCode":"lpa:1$smdp.example.com$CODE-2","country":"jp"}})"));
    const auto model = open(kIccid);
    settle();
    EXPECT_EQ(model->countryCode(), QStringLiteral("JP"));
    // A single country gives its own flag, unlike the globe for the two countries above.
    EXPECT_EQ(model->sheetFlag(), QString::fromUtf8("🇯🇵"));
    // With no address the model gives a dash, so the row is not left blank.
    EXPECT_EQ(model->manualAddress(), QString::fromUtf8("—"));
    // The code with its lower-case prefix comes back whole. The page test further down sends an
    // upper-case prefix and finds CODE-2 alone.
    EXPECT_EQ(model->manualCode(), QStringLiteral("lpa:1$smdp.example.com$CODE-2"));
    QSignalSpy notice(model.get(), &KorvelOwnedEsimInstallViewModel::installFallbackNotice);
    QSignalSpy sheet(model.get(), &KorvelOwnedEsimInstallViewModel::fallbackSheetRequested);
    model->confirm();
    ASSERT_TRUE(sheet.count() == 1 || sheet.wait(2000));
    // The notice tells of a link that failed to open. Here no link was tried, so only the sheet is
    // asked for.
    EXPECT_EQ(notice.count(), 0);
    EXPECT_TRUE(launcher->opened.empty());
}

TEST_F(EsimInstallViewModelTest, BackClosesItsOwnPageAndNothingOnceItIsGone)
{
    // Puts a page below the install page, so that back() has somewhere to return to.
    router.go(QStringLiteral("/esim"));
    router.push(QStringLiteral("/esim/owned/8988247000001234567/install"));
    // Opened after the push, so that the page the model holds is the install page and not the list
    // below it.
    const auto model = open(kIccid);
    model->back();
    EXPECT_EQ(router.location(), QStringLiteral("/esim"));
    router.go(QStringLiteral("/home"));
    // The model outlives its page here. A back() that simply closed whatever is on top would move
    // the user away from /home.
    model->back();
    EXPECT_EQ(router.location(), QStringLiteral("/home")) << "a page already closed leaves the user where they are";
}

// The same screen, now drawn inside the whole kit and reached by its route.
class EsimInstallPageTest : public ::testing::Test {
protected:
    // Takes the JSON object of the eSIM alone and wraps it in "data". It returns before the load
    // has ended, so the tests wait for the title before they look at anything else.
    void show(const char* esim)
    {
        s.app.signIn();
        s.app.backend.server.on("GET", kDetailPath,
                                testing::ScriptedReply::json(200, std::string(R"({"data":)") + esim + "}"));
        s.kit.show(QStringLiteral("/esim/owned/") + kIccid + QStringLiteral("/install"));
    }

    testing::EsimScreens s;
};

TEST_F(EsimInstallPageTest, AnLpaLinkThatNothingOpensLeadsToTheQrSheet)
{
    show(R"({"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","country":"jp"})");
    // The country name comes from the reply, so this title can only appear once the eSIM has
    // loaded.
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    EXPECT_TRUE(s.kit.find("esimInstall.qr")->isVisible());
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "install", "qr");
    // The desktop size is for one gallery picture only. The phone size is put back before the tab
    // order is read.
    s.kit.resize(testing::kDesktopSize);
    s.kit.gallery("esim", "install", "qr-desktop");
    s.kit.resize(testing::kPhoneSize);
    EXPECT_TRUE(s.kit.tabOrder(4).contains(QStringLiteral("esimInstall.confirm")));
    // Set only now, after the page has loaded, so that the refusal meets the click on confirm and
    // nothing before it.
    s.launcher->refuse = true;
    s.kit.click(s.kit.find("esimInstall.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimInstall.fallback") != nullptr; }));
    EXPECT_EQ(s.launcher->opened.size(), 1u);
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "install", "fallback-qr");
    // The sheet takes the keyboard on the address, a field that holds it for a screen reader to
    // read; its copy is the next stop, then Close.
    QQuickItem* field = s.kit.find("esimInstall.sheetLpa.field");
    // The focus sits on an item inside the field and not on the field itself, hence the look at
    // its ancestors.
    ASSERT_TRUE(field && s.kit.focusedItem() && field->isAncestorOf(s.kit.focusedItem()));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(s.kit.focusedItem());
    ASSERT_TRUE(read && read->textInterface());
    // Reads the address through the accessibility interface, as a screen reader would, over its
    // whole length.
    EXPECT_EQ(read->textInterface()->text(0, read->textInterface()->characterCount()),
              QStringLiteral("LPA:1$smdp.example.com$CODE-1"));
    EXPECT_TRUE(read->state().readOnly);
    // Counted on from the address that now has the focus, so these are the next two stops and not
    // the first two of the page.
    EXPECT_EQ(s.kit.tabOrder(2), (QStringList{"esimInstall.sheetLpa.copy", "esimInstall.sheetClose"}));
    s.kit.press(Qt::Key_Escape);
}

// The copy action is a bare text action in the accent colour: the copy icon and a bold sans
// caption, legible on the card in both themes.
TEST_F(EsimInstallPageTest, TheCopyActionIsSetInTheAccentColour)
{
    show(R"({"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","country":"jp"})");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    const QQuickItem* icon = s.kit.find("copyButton.icon");
    const QQuickItem* caption = s.kit.find("copyButton.caption");
    ASSERT_TRUE(icon && caption);
    // The page is drawn in the light theme here. The dark one is covered by the contrast figures
    // at the end, which come from the tokens without drawing.
    const QColor accent = ui::KorvelTokens::light().accent();
    EXPECT_EQ(icon->property("name").toString(), QStringLiteral("copy"));
    EXPECT_EQ(icon->property("color").value<QColor>(), accent);
    EXPECT_EQ(caption->property("text").toString(), QStringLiteral("Copy"));
    EXPECT_EQ(caption->property("color").value<QColor>(), accent);
    const QFont font = caption->property("font").value<QFont>();
    // Built by the same text helper, so that the expected family and size follow a change of the
    // type scale.
    const QFont want = ui::KorvelText::sans(accent, 12, {.weight = 700}).font;
    EXPECT_EQ(font.family(), want.family());
    EXPECT_EQ(font.pointSizeF(), want.pointSizeF());
    EXPECT_EQ(font.weight(), QFont::Bold);
    // The brand accent on the card: enough for a control (3:1) in both themes.
    for (const ui::KorvelTokens* tokens : {&ui::KorvelTokens::light(), &ui::KorvelTokens::dark()})
        EXPECT_GE(testing::contrastRatio(tokens->accent(), tokens->surface()), 3.0) << tokens->isDark();
}

// Copying the LPA address is told once, by the snackbar it posts (which the app root says), not
// by the button too.
TEST_F(EsimInstallPageTest, CopyingTheLpaIsToldOnceByItsSnackbar)
{
    show(R"({"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","country":"jp"})");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    // The singleton belongs to the QML engine, so it is fetched from the page's own engine;
    // another engine would give a queue the page never posts to.
    auto* snackbar =
        qmlEngine(s.kit.page())->singletonInstance<ui::SnackbarQueue*>(qmlTypeId("Korvel", 1, 0, "SnackbarQueue"));
    ASSERT_TRUE(snackbar);
    // Empties the queue first, so that the message found after the click can only be the one the
    // click posted.
    while (snackbar->showing())
        snackbar->hideCurrent();
    // Taken after the queue is emptied and just before the click, so that only what the copy
    // causes can change the count.
    const int before = testing::timesSaid(s.kit.page());
    s.kit.click(s.kit.find("esimInstall.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("LPA:1$smdp.example.com$CODE-1"));
    EXPECT_EQ(snackbar->current(), l10n::tr().esimLive.install.lpaCopied());
    EXPECT_EQ(testing::timesSaid(s.kit.page()), before) << "the button says nothing of its own";
}

TEST_F(EsimInstallPageTest, WithoutAnLpaLinkTheSheetShowsTheManualCode)
{
    show(R"({"iccid":"8988247000001234567","activationCode":"LPA:1$smdp.example.com$CODE-2","countries":["fr","de"]})");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install France eSIM")); }));
    s.launcher->refuse = true;
    s.kit.click(s.kit.find("esimInstall.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimInstall.manual") != nullptr; }));
    // The sheet shows only the last part of "LPA:1$smdp.example.com$CODE-2", the part a user types
    // by hand.
    EXPECT_TRUE(s.kit.visibleTexts().contains(QStringLiteral("CODE-2")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "install", "fallback-manual");
    s.kit.press(Qt::Key_Escape);
}

TEST_F(EsimInstallPageTest, AQrSentAsAPictureShowsOnTheScreenAndInTheSheet)
{
    const std::string picture = testing::checkerPng({180, 180}).toBase64().toStdString();
    // The joined string is a temporary that lives until the call returns. That is long enough,
    // because show() copies the text into the reply.
    show((R"({"iccid":"8988247000001234567","country":"jp","qr":{"source":"base64","src":"data:image/png;base64,)"
          + picture + R"("}})")
             .c_str());
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    const QQuickItem* shown = s.kit.find("esimInstall.qrPicture");
    ASSERT_TRUE(shown && shown->isVisible());
    // The picture that was sent and the drawn QR code are separate items, and only one of them may
    // be visible.
    EXPECT_FALSE(s.kit.find("esimInstall.qr")->isVisible());
    s.kit.gallery("esim", "install", "qr-picture");
    s.launcher->refuse = true;
    s.kit.click(s.kit.find("esimInstall.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimInstall.fallback") != nullptr; }));
    EXPECT_TRUE(s.kit.find("esimInstall.sheetQrPicture")->isVisible());
    // A picture counts as a QR code, so the sheet does not go on to the manual code.
    EXPECT_FALSE(s.kit.find("esimInstall.manual")->isVisible());
    EXPECT_FALSE(s.kit.find("esimInstall.sheetLpa")->isVisible()) << "no LPA address to show";
    s.kit.gallery("esim", "install", "fallback-qr-picture");
    s.kit.press(Qt::Key_Escape);
}

TEST_F(EsimInstallPageTest, APictureThatCannotBeShownLeavesTheScreenWithoutAQrAndTheSheetSaysSo)
{
    // The reply names a QR source that gives no picture, and has neither an address nor an
    // activation code to use instead.
    show(R"({"iccid":"8988247000001234567","country":"jp","qr":{"source":"base64","src":"aGVsbG8="}})");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    // The screen itself just leaves the QR out; the message about it comes only in the sheet.
    EXPECT_FALSE(s.kit.find("esimInstall.qrPicture")->isVisible());
    s.launcher->refuse = true;
    s.kit.click(s.kit.find("esimInstall.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimInstall.fallback") != nullptr; }));
    EXPECT_TRUE(s.kit.find("esimInstall.qrUnavailable")->isVisible());
    EXPECT_TRUE(s.kit.visibleTexts().contains(QStringLiteral("QR unavailable")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    EXPECT_FALSE(s.kit.find("esimInstall.manual")->isVisible());
    s.kit.gallery("esim", "install", "fallback-qr-unavailable");
    // The note sits on the same white card in both themes, drawn in ink that reads on it.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Rendering also switches the theme of the kit, so the areas below are measured in the
        // theme of this picture.
        const QImage picture = s.kit.render(dark);
        // Maps the item's rectangle into the scene, where it can be used as pixel coordinates in
        // the picture, and rounds outwards to whole pixels.
        const auto areaOf = [](const char* name, const testing::PageKit& kit) {
            const QQuickItem* item = kit.find(QLatin1String(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        };
        const QRect card = areaOf("esimInstall.sheetQr", s.kit);
        // Sampled four pixels in from the corner, to read the fill of the card and not its edge.
        EXPECT_EQ(picture.pixelColor(card.topLeft() + QPoint(4, 4)), QColor(Qt::white));
        // The strongest contrast in the area is taken because smoothed glyph edges are paler than
        // the ink itself. Text must reach 4.5:1, the icon below only 3:1.
        EXPECT_GE(testing::strongestContrastIn(picture, areaOf("esimInstall.qrUnavailable.label", s.kit), Qt::white),
                  4.5);
        EXPECT_GE(testing::strongestContrastIn(picture, areaOf("esimInstall.qrUnavailable.icon", s.kit), Qt::white),
                  3.0);
    }
    // The loop ends in the dark theme; this render puts the light one back.
    static_cast<void>(s.kit.render(false));
    s.kit.press(Qt::Key_Escape);
}

TEST_F(EsimInstallPageTest, TheSheetShowsTheLpaAddressAboveItsQrCode)
{
    show(R"({"iccid":"8988247000001234567","lpa":"LPA:1$smdp.example.com$CODE-1","country":"jp"})");
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    s.launcher->refuse = true;
    s.kit.click(s.kit.find("esimInstall.confirm"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimInstall.fallback") != nullptr; }));
    // Set against the reply with only a picture, where this same row is hidden because there is no
    // address to show.
    EXPECT_TRUE(s.kit.find("esimInstall.sheetLpa")->isVisible());
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "install", "fallback-lpa-address");
    s.kit.press(Qt::Key_Escape);
}

}  // namespace
}  // namespace korvel
