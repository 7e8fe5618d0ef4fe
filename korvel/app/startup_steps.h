#pragma once

#include "features/auth/application/magic_link_session.h"
#include "features/auth/data/mobile_auth_bundle.h"
#include "state/provider.h"
#include "util/clock.h"

#include "app_locale_utils.h"
#include "locale_settings.h"

#include <QCoroTask>

#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {

class HttpClient;
class MethodChannel;

inline constexpr Duration kLocaleSwitchLimit = std::chrono::seconds(2);
inline constexpr Duration kRestoreLimit = std::chrono::seconds(10);

// Switches to the device's locale, waiting at most 2 seconds: a slower switch goes on in the
// background and start-up continues with the locale in force.
QCoro::Task<> switchToDeviceLocale(l10n::LocaleSettings& settings, l10n::AppLocale locale, Clock& clock);

// The signed-in bundle from the keychain; a read slower than 10 seconds counts as signed out.
QCoro::Task<std::optional<MobileAuthBundle>>
restoreSignedInBundle(SecureStore& store, MagicLinkSession::BreadcrumbSink breadcrumbs, Clock& clock);

// The session of the run, made with `restored` (from the keychain) and probed for freshness when
// it holds one.
Override magicLinkSessionOverride(std::shared_ptr<SecureStore> keychain, std::optional<MobileAuthBundle> restored,
                                  MagicLinkSession::BreadcrumbSink breadcrumbs);

// Every back-end client, each on `transport` with `base` as its first host.
std::vector<Override> serviceClientOverrides(const QUrl& base, HttpClient& transport);

// Mirrors the live-activity switch to its native side; a missing side or a platform error is
// no failure.
QCoro::Task<> sendLiveActivityEnabled(const MethodChannel& channel, bool enabled);

}  // namespace korvel
