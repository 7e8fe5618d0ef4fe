/*
 * Feeds the settings hub with texts and switches, and passes its actions on to the VPN engine,
 * session, locale, theme and router. Little is stored here: getters read the providers and the
 * shared objects anew, and whatever changes in them is funnelled into the single signal changed.
 * Work that has to wait runs in the free coroutines at the top, which take what they need as
 * arguments instead of using the view model, since the screen may close before they finish.
 */
#include "features/settings/presentation/korvel_settings_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/locale_controller.h"
#include "features/settings/application/profile_providers.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/vpn/application/v2ray_engine.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/data/vpn_repository.h"
#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"
#include "vpn_settings_checks.h"

#include <QDebug>
#include <QLocale>

namespace korvel {
namespace {

const ScreenRegistration kSettingsScreen{{
    .id = QStringLiteral("KorvelSettings"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelSettingsViewModel(context.container, context.router, context.page);
    },
}};

// Doubles as the "not known yet" marker: profileName() compares the e-mail with it.
QString ellipsis()
{
    return QStringLiteral("…");
}

QCoro::Task<> resetVpnData(ProviderContainer& container, std::shared_ptr<V2rayEngine> engine)
{
    try {
        auto disconnecting = engine->disconnect(QString::fromLatin1(KorvelSettingsViewModel::kResetReason));
        co_await std::move(disconnecting);
    } catch (...) {
        // A failed disconnect is logged and the reset goes on, so the stored data is cleared in
        // either case.
        qDebug().noquote() << "[settings] reset VPN disconnect failed: " + errorLogText(std::current_exception());
    }
    // The three picks are emptied before the invalidations, so whatever is computed again
    // afterwards finds no old pick.
    activeServiceProvider.set(container, std::nullopt);
    activeDevServerProvider.set(container, std::nullopt);
    activeSublinkServerProvider.set(container, std::nullopt);
    container.invalidate(myServicesProvider);
    container.invalidate(myVpnSubscriptionsProvider);
    container.invalidate(sublinkServersProvider);
    container.invalidate(vpnServersProvider);
    container.invalidate(vpnConfigProvider);
}

// The shared pointers are held by the coroutine frame and keep both objects alive across the
// awaits, even if the screen is gone. The older controller is asked to log out only if its state
// has loaded and holds a value.
QCoro::Task<> signOutBoth(std::shared_ptr<MagicLinkSession> session, std::shared_ptr<AuthController> older)
{
    auto signingOut = session->signOut();
    co_await std::move(signingOut);
    if (older->state().hasValue() && older->state().value().has_value()) {
        auto loggingOut = older->logout();
        co_await std::move(loggingOut);
    }
}

QCoro::Task<> toggleDevMode(ProviderContainer& container, std::shared_ptr<PreferencesStore> prefs,
                            std::shared_ptr<ui::SnackbarQueue> snackbar, QPointer<QObject> footer)
{
    // Taken before the await, so that afterwards it can tell whether the container's life ended
    // meanwhile; in that case the container must not be touched.
    const Lifespan::Watch run = container.watch();
    auto toggling = KorvelDevConfig::toggle(*prefs);
    const bool on = co_await std::move(toggling);
    if (run.ended())
        co_return;
    devModeProvider.set(container, on);
    // The mode is set whether or not the screen is still open; only the message depends on it.
    // QPointer turns null when the view model is destroyed.
    if (footer)
        snackbar->show(on ? QStringLiteral("Developer mode ON") : QStringLiteral("Developer mode OFF"), 2000);
}

}  // namespace

KorvelSettingsViewModel::KorvelSettingsViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                                 QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider)), m_engine(container.read(v2rayEngineProvider)),
      m_session(container.read(magicLinkSessionProvider)), m_locale(container.read(korvelLocaleProvider))
{
    // The new value is ignored, as the getters read the providers again.
    const auto notify = [this](const auto&) { emit changed(); };
    m_subscriptions.push_back(container.listen(profileProvider, notify));
    m_subscriptions.push_back(container.listen(currentDeviceLabelProvider, notify));
    m_subscriptions.push_back(container.listen(devicesSummaryProvider, notify));
    m_subscriptions.push_back(container.listen(appPackageInfoProvider, notify));
    m_subscriptions.push_back(container.listen(devModeProvider.provider(), notify));
    m_connections.push_back(connect(m_engine.get(), &V2rayEngine::changed, this, &KorvelSettingsViewModel::changed));
    m_connections.push_back(
        connect(m_session.get(), &MagicLinkSession::changed, this, &KorvelSettingsViewModel::changed));
    m_connections.push_back(
        connect(m_locale.get(), &KorvelLocaleController::stateChanged, this, &KorvelSettingsViewModel::changed));
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
}

