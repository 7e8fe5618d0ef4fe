#include "features/vault/application/vault_providers.h"

#include "api/service_client_providers.h"
#include "features/auth/application/auth_providers.h"

#include <stdexcept>

namespace korvel {

namespace {

const MobileAuthBundle& signedInBundle(const MagicLinkSession& session, const char* message)
{
    const MagicLinkSession::Bundle& bundle = session.bundle();
    if (!bundle)
        throw std::logic_error(message);
    return *bundle;
}

std::shared_ptr<VaultRepository> buildRepository(Ref ref)
{
    const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
    return std::make_shared<VaultRepository>(
        ref.watch(vaultClientProvider), ref.watch(vaultCryptoProvider),
        AuthorizedCalls(session, ref.read(magicLinkClientProvider), "vault API called while signed out"),
        [session] { return signedInBundle(*session, "vault crypto needs a signed-in user").userId(); });
}

QCoro::Task<VaultListing> loadItems(Ref ref)
{
    const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
    if (!session->isSignedIn())
        co_return VaultListing{};
    const std::shared_ptr<VaultRepository> repository = ref.watch(vaultRepositoryProvider);
    auto loading = repository->load();
    co_return co_await std::move(loading);
}

}  // namespace

const Provider<std::shared_ptr<const VaultCrypto>> vaultCryptoProvider{
    QStringLiteral("vaultCryptoProvider"), [](Ref) { return std::make_shared<const VaultCrypto>(); }};

const Provider<std::shared_ptr<VaultRepository>> vaultRepositoryProvider{QStringLiteral("vaultRepositoryProvider"),
                                                                         &buildRepository};

const AsyncProvider<VaultListing> vaultItemsProvider{QStringLiteral("vaultItemsProvider"), &loadItems};

}  // namespace korvel
