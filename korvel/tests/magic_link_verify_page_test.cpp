/*
 * Builds the real verify page from its QML resource around a real view model and checks what a
 * user would see: texts, icons, colours and the navigation that follows. The fixture supplies the
 * engine, an in-memory key store, a session and a navigate callback that only records locations.
 * Token and session choose the stage: an empty token fails, a signed-in session succeeds, and a
 * token without a session stays pending. Each test makes its view model before the page, because
 * the page works with a pointer to it and has to be destroyed first.
 */
#include "features/auth/application/magic_link_session.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/korvel_tokens.h"

#include "auth_backend.h"

#include "kit/app/memory_secure_store.h"
#include "kit/app/render_item.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// The visible items of the page that inherit `className`, top to bottom.
QList<QQuickItem*> visibleItems(QQuickItem* item, const char* className)
{
    QList<QQuickItem*> found;
    // A hidden item ends the walk for its whole subtree; Qt reports the children of a hidden item
    // as invisible too, so nothing on screen is missed.
    if (!item->isVisible())
        return found;
    if (item->inherits(className))
        found.append(item);
    // The order is that of the item tree, parent before children and siblings as childItems lists
    // them. No y position is measured, so the exact list comparisons below depend on the page
    // declaring its items from top to bottom.
    for (QQuickItem* child : item->childItems())
        found += visibleItems(child, className);
    return found;
}

// The texts the page shows, button captions included, top to bottom.
QStringList visibleTexts(QQuickItem* page)
{
    QStringList texts;
    for (QQuickItem* text : visibleItems(page, "QQuickText"))
        texts.append(text->property("text").toString());
    return texts;
}

QStringList visibleIcons(QQuickItem* page)
{
    QStringList names;
    // The meta-object carries the fully qualified class name, so the namespaces are part of the
    // string to match.
    for (QQuickItem* icon : visibleItems(page, "korvel::ui::KorvelIcon"))
        names.append(icon->property("name").toString());
    return names;
}

class MagicLinkVerifyPageTest : public ::testing::Test, protected testing::SignInBackend {
protected:
    // Returns null after recording a failure when the page can't be loaded, so callers assert on
    // the result before using it. The caller owns the page.
    std::unique_ptr<QQuickItem> show(MagicLinkVerifyViewModel& viewModel)
    {
        // The import path must be set before the component is loaded, or the modules the page
        // imports from the resources would not be found there.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine,
                                QUrl(QStringLiteral("qrc:/Korvel/features/auth/presentation/MagicLinkVerifyPage.qml")));
        if (component.isError()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        // The view model is passed in at creation rather than set afterwards, so the page's
        // completion handlers already find it.
        std::unique_ptr<QObject> created(
            component.createWithInitialProperties({{"viewModel", QVariant::fromValue(&viewModel)}}));
        EXPECT_TRUE(created) << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(created.release()));
    }

    // As a fixture member the engine outlives the page, which is a local of each test body.
    QQmlEngine engine;
    testing::MemorySecureStore keychain;
    MagicLinkSession session{keychain, &client, {}, clock};
    QStringList visited;
    MagicLinkVerifyViewModel::Navigate navigate = [this](const QString& location) { visited.append(location); };
};

TEST_F(MagicLinkVerifyPageTest, FailureShowsItsCatalogueTextsAndNoHomeNavigation)
{
    MagicLinkVerifyViewModel viewModel(QString(), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    const auto& texts = l10n::tr().auth.verify;
    EXPECT_EQ(visibleTexts(page.get()), (QStringList{texts.failedTitle(), texts.failedBody(), texts.backToSignIn()}));
    // The comparison above only proves that page and catalogue agree; this literal also pins the
    // wording.
    EXPECT_EQ(texts.backToSignIn(), QStringLiteral("Back to sign-in"));
    EXPECT_EQ(visibleIcons(page.get()), QStringList{"x"});
    // Lets deferred work of the shown page run first, otherwise an unwanted navigation could still
    // be waiting in the queue when the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(visited.isEmpty());
}

TEST_F(MagicLinkVerifyPageTest, SuccessShowsTheCheckAndGoesHomeOnceShown)
{
    // Signing in comes before the view model is built, which therefore starts out in the success
    // stage.
    testing::wait(session.signIn(MobileAuthBundle(MobileTokenPair("a", "r"), "u1", "e", std::nullopt)));
    MagicLinkVerifyViewModel viewModel(QStringLiteral("t"), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    EXPECT_EQ(visibleTexts(page.get()), QStringList{l10n::tr().auth.verify.signedIn()});
    EXPECT_EQ(visibleIcons(page.get()), QStringList{"check"});
    // Gives the navigation a few turns of the event loop to arrive. The comparison with a list of
    // exactly one entry also catches a second navigation during those turns.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(visited, QStringList{"/home"});
}

TEST_F(MagicLinkVerifyPageTest, PendingShowsTheSigningInText)
{
    // No reply is scripted and the test runs no event loop of its own, so the exchange has no
    // chance to finish before the checks.
    MagicLinkVerifyViewModel viewModel(QStringLiteral("t"), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    EXPECT_EQ(viewModel.stage(), MagicLinkVerifyViewModel::Stage::Pending);
    EXPECT_EQ(visibleTexts(page.get()), QStringList{l10n::tr().auth.verify.signingIn()});
    EXPECT_TRUE(visibleIcons(page.get()).isEmpty());
}

TEST_F(MagicLinkVerifyPageTest, TheDarkSetDrawsInkOnTheSurface)
{
    MagicLinkVerifyViewModel viewModel(QString(), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    const ui::KorvelTokens& dark = ui::KorvelTokens::dark();
    // The tokens are switched after the page exists, so its colours have to follow the change and
    // not just the set they were created with.
    ui::KorvelTheme::attachedTo(page.get())->setTokens(dark);
    const QImage frame = testing::renderItem(*page, QSize(360, 640));
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame.save(testing::galleryPath(QStringLiteral("sign-in-link-failed-dark.png"))));
    // The two samples lie 4 pixels in from opposite corners of the 360 by 640 frame (359 - 355 =
    // 4, 639 - 635 = 4), which shows that the surface reaches across the whole page.
    EXPECT_EQ(frame.pixelColor(4, 4).rgb(), dark.surface().rgb());
    EXPECT_EQ(frame.pixelColor(355, 635).rgb(), dark.surface().rgb());
    const QList<QQuickItem*> texts = visibleItems(page.get(), "QQuickText");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first()->property("color").value<QColor>(), dark.ink());
}

}  // namespace
}  // namespace korvel
