/*
 * Assembles the running app from one provider container and then attaches it to a QML engine. The
 * constructor reads the router, language and theme and starts watching both kinds of session,
 * registering the device for push when one becomes signed in. createRootItem comes later: it puts
 * the shared services into the engine, builds the root page with this object as its `app`
 * property, and ties screen-reader support and control theming to the item it made.
 */
#include "app/korvel_app.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/push/application/push_providers.h"
#include "features/settings/application/locale_controller.h"
#include "korvel_material_theme.h"
#include "korvel_theme_controller.h"
#include "korvel_theme_provider.h"
#include "router/app_router.h"
#include "router/screen_factory.h"
#include "ui/korvel/primitives/accessible_events.h"
#include "ui/korvel/primitives/accessible_states.h"
#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel {

KorvelApp::KorvelApp(std::vector<Override> overrides, QObject* parent)
    : QObject(parent), m_container(std::move(overrides))
{
    m_router = m_container.read(appRouterProvider);
    m_screens = std::make_unique<ScreenFactory>(m_container, *m_router);
    // Its first read applies the stored language choice in place of the device's.
    m_locale = m_container.read(korvelLocaleProvider);
    m_theme = m_container.read(ui::korvelThemeControllerProvider);
    // Must come after the language controller is read: the listeners fire at once, and with a
    // session already signed in they reach registerForPush, which dereferences m_locale.
    listenForSignIns();
}

void KorvelApp::listenForSignIns()
{
    // Remembers the last value between calls, so only a change from signed out to signed in
    // registers. Starting at false makes a session that is already signed in at launch count as
    // one: the values true, true, false, true register on the first and the last.
    auto magicLinkSignedIn = std::make_shared<bool>(false);
    m_magicLinkSignIns =
        m_container.listen(magicLinkSignedInProvider,
                           [this, magicLinkSignedIn](const bool& signedIn) {
                               const bool cameIn = signedIn && !*magicLinkSignedIn;
                               *magicLinkSignedIn = signedIn;
                               if (!cameIn)
                                   return;
                               // Without a bundle there is no user id to register.
                               if (const auto bundle = m_container.read(magicLinkSessionInstanceProvider)->bundle())
                                   registerForPush(bundle->userId());
                           },
                           {.fireImmediately = true});

    // A separate flag, so each kind of session is tracked by itself and signing in to one does not
    // hide a sign-in to the other.
    auto olderSignedIn = std::make_shared<bool>(false);
    m_olderSessionSignIns =
        m_container.listen(authControllerProvider,
                           [this, olderSignedIn](const std::shared_ptr<AuthController>& controller) {
                               const auto& state = controller->state();
                               // Both tests are needed: the state may hold no value yet, and a
                               // value it holds may be an empty optional, which means nobody is
                               // signed in.
                               const bool signedIn = state.hasValue() && state.value().has_value();
                               const bool cameIn = signedIn && !*olderSignedIn;
                               *olderSignedIn = signedIn;
                               if (cameIn)
                                   registerForPush(state.value()->user.id);
                           },
                           {.fireImmediately = true});
}

void KorvelApp::registerForPush(const QString& userId)
{
    // The language tag goes along once the language choice has loaded.
    std::optional<QString> locale;
    // Until then the locale stays empty and the registration goes out without it.
    if (m_locale->state().hasValue())
        locale = l10n::AppLocaleUtils::languageTag(m_locale->state().value().locale);
    detach(m_container.read(pushRegistrarProvider)->registerDevice(userId, locale));
}

KorvelApp::~KorvelApp() = default;

QUrl KorvelApp::rootPageUrl()
{
    return QUrl(QStringLiteral("qrc:/Korvel/app/KorvelApp.qml"));
}

QQuickItem* KorvelApp::createRootItem(QQmlEngine& engine)
{
    // The controller, snackbar queue and announcer go into the engine before the root is created,
    // so its items can find them while they are being built.
    auto* theme = ui::KorvelThemeProvider::of(engine);
    theme->setController(m_theme.get());
    ui::SnackbarQueue::install(engine, *m_container.read(snackbarQueueProvider));
    ui::Announcer::install(engine, *m_container.read(announcerProvider));
    QQmlComponent component(&engine, rootPageUrl());
    // Before the root's items are made: a screen reader that is on already meets them as they are.
    ui::exposeItemStates();
    ui::relayAccessibleEvents();
    // Passing `app` as an initial property sets it before the page's bindings first run. The cast
    // also gives null when the page's root object is not a QQuickItem.
    auto* root = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject*>(this)}}));
    if (!root) {
        qCritical("korvel: the app root did not load: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    // Screen readers read the window the root is shown in, from the start or from when one starts.
    connect(root, &QQuickItem::windowChanged, root, [](QQuickWindow* window) {
        // The signal also comes with a null window when the item leaves one.
        if (window)
            ui::followScreenReaders(*window);
    });
    // The stock controls below the root follow the resolved set.
    auto* transition = new ui::MaterialThemeTransition(*root, ui::korvelMaterialTheme(theme->tokens()));
    // With the transition as context object, the connection ends when the transition is deleted,
    // so the captured pointer is not used after that.
    connect(theme, &ui::KorvelThemeProvider::tokensChanged, transition,
            [transition, theme] { transition->show(ui::korvelMaterialTheme(theme->tokens())); });
    return root;
}

}  // namespace korvel
