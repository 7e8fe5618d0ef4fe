#pragma once

#include "router/router.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

class AuthController;
class MagicLinkSession;

// What the redirects read: the magic-link session, the older device session and the developer
// override.
[[nodiscard]] RedirectInputs redirectInputs(const MagicLinkSession& session, const AuthController& olderSession);

// The one router of the run. It re-resolves its location when the signed-in flag flips or the
// older device session changes; a token refresh (which keeps the flag) does not. A sign-out closes
// the pages of the tab routes.
extern const Provider<std::shared_ptr<Router>> appRouterProvider;

}  // namespace korvel
