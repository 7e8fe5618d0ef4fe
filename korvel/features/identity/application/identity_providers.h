#pragma once

#include "features/identity/data/identity_repository.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

// Rebuilt on every session notification, so the two values below reload then too. Signed out,
// both fail with the repository's state error.
extern const Provider<std::shared_ptr<IdentityRepository>> identityRepositoryProvider;
extern const AsyncProvider<User> identityMeProvider;
extern const AsyncProvider<QList<Session>> identitySessionsProvider;

}  // namespace korvel
