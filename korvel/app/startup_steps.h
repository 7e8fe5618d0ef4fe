#pragma once

#include "features/auth/application/magic_link_session.h"
#include "features/auth/data/mobile_auth_bundle.h"
#include "state/provider.h"
#include "util/clock.h"
#include "util/lifespan.h"

#include "app_locale_utils.h"
#include "locale_settings.h"

#include <QCoroTask>

#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {

namespace engine {
class ChannelMessenger;
}
class ApiHostResolver;
class HttpClient;
class MethodChannel;
class PreferencesStore;
class RetryingHttpClient;

inline constexpr Duration kLocaleSwitchLimit = std::chrono::seconds(2);
inline constexpr Duration kRestoreLimit = std::chrono::seconds(10);

// Switches to the device's locale, waiting at most 2 seconds: a slower switch goes on in the
// background and start-up continues with the locale in force. The wait ends with `owner`, the
// start's life.
QCoro::Task<> switchToDeviceLocale(const Lifespan& owner, l10n::LocaleSettings& settings, l10n::AppLocale locale,
                                   Clock& clock);

// The signed-in bundle from the keychain; a read slower than 10 seconds counts as signed out. The
// wait ends with `owner`, the start's life.
QCoro::Task<std::optional<MobileAuthBundle>> restoreSignedInBundle(const Lifespan& owner, SecureStore& store,
                                                                   MagicLinkSession::BreadcrumbSink breadcrumbs,
                                                                   Clock& clock);

// What the app's container starts with, built by the start of the run.
struct AppServices {
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecureStore> keychain;
    std::shared_ptr<engine::ChannelMessenger> messenger;
    std::shared_ptr<ApiHostResolver> resolver;
    std::shared_ptr<RetryingHttpClient> transport;
};

// The container's overrides for `services`: the stores, the platform's messenger, the API hosts
// and transport, every back-end client on the transport with the host current now as its first
// one (fail-over changes the host per request), and the session of the run, made with `restored`
// (from the keychain) and probed for freshness when it holds one.
std::vector<Override> appOverrides(const AppServices& services, std::optional<MobileAuthBundle> restored,
                                   MagicLinkSession::BreadcrumbSink breadcrumbs);

// Mirrors the live-activity switch to its native side; a missing side or a platform error is
// no failure.
QCoro::Task<> sendLiveActivityEnabled(const MethodChannel& channel, bool enabled);

}  // namespace korvel
