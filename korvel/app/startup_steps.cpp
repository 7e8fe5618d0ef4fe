#include "app/startup_steps.h"

#include "platform/method_channel.h"
#include "uncaught_errors.h"
#include "util/timeout.h"

namespace korvel {

QCoro::Task<> switchToDeviceLocale(l10n::LocaleSettings& settings, l10n::AppLocale locale, Clock& clock)
{
    auto switching = settings.setLocale(locale);
    try {
        co_await withTimeout(clock, kLocaleSwitchLimit, std::move(switching), "locale switch");
    } catch (const TimeoutError&) {
        // Start-up goes on with the locale in force; the switch completes on its own.
    }
}

QCoro::Task<std::optional<MobileAuthBundle>>
restoreSignedInBundle(SecureStore& store, MagicLinkSession::BreadcrumbSink breadcrumbs, Clock& clock)
{
    auto restoring = MagicLinkSession::restore(store, std::move(breadcrumbs));
    try {
        co_return co_await withTimeout(clock, kRestoreLimit, std::move(restoring), "session restore");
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

}  // namespace korvel
