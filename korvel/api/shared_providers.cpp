/*
 * Builds the API transport in layers, each provider watching the one beneath it: preferences, then
 * the host resolver with its store, then the retrying HTTP client. The preferences and the secure
 * store throw until start-up overrides them, so that must happen before anything above them is
 * read. The resolver starts from candidate URLs that are filtered here to HTTPS addresses on the
 * accepted domains.
 */
#include "api/shared_providers.h"

#include "app_settings.h"
#include "network_http_client.h"
#include "uncaught_errors.h"

#include <chrono>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The added dot keeps the match on a label boundary: for the domain "example.com",
// "eu.example.com" matches and "myexample.com" does not.
bool onDomain(const QString& host, const QString& domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

// The value is taken by value so that the coroutine owns it across the suspension. The preferences
// are only referenced and must outlive the write.
QCoro::Task<> writeLastGoodHost(PreferencesStore& preferences, QString value)
{
    co_await preferences.setString(ApiHostResolver::lastGoodHostKey, std::move(value));
}

// Holds the resolver's host store for as long as the resolver lives.
struct ResolverWithStore {
    // Declared before the resolver, which holds a reference to it, because members are destroyed
    // in reverse order.
    std::unique_ptr<SharedPrefsHostStore> store;
    std::shared_ptr<ApiHostResolver> resolver;
};

}  // namespace

std::optional<QString> SharedPrefsHostStore::readString(const QString&) const
{
    return m_preferences.getString(ApiHostResolver::lastGoodHostKey);
}

void SharedPrefsHostStore::writeString(const QString&, const QString& value)
{
    // The write is detached, so this returns without waiting for it to finish.
    detach(writeLastGoodHost(m_preferences, value));
}

bool isKorvelHttpsApi(const QUrl& url)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    // The comparison is case-sensitive, so the domain constants must be lower case.
    const QString host = url.host().toLower();
    return onDomain(host, QLatin1String(settings::kApiDomain))
        || onDomain(host, QLatin1String(settings::kApiSecondDomain));
}

QList<QUrl> resolveApiCandidates(const QStringList& entries)
{
    const QStringList configured = entries.isEmpty() ? QStringList{QLatin1String(settings::kDefaultApiBase)} : entries;
    QList<QUrl> candidates;
    for (const QString& entry : configured) {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty())
            continue;
        QUrl url(trimmed);
        // An entry without a scheme, such as "api.example.com", parses as a relative path with no
        // host and is dropped here.
        if (url.host().isEmpty())
            continue;
        if (url.path().isEmpty() || url.path() == QLatin1String("/"))
            url.setPath(QStringLiteral("/api"));
        if (isKorvelHttpsApi(url))
            candidates.append(url);
    }
    // Reached when every configured entry was dropped. The default is added without the domain
    // check.
    if (candidates.isEmpty())
        candidates.append(QUrl(QLatin1String(settings::kDefaultApiBase)));
    return candidates;
}

std::unique_ptr<HttpClient> createKorvelHttpClient()
{
    return std::make_unique<NetworkHttpClient>();
}

// The aliasing constructor with an empty owner gives a pointer that never deletes the system
// clock.
const Provider<std::shared_ptr<Clock>> clockProvider{
    QStringLiteral("clockProvider"),
    [](Ref) { return std::shared_ptr<Clock>(std::shared_ptr<void>(), &Clock::system()); }};

const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider{
    QStringLiteral("sharedPreferencesProvider"), [](Ref) -> std::shared_ptr<PreferencesStore> {
        throw UnimplementedError("override sharedPreferencesProvider in main with the bootstrapped instance");
    }};

const Provider<std::shared_ptr<SecureStore>> secureStoreProvider{
    QStringLiteral("secureStoreProvider"), [](Ref) -> std::shared_ptr<SecureStore> {
        throw UnimplementedError("override secureStoreProvider in main with the platform keychain");
    }};

const Provider<std::shared_ptr<ApiHostResolver>> apiHostResolverProvider{
    QStringLiteral("apiHostResolverProvider"), [](Ref ref) {
        auto preferences = ref.watch(sharedPreferencesProvider);
        auto holder = std::make_shared<ResolverWithStore>();
        holder->store = std::make_unique<SharedPrefsHostStore>(*preferences);
        holder->resolver = std::make_shared<ApiHostResolver>(resolveApiCandidates(), *holder->store);
        ref.onDispose([resolver = holder->resolver] { resolver->close(); });
        // The resolver keeps the store (and through it the preferences) alive.
        return std::shared_ptr<ApiHostResolver>(holder, holder->resolver.get());
    }};

const Provider<std::shared_ptr<RetryingHttpClient>> apiHttpClientProvider{
    QStringLiteral("apiHttpClientProvider"), [](Ref ref) {
        auto resolver = ref.watch(apiHostResolverProvider);
        auto transport = std::make_shared<RetryingHttpClient>(*resolver, createKorvelHttpClient(), 8s);
        ref.onDispose([transport] { transport->close(); });
        // The transport keeps its resolver alive.
        auto holder =
            std::make_shared<std::pair<std::shared_ptr<ApiHostResolver>, std::shared_ptr<RetryingHttpClient>>>(
                resolver, transport);
        // Points at the transport but counts references on the pair, so any copy of this pointer
        // holds both objects.
        return std::shared_ptr<RetryingHttpClient>(holder, transport.get());
    }};

}  // namespace korvel
