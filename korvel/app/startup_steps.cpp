#include "app/startup_steps.h"
#include "api/shared_providers.h"
#include "platform/platform_providers.h"

#include "affiliate_client.h"
#include "agent_client.h"
#include "api/service_client_providers.h"
#include "auth_client.h"
#include "drive_client.h"
#include "esim_client.h"
#include "features/auth/application/auth_providers.h"
#include "features/push/application/push_providers.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/profile_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "mail_client.h"
#include "platform/method_channel.h"
#include "tickets_client.h"
#include "uncaught_errors.h"
#include "util/timeout.h"
#include "vault_client.h"

#include <algorithm>
#include <iterator>

namespace korvel {
namespace {

template<typename Client>
Override clientOverride(const Provider<std::shared_ptr<Client>>& provider, const QUrl& base, HttpClient& transport)
{
    return provider.overrideWithValue(std::make_shared<Client>(base, transport));
}

// The session of the run, made with `restored` and probed for freshness when it holds one.
Override magicLinkSessionOverride(std::shared_ptr<SecureStore> keychain, std::optional<MobileAuthBundle> restored,
                                  MagicLinkSession::BreadcrumbSink breadcrumbs)
{
    auto bundle =
        restored ? std::make_shared<const MobileAuthBundle>(std::move(*restored)) : MagicLinkSession::Bundle{};
    return magicLinkSessionInstanceProvider.overrideWith(
        [keychain = std::move(keychain), bundle, breadcrumbs = std::move(breadcrumbs)](Ref ref) {
            auto client = ref.watch(magicLinkClientProvider);
            auto session = std::shared_ptr<MagicLinkSession>(
                new MagicLinkSession(*keychain, client.get(), bundle, Clock::system(), breadcrumbs),
                [client](MagicLinkSession* s) { delete s; });
            if (bundle)
                detach(session->probeFreshness());
            return session;
        });
}

// Every back-end client, each on `transport` with `base` as its first host.
std::vector<Override> serviceClientOverrides(const QUrl& base, HttpClient& transport)
{
    return {
        clientOverride(authClientProvider, base, transport),
        clientOverride(esimClientProvider, base, transport),
        clientOverride(devicesClientProvider, base, transport),
        clientOverride(pushClientProvider, base, transport),
        clientOverride(profileClientProvider, base, transport),
        clientOverride(vpnClientProvider, base, transport),
        clientOverride(ticketsClientProvider, base, transport),
        clientOverride(affiliateClientProvider, base, transport),
        clientOverride(driveClientProvider, base, transport),
        clientOverride(agentClientProvider, base, transport),
        clientOverride(vaultClientProvider, base, transport),
        clientOverride(mailClientProvider, base, transport),
    };
}

}  // namespace

QCoro::Task<> switchToDeviceLocale(const Lifespan& owner, l10n::LocaleSettings& settings, l10n::AppLocale locale,
                                   Clock& clock)
{
    auto switching = settings.setLocale(locale);
    try {
        co_await withTimeout(owner, clock, kLocaleSwitchLimit, std::move(switching), "locale switch");
    } catch (const TimeoutError&) {
        // Start-up goes on with the locale in force; the switch completes on its own.
    }
}

QCoro::Task<std::optional<MobileAuthBundle>> restoreSignedInBundle(const Lifespan& owner, SecureStore& store,
                                                                   MagicLinkSession::BreadcrumbSink breadcrumbs,
                                                                   Clock& clock)
{
    auto restoring = MagicLinkSession::restore(store, std::move(breadcrumbs));
    try {
        co_return co_await withTimeout(owner, clock, kRestoreLimit, std::move(restoring), "session restore");
    } catch (const TimeoutError&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> sendLiveActivityEnabled(const MethodChannel& channel, bool enabled)
{
    const QVariantMap arguments{{QStringLiteral("enabled"), enabled}};
    const QString method = QStringLiteral("setEnabled");
    try {
        co_await channel.invokeMethod(method, arguments);
    } catch (const MissingPluginException&) {
    } catch (const PlatformException&) {
    }
}

std::vector<Override> appOverrides(const AppServices& services, std::optional<MobileAuthBundle> restored,
                                   MagicLinkSession::BreadcrumbSink breadcrumbs)
{
    std::vector<Override> overrides{
        sharedPreferencesProvider.overrideWithValue(services.preferences),
        secureStoreProvider.overrideWithValue(services.keychain),
        magicLinkSessionOverride(services.keychain, std::move(restored), std::move(breadcrumbs)),
        channelMessengerProvider.overrideWithValue(services.messenger),
        apiHostResolverProvider.overrideWithValue(services.resolver),
        apiHttpClientProvider.overrideWithValue(services.transport),
    };
    std::ranges::move(serviceClientOverrides(services.resolver->current(), *services.transport),
                      std::back_inserter(overrides));
    return overrides;
}

}  // namespace korvel
