/*
 * Builds the identity repository and loads the account and the session list through it. Both
 * loaders watch the repository provider, which watches the sign-in session, so a change there runs
 * down the chain to both.
 */
#include "features/identity/application/identity_providers.h"

#include "features/auth/application/auth_providers.h"

namespace korvel {

namespace {

std::shared_ptr<IdentityRepository> buildRepository(Ref ref)
{
    const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
    // magicLinkClientProvider is only read: a change of it alone does not rebuild the repository.
    return std::make_shared<IdentityRepository>(
        ref.watch(authClientProvider),
        AuthorizedCalls(session, ref.read(magicLinkClientProvider), "identity API called while signed out"));
}

QCoro::Task<User> loadMe(Ref ref)
{
    // The local shared pointer keeps the repository alive while its member coroutine is suspended,
    // even if the provider builds a new one meanwhile.
    const std::shared_ptr<IdentityRepository> repository = ref.watch(identityRepositoryProvider);
    auto fetching = repository->fetchMe();
    co_return co_await std::move(fetching);
}

QCoro::Task<QList<Session>> loadSessions(Ref ref)
{
    const std::shared_ptr<IdentityRepository> repository = ref.watch(identityRepositoryProvider);
    auto fetching = repository->fetchSessions();
    co_return co_await std::move(fetching);
}

}  // namespace

const Provider<std::shared_ptr<IdentityRepository>> identityRepositoryProvider{
    QStringLiteral("identityRepositoryProvider"), &buildRepository};

const AsyncProvider<User> identityMeProvider{QStringLiteral("identityMeProvider"), &loadMe};

const AsyncProvider<QList<Session>> identitySessionsProvider{QStringLiteral("identitySessionsProvider"), &loadSessions};

}  // namespace korvel
