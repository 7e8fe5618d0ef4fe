#include "app/korvel_app.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "features/settings/application/locale_controller.h"
#include "korvel_theme_controller.h"
#include "korvel_theme_provider.h"
#include "router/app_router.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace korvel {

KorvelApp::KorvelApp(std::vector<Override> overrides, QObject* parent)
    : QObject(parent), m_container(std::move(overrides))
{
    m_router = m_container.read(appRouterProvider);
    // Its first read applies the stored language choice in place of the device's.
    m_locale = m_container.read(korvelLocaleProvider);
    m_theme = std::make_unique<ui::KorvelThemeController>(*m_container.read(sharedPreferencesProvider));
}

KorvelApp::~KorvelApp() = default;

QObject* KorvelApp::routerObject() const
{
    return m_router.get();
}

QObject* KorvelApp::createViewModel(const QString& screen, const QVariantMap& arguments)
{
    QObject* viewModel = nullptr;
    if (screen == QLatin1String("MagicLinkVerifyScreen")) {
        auto router = m_router;
        viewModel = new MagicLinkVerifyViewModel(arguments.value(QStringLiteral("token")).toString(),
                                                 *m_container.read(magicLinkSessionInstanceProvider),
                                                 *m_container.read(magicLinkClientProvider),
                                                 [router](const QString& location) { router->go(location); });
    }
    if (viewModel)
        QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::JavaScriptOwnership);
    return viewModel;
}

QQuickItem* KorvelApp::createRootItem(QQmlEngine& engine)
{
    ui::KorvelThemeProvider::of(engine)->setController(m_theme.get());
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Korvel/app/KorvelApp.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject*>(this)}}));
    if (!root)
        qCritical("korvel: the app root did not load: %s", qPrintable(component.errorString()));
    return root;
}

}  // namespace korvel
