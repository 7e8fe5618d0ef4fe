#pragma once

#include "features/auth/application/auth_controller.h"
#include "features/auth/application/magic_link_session.h"
#include "features/auth/application/with_auto_refresh.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

class AuthClient;
class AuthRepository;
class DesktopGoogleSignIn;
class MagicLinkAuthClient;

// The older session's client of the "/auth" service; start-up overrides it.
extern const Provider<std::shared_ptr<AuthClient>> authClientProvider;

// The one sign-in client of the run, on its own transport over the shared host resolver.
extern const Provider<std::shared_ptr<MagicLinkAuthClient>> magicLinkClientProvider;

// Google sign-in through the system browser, with this build's client settings.
extern const Provider<std::shared_ptr<DesktopGoogleSignIn>> googleSignInProvider;

// The one session object of the run (signed out unless start-up puts in the session on the
// restored bundle). Read it through magicLinkSessionProvider, which tells watchers of every change.
extern const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionInstanceProvider;

// The session; every session notification (sign-in, sign-out, the end of a token refresh)
// recomputes what watches it.
extern const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionProvider;

// For a provider of account data: watches the session and marks the value as the signed-in
// account's (Ref::ownedBy), so after a sign-out or another sign-in nothing of the last account
// shows while the value loads again.
std::shared_ptr<MagicLinkSession> watchAccountSession(const Ref& ref);

// True while the session holds a bundle; its watchers hear only when the flag flips.
extern const Provider<bool> magicLinkSignedInProvider;

// The older device session's repository, over the keychain and authClientProvider.
extern const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

// The older device session: restored on first use; watchers hear when its state changes.
extern const Provider<std::shared_ptr<AuthController>> authControllerProvider;

// withAutoRefresh on the session and sign-in client of the container, read (not watched) at the
// time of the call.
template<typename T>
QCoro::Task<T> withAutoRefresh(Ref ref, std::function<QCoro::Task<T>(QString accessToken)> call)
{
    const std::shared_ptr<MagicLinkSession> session = ref.read(magicLinkSessionProvider);
    const std::shared_ptr<MagicLinkAuthClient> client = ref.read(magicLinkClientProvider);
    auto running = withAutoRefresh<T>(*session, *client, std::move(call));
    co_return co_await std::move(running);
}

}  // namespace korvel
