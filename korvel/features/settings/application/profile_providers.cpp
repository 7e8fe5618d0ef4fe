#include "features/settings/application/profile_providers.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"

#include <exception>
#include <stdexcept>

namespace korvel {

namespace {

QCoro::Task<Profile> loadProfile(Ref ref)
{
    const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
    const std::shared_ptr<ProfileClient> client = ref.watch(profileClientProvider);
    const std::shared_ptr<ProfileCacheStore> cache = ref.watch(profileCacheStoreProvider);
    const MagicLinkSession::Bundle bundle = session->bundle();
    if (!bundle)
        throw std::logic_error("profile requested while signed out");
    const QString userId = bundle->userId();

    std::exception_ptr failure;
    try {
        std::function<QCoro::Task<Profile>(QString)> call = [client](QString accessToken) {
            return client->getProfile(std::move(accessToken));
        };
        auto fetching = withAutoRefresh<Profile>(ref, std::move(call));
        const Profile fetched = co_await std::move(fetching);
        auto caching = cache->replace(fetched, userId);
        co_await std::move(caching);
        co_return fetched;
    } catch (...) {
        failure = std::current_exception();
    }
    auto loading = cache->load(userId);
    const std::optional<Profile> cached = co_await std::move(loading);
    if (!cached)
        std::rethrow_exception(failure);
    co_return *cached;
}

QCoro::Task<Profile> saveProfile(Ref ref, WireFields changes)
{
    const std::shared_ptr<ProfileClient> client = ref.read(profileClientProvider);
    const std::shared_ptr<ProfileCacheStore> cache = ref.read(profileCacheStoreProvider);
    std::function<QCoro::Task<Profile>(QString)> call = [client, changes = std::move(changes)](QString accessToken) {
        return client->updateProfile(std::move(accessToken), changes);
    };
    auto saving = withAutoRefresh<Profile>(ref, std::move(call));
    const Profile saved = co_await std::move(saving);
    // The user as the session stands now: the save may have outlived a sign-out.
    const MagicLinkSession::Bundle bundle = ref.read(magicLinkSessionProvider)->bundle();
    if (bundle) {
        auto caching = cache->replace(saved, bundle->userId());
        co_await std::move(caching);
    }
    co_return saved;
}

}  // namespace

const Provider<std::shared_ptr<ProfileClient>> profileClientProvider{
    QStringLiteral("profileClientProvider"), [](Ref) -> std::shared_ptr<ProfileClient> {
        throw UnimplementedError("override profileClientProvider in main with the customer-panel BFF base URL");
    }};

const Provider<std::shared_ptr<ProfileCacheStore>> profileCacheStoreProvider{
    QStringLiteral("profileCacheStoreProvider"), [](Ref ref) {
        auto store = ref.watch(secureStoreProvider);
        // The cache keeps its keychain alive.
        return std::shared_ptr<ProfileCacheStore>(new SecureProfileCacheStore(*store),
                                                  [store](ProfileCacheStore* cache) { delete cache; });
    }};

const AsyncProvider<Profile> profileProvider{QStringLiteral("profileProvider"), &loadProfile};

const Provider<ProfileSave> profileSaveProvider{
    QStringLiteral("profileSaveProvider"),
    [](Ref ref) { return ProfileSave([ref](WireFields changes) { return saveProfile(ref, std::move(changes)); }); }};

}  // namespace korvel
