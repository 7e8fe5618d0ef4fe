#include "app/startup.h"

#include "api/shared_providers.h"
#include "app/korvel_app.h"
#include "app/page_preload.h"
#include "app/qml_errors.h"
#include "app/startup_steps.h"
#include "dev_config.h"
#include "features/billing/data/korvel_stripe_initializer.h"
#include "korvel/engine/app_host.h"
#include "platform/channel_names.h"
#include "platform/channel_preferences_store.h"
#include "platform/channel_secure_store.h"
#include "platform/event_reporting.h"
#include "platform/fonts.h"
#include "platform/platform_providers.h"
#include "uncaught_errors.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

#include <chrono>

namespace korvel {
namespace {

using namespace std::chrono_literals;

Q_LOGGING_CATEGORY(lcStartup, "korvel.startup")

// Build settings: empty endpoints leave the reporters switched off.
constexpr char kCrashReporterEndpoint[] = KORVEL_CRASH_REPORTER_ENDPOINT;
constexpr char kAnalyticsEndpoint[] = KORVEL_ANALYTICS_ENDPOINT;

constexpr char kLiveActivityKey[] = "korvel.live_activity.enabled";

}  // namespace

Startup::Startup(engine::AppHost& host, QObject* parent) : QObject(parent), m_host(host) {}

Startup::~Startup()
{
    // Failures of work that outlives the start are only logged from here on.
    setUncaughtErrorHandler(nullptr);
}

QCoro::Task<> Startup::run()
{
    // The start goes with its engine (the window closed meanwhile): checked after each wait, it
    // ends there rather than build into what has gone.
    const QPointer<Startup> self(this);
    // The pages load on the engine's own thread while the steps below run and wait; the root is
    // made in the last of them.
    const PagePreload preload(m_host.qmlEngine());
    loadBundledFonts();
    m_crashReporter = std::make_unique<CrashReporter>(m_network, m_host.messenger(),
                                                      CrashReporterOptions{QUrl(QLatin1String(kCrashReporterEndpoint)),
                                                                           QStringLiteral("development"),
                                                                           QCoreApplication::applicationVersion()});
    m_analytics =
        std::make_unique<AnalyticsClient>(m_network, m_host.messenger(), QUrl(QLatin1String(kAnalyticsEndpoint)));
    co_await m_crashReporter->start();
    if (!self)
        co_return;
    detach(m_analytics->start());
    setUncaughtErrorHandler([this](std::exception_ptr error) { reportError(std::move(error)); });

    auto& localeSettings = l10n::LocaleSettings::instance();
    co_await switchToDeviceLocale(m_lifespan, localeSettings, l10n::AppLocaleUtils::findDeviceLocale(),
                                  Clock::system());
    if (!self)
        co_return;

    std::shared_ptr<PreferencesStore> preferences = co_await ChannelPreferencesStore::open(m_host.messenger());
    if (!self)
        co_return;
    KorvelDevConfig::loadFromPrefs(*preferences);

    m_keychain = std::make_shared<ChannelSecureStore>(m_host.messenger());
    // The read keeps its keychain, which this start might not outlive.
    const std::shared_ptr<SecureStore> keychain = m_keychain;
    auto bundle = co_await restoreSignedInBundle(m_lifespan, *keychain, breadcrumbSink(), Clock::system());
    if (!self)
        co_return;

    static_cast<void>(KorvelStripeInitializer::shared().init());

    bootstrap(std::move(preferences), std::move(bundle));
}

void Startup::bootstrap(std::shared_ptr<PreferencesStore> preferences, std::optional<MobileAuthBundle> bundle)
{
    // Errors the QML engine reports go to the console (reportError logs them) and to the reporters.
    routeQmlWarnings(m_host.qmlEngine(), *this, [this](std::exception_ptr error) { reportError(std::move(error)); });
    m_host.qmlEngine().setOutputWarningsToStandardError(false);

    m_hostStore = std::make_unique<SharedPrefsHostStore>(*preferences);
    m_resolver = std::make_shared<ApiHostResolver>(resolveApiCandidates(), *m_hostStore);
    m_transport = std::make_shared<RetryingHttpClient>(*m_resolver, createKorvelHttpClient(), 8s);

    const MethodChannel liveActivity(m_host.messenger(), QLatin1String(channels::kLiveActivityPrefs));
    detach(
        sendLiveActivityEnabled(liveActivity, preferences->getBool(QLatin1String(kLiveActivityKey)).value_or(false)));

    m_app = std::make_unique<KorvelApp>(overrides(std::move(preferences), std::move(bundle)));
    if (auto* root = m_app->createRootItem(m_host.qmlEngine()))
        m_host.setRootItem(root);
}

std::vector<Override> Startup::overrides(std::shared_ptr<PreferencesStore> preferences,
                                         std::optional<MobileAuthBundle> bundle)
{
    return appOverrides(
        AppServices{
            .preferences = std::move(preferences),
            .keychain = m_keychain,
            // Not owned: the engine's messenger outlives the container.
            .messenger = std::shared_ptr<engine::ChannelMessenger>(std::shared_ptr<void>(), &m_host.messenger()),
            .resolver = m_resolver,
            .transport = m_transport,
        },
        std::move(bundle), breadcrumbSink());
}

MagicLinkSession::BreadcrumbSink Startup::breadcrumbSink()
{
    // The session's work may end after the run (a sign-out's revoke still on its way): its
    // breadcrumbs then go nowhere.
    return [self = QPointer<Startup>(this)](Breadcrumb crumb) {
        if (self)
            self->m_crashReporter->addBreadcrumb(std::move(crumb));
    };
}

void Startup::reportError(std::exception_ptr error)
{
    const QString type = errorTypeName(error);
    const QString text = errorLogText(error);
    qCWarning(lcStartup, "uncaught %s: %s", qPrintable(type), qPrintable(text));
    detach(m_crashReporter->captureException(type, text));
    detach(m_analytics->captureError(type, text));
}

}  // namespace korvel
