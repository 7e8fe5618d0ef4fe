#include "features/auth/application/magic_link_session.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"

#include "auth_backend.h"

#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

// The texts and button labels the page shows, top to bottom.
QStringList visibleTexts(QQuickItem* item)
{
    QStringList texts;
    if (!item->isVisible())
        return texts;
    if (item->inherits("QQuickText") || item->inherits("QQuickAbstractButton")) {
        texts.append(item->property("text").toString());
        return texts;
    }
    for (QQuickItem* child : item->childItems())
        texts += visibleTexts(child);
    return texts;
}

class MagicLinkVerifyPageTest : public ::testing::Test, protected testing::SignInBackend {
protected:
    std::unique_ptr<QQuickItem> show(MagicLinkVerifyViewModel& viewModel)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Korvel/features/auth/presentation/MagicLinkVerifyPage.qml")));
        if (component.isError()) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        std::unique_ptr<QObject> created(component.createWithInitialProperties({{"viewModel", QVariant::fromValue(&viewModel)}}));
        EXPECT_TRUE(created) << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(created.release()));
    }

    QQmlEngine engine;
    testing::MemorySecureStore keychain;
    MagicLinkSession session{keychain, &client, {}, clock};
    QStringList visited;
    MagicLinkVerifyViewModel::Navigate navigate = [this](const QString& location) { visited.append(location); };
};

TEST_F(MagicLinkVerifyPageTest, FailureShowsItsTextsAndNoHomeNavigation)
{
    MagicLinkVerifyViewModel viewModel(QString(), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    EXPECT_EQ(visibleTexts(page.get()), (QStringList{MagicLinkVerifyViewModel::failedTitle(), MagicLinkVerifyViewModel::failedBody(),
                                                     MagicLinkVerifyViewModel::backToSignInLabel()}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(visited.isEmpty());
}

TEST_F(MagicLinkVerifyPageTest, SuccessGoesHomeOnceShown)
{
    testing::wait(session.signIn(MobileAuthBundle(MobileTokenPair("a", "r"), "u1", "e", std::nullopt)));
    MagicLinkVerifyViewModel viewModel(QStringLiteral("t"), session, client, navigate);
    const auto page = show(viewModel);
    ASSERT_TRUE(page);
    EXPECT_EQ(visibleTexts(page.get()), QStringList{MagicLinkVerifyViewModel::signedInText()});
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(visited, QStringList{"/home"});
}

}  // namespace
}  // namespace korvel
