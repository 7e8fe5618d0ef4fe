#pragma once

#include "api/shared_providers.h"
#include "api_host_resolver.h"
#include "app/startup_steps.h"
#include "retrying_http_client.h"
#include "uncaught_errors.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/no_host_store.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <memory>
#include <vector>

namespace korvel::testing {

// The start of a user ("u1") who signed in on an earlier run, against a back end at `base` alone,
// in the app's own order: the device's locale, the session read back from the keychain, then the
// container's services, with preferences in memory and no remembered host. For programs that run
// the real app without the maker's hosts; it outlives the app it starts.
class SignedInStart {
public:
    SignedInStart(const QUrl& base, const QString& email)
        : m_resolver(std::make_shared<ApiHostResolver>(QList<QUrl>{base}, m_hosts)),
          m_transport(
              std::make_shared<RetryingHttpClient>(*m_resolver, createKorvelHttpClient(), std::chrono::seconds(8)))
    {
        detach(MagicLinkSession(*m_keychain, nullptr)
                   .signIn(MobileAuthBundle(MobileTokenPair(QStringLiteral("a1"), QStringLiteral("r1")),
                                            QStringLiteral("u1"), email, std::nullopt)));
    }
    Q_DISABLE_COPY_MOVE(SignedInStart)

    // The container's overrides, with `messenger` for the platform's side.
    QCoro::Task<std::vector<Override>> overrides(std::shared_ptr<engine::ChannelMessenger> messenger)
    {
        co_await switchToDeviceLocale(m_lifespan, l10n::LocaleSettings::instance(),
                                      l10n::AppLocaleUtils::findDeviceLocale(), Clock::system());
        auto bundle = co_await restoreSignedInBundle(m_lifespan, *m_keychain, {}, Clock::system());
        co_return appOverrides(AppServices{std::make_shared<MemoryPreferencesStore>(), m_keychain, std::move(messenger),
                                           m_resolver, m_transport},
                               std::move(bundle), {});
    }

private:
    const std::shared_ptr<MemorySecureStore> m_keychain = std::make_shared<MemorySecureStore>();
    NoHostStore m_hosts;
    const std::shared_ptr<ApiHostResolver> m_resolver;
    const std::shared_ptr<RetryingHttpClient> m_transport;
    Lifespan m_lifespan;
};

}  // namespace korvel::testing
