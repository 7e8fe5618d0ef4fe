#pragma once

#include "features/auth/application/auth_controller.h"
#include "features/auth/application/magic_link_session.h"
#include "state/provider.h"

#include <memory>

namespace korvel {

class AuthClient;
class AuthRepository;
class MagicLinkAuthClient;

// The older session's client of the "/auth" service; start-up overrides it.
extern const Provider<std::shared_ptr<AuthClient>> authClientProvider;

// The one sign-in client of the run, on its own transport over the shared host resolver; start-up
// overrides it.
extern const Provider<std::shared_ptr<MagicLinkAuthClient>> magicLinkClientProvider;

// The one session object of the run; start-up overrides it with the session on the restored
// bundle. Read it through magicLinkSessionProvider, which tells watchers of every change.
extern const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionInstanceProvider;

// The session; every session notification (sign-in, sign-out, the end of a token refresh)
// recomputes what watches it.
extern const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionProvider;

// True while the session holds a bundle; its watchers hear only when the flag flips.
extern const Provider<bool> magicLinkSignedInProvider;

// The older device session's repository; start-up overrides it (it needs the keychain and
// authClientProvider).
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

// The older device session: restored on first use; watchers hear when its state changes.
extern const Provider<std::shared_ptr<AuthController>> authControllerProvider;

}  // namespace korvel
