#pragma once

#include "features/vault/data/vault_crypto.h"
#include "features/vault/data/vault_repository.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

// The one sealer of the run, on the deployment's salt.
extern const Provider<std::shared_ptr<const VaultCrypto>> vaultCryptoProvider;
// Rebuilt on every session notification; signed out it is built all the same and its calls fail
// ("vault API called while signed out", "vault crypto needs a signed-in user").
extern const Provider<std::shared_ptr<VaultRepository>> vaultRepositoryProvider;
// The user's opened entries; signed out, an empty listing without a request.
extern const AsyncProvider<VaultListing> vaultItemsProvider;

}  // namespace korvel