KorvelSettingsViewModel::~KorvelSettingsViewModel()
{
    // QObject drops its connections only in its own destructor, which runs after this class's
    // members are gone. Cutting them here keeps a signal sent during that teardown from reaching a
    // partly destroyed object.
    for (const auto& connection : m_connections)
        disconnect(connection);
}

bool KorvelSettingsViewModel::profileLoading() const
{
    const auto profile = m_container.read(profileProvider);
    // True only for a first load: a reload that still holds a value, or one after an error that is
    // still held, does not count.
    return profile.isLoading() && !profile.hasValue() && !profile.hasError();
}

QString KorvelSettingsViewModel::profileEmail() const
{
    // The profile's address comes first, then the one in the session bundle, which can be there
    // before the profile has loaded. Blank addresses are passed over.
    const auto profile = m_container.read(profileProvider);
    if (profile.hasValue() && !profile.value().email.trimmed().isEmpty())
        return profile.value().email.trimmed();
    if (const auto& bundle = m_session->bundle(); bundle && !bundle->email().trimmed().isEmpty())
        return bundle->email().trimmed();
    return ellipsis();
}

QString KorvelSettingsViewModel::profileName() const
{
    const auto profile = m_container.read(profileProvider);
    if (profile.hasValue()) {
        // The outer trim removes the joining space when one part is missing: "Ann" and "" give
        // "Ann". Two blank parts give an empty string and fall through to the e-mail.
        const QString name =
            (profile.value().firstname.trimmed() + u' ' + profile.value().lastname.trimmed()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    const QString fallback = l10n::tr().settings.profileFallbackName();
    const QString email = profileEmail();
    // The placeholder must not be turned into a name, so it is caught before nameFromEmail() sees
    // it.
    return email == ellipsis() ? fallback : nameFromEmail(email, fallback);
}

QString KorvelSettingsViewModel::profileInitials() const
{
    return initialsFrom(profileName());
}

QString KorvelSettingsViewModel::regionCode() const
{
    QString country;
    // Takes the second part of the tag: "ar-AE" gives "AE", while "en" gives nothing and leads to
    // the system's territory below.
    if (m_locale->state().hasValue())
        country = l10n::AppLocaleUtils::languageTag(m_locale->state().value().locale).section(u'-', 1, 1);
    if (country.isEmpty())
        country = QLocale::territoryToCode(QLocale::system().territory());
    return country.toUpper();
}

QString KorvelSettingsViewModel::devicesSubtitle() const
{
    const auto label = m_container.read(currentDeviceLabelProvider);
    // A held value wins even over an error; without one, a dash means failed and an ellipsis means
    // still loading.
    const QString device = label.hasValue() ? label.value() : (label.hasError() ? QStringLiteral("—") : ellipsis());
    const auto summary = m_container.read(devicesSummaryProvider);
    // The count is added only from a settled summary. During a reload the device name stands
    // alone, so an outdated number is not shown.
    if (!summary.hasValue() || summary.isLoading() || summary.hasError())
        return device;
    const auto& texts = l10n::tr().settings;
    const qint64 others = summary.value().otherCount;
    // Zero, one and more have separate texts; 3 other sessions, for example, take the last one
    // with 3 as its number.
    if (others == 0)
        return texts.devicesNoOtherSessions(device);
    if (others == 1)
        return texts.devicesOtherSessionsOne(device);
    return texts.devicesOtherSessionsOther(int(others), device);
}

QString KorvelSettingsViewModel::languageSubtitle() const
{
    if (!m_locale->state().hasValue())
        return ellipsis();
    const KorvelLocalePrefs& prefs = m_locale->state().value();
    const QString name = localeEndonym(prefs.locale);
    return prefs.followsSystem ? l10n::tr().settings.appearanceSystem(name) : name;
}

bool KorvelSettingsViewModel::killSwitch() const
{
    return m_engine->killSwitch();
}

bool KorvelSettingsViewModel::ipv6() const
{
    return m_engine->ipv6();
}

QString KorvelSettingsViewModel::routingMode() const
{
    // These strings are the names QML compares and sends back, so "pac" and "fullGlobal" must
    // match setRoutingMode(). Without a default case, a compiler's switch warnings can point out a
    // mode that was not handled.
    switch (m_engine->routingMode()) {
    case VpnRoutingMode::pac:
        return QStringLiteral("pac");
    case VpnRoutingMode::smartGlobal:
        return QStringLiteral("smartGlobal");
    case VpnRoutingMode::fullGlobal:
        return QStringLiteral("fullGlobal");
    }
    return {};
}

QString KorvelSettingsViewModel::routingModeLabel() const
{
    switch (m_engine->routingMode()) {
    case VpnRoutingMode::pac:
        return QStringLiteral("Optimized Network");
    case VpnRoutingMode::smartGlobal:
        return QStringLiteral("Smart Global");
    case VpnRoutingMode::fullGlobal:
        return QStringLiteral("Full Global");
    }
    return {};
}

QString KorvelSettingsViewModel::dnsLabel() const
{
    return m_engine->dnsServersLabel();
}

QString KorvelSettingsViewModel::rulesLabel() const
{
    return m_engine->smartRouteRulesLabel();
}

bool KorvelSettingsViewModel::devMode() const
{
    return m_container.read(devModeProvider.provider());
}

QString KorvelSettingsViewModel::versionText() const
{
    const auto info = m_container.read(appPackageInfoProvider);
    if (!info.hasValue())
        return ellipsis();
    // Version 1.4.0 with build 27 reads "v1.4.0 · build 27". The two-argument arg() fills both
    // places in one pass, so a percent sign in the version is not taken for a marker.
    return QStringLiteral("v%1 · build %2").arg(info.value().version, info.value().buildNumber);
}

void KorvelSettingsViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelSettingsViewModel::open(const QString& location)
{
    m_router.push(location);
}

void KorvelSettingsViewModel::openAffiliate()
{
    m_router.go(QStringLiteral("/affiliate"));
}

void KorvelSettingsViewModel::openPrivacy()
{
    openSite(QStringLiteral("/privacy"));
}

void KorvelSettingsViewModel::openTerms()
{
    openSite(QStringLiteral("/terms"));
}

void KorvelSettingsViewModel::openSite(const QString& path)
{
    QUrl page = m_container.read(magicLinkClientProvider)->baseUrl();
    // Replaces the whole path of the base URL: a base ending in "/api" leads to "/privacy", not
    // "/api/privacy". `page` is a copy, so the client's own URL stays as it was.
    page.setPath(path);
    detach(m_container.read(urlLauncherProvider)->launch(page));
}

void KorvelSettingsViewModel::setKillSwitch(bool enabled)
{
    // Detached, not awaited: the call returns before the engine has necessarily finished, and the
    // property is read again when the engine signals a change.
    detach(m_engine->setKillSwitch(enabled));
}

void KorvelSettingsViewModel::setIpv6(bool enabled)
{
    detach(m_engine->setIpv6(enabled));
}

void KorvelSettingsViewModel::setRoutingMode(const QString& mode)
{
    // Any other name, "smartGlobal" included, changes nothing.
    if (mode == QLatin1String("pac"))
        detach(m_engine->setRoutingMode(VpnRoutingMode::pac));
    else if (mode == QLatin1String("fullGlobal"))
        detach(m_engine->setRoutingMode(VpnRoutingMode::fullGlobal));
}

void KorvelSettingsViewModel::setThemeMode(QObject* controller, const QString& mode)
{
    auto* theme = qobject_cast<ui::KorvelThemeController*>(controller);
    const auto parsed = ui::enumFromName<ui::KorvelMode>(mode);
    // qobject_cast gives null for a null object or one of another type, and an unknown mode name
    // gives no value; either way the theme stays.
    if (theme && parsed)
        detach(theme->setMode(*parsed));
}

QString KorvelSettingsViewModel::dnsText() const
{
    return m_engine->dnsServersLabel();
}

bool KorvelSettingsViewModel::saveDns(const QString& text)
{
    const std::optional<QStringList> servers = parseDnsInput(text, vpn::defaultVpnDnsServers());
    // False means that the text was refused and nothing was stored. True means only that it parsed
    // and the save was started.
    if (!servers)
        return false;
    detach(m_engine->setDnsServers(*servers));
    return true;
}

void KorvelSettingsViewModel::resetVpn(ui::ActionState* action)
{
    if (!action)
        return;
    // The lambda is not itself a coroutine; it hands its captures over as arguments, so the
    // running task does not depend on the lambda or on `this`. The engine is shared, but the
    // container is a reference and must outlive the task.
    action->run([&container = m_container, engine = m_engine]() { return resetVpnData(container, engine); });
}

void KorvelSettingsViewModel::tapVersion()
{
    // The time comes from the provided clock, so the tap counter follows whatever clock the
    // container holds. Until tap() returns true, a tap has no visible effect.
    if (!m_taps.tap(m_clock->now()))
        return;
    detach(toggleDevMode(m_container, m_container.read(sharedPreferencesProvider),
                         m_container.read(snackbarQueueProvider), QPointer<QObject>(this)));
}

void KorvelSettingsViewModel::signOut()
{
    detach(signOutBoth(m_session, m_container.read(authControllerProvider)));
}

}  // namespace korvel
