#pragma once

#include "api_host_resolver.h"
#include "host_store.h"
#include "http_client.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"
#include "retrying_http_client.h"
#include "state/provider_container.h"
#include "util/clock.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace korvel {

// A shared service that start-up must put into the container.
class UnimplementedError final : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The resolver's store of the last good API origin, over the preferences: one fixed key,
// whatever key it is asked for.
class SharedPrefsHostStore final : public HostStore {
public:
    explicit SharedPrefsHostStore(PreferencesStore& preferences) : m_preferences(preferences) {}

    std::optional<QString> readString(const QString& key) const override;
    void writeString(const QString& key, const QString& value) override;

private:
    PreferencesStore& m_preferences;
};

// The candidate API base URLs in order; never empty.
[[nodiscard]] QList<QUrl> resolveApiCandidates(const QStringList& entries = {});
// Whether a URL is an HTTPS URL on one of the maker's API domains.
[[nodiscard]] bool isKorvelHttpsApi(const QUrl& url);
// A new plain HTTP client of the platform.
[[nodiscard]] std::unique_ptr<HttpClient> createKorvelHttpClient();

// The clock that screens and their timers read; the system clock unless a test replaces it.
extern const Provider<std::shared_ptr<Clock>> clockProvider;
// The preferences store opened at start-up.
extern const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider;
// The keychain; start-up puts the platform's in.
extern const Provider<std::shared_ptr<SecureStore>> secureStoreProvider;
// The one resolver of the API hosts.
extern const Provider<std::shared_ptr<ApiHostResolver>> apiHostResolverProvider;
// The shared fail-over transport, 8 seconds per attempt.
extern const Provider<std::shared_ptr<RetryingHttpClient>> apiHttpClientProvider;

}  // namespace korvel
