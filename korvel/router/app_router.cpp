#include "router/app_router.h"

#include "dev_config.h"
#include "features/auth/application/auth_providers.h"

namespace korvel {

RedirectInputs redirectInputs(const MagicLinkSession& session, const AuthController& olderSession)
{
    const auto& older = olderSession.state();
    OlderSessionState olderState = OlderSessionState::SignedOut;
    if (older.isLoading() && !older.hasValue())
        olderState = OlderSessionState::Loading;
    else if (older.hasValue() && older.value().has_value())
        olderState = OlderSessionState::SignedIn;
    return {session.isSignedIn(), olderState, KorvelDevConfig::devModeOverride()};
}

const Provider<std::shared_ptr<Router>> appRouterProvider{
    QStringLiteral("appRouterProvider"), [](Ref ref) {
        // Read, not watched: the router is built once and follows the sign-in state by refreshing.
        auto session = ref.read(magicLinkSessionInstanceProvider);
        auto olderSession = ref.read(authControllerProvider);
        auto router =
            std::make_shared<Router>([session, olderSession] { return redirectInputs(*session, *olderSession); });
        auto signedIn = std::make_shared<bool>(session->isSignedIn());
        QObject::connect(session.get(), &MagicLinkSession::changed, router.get(),
                         [router = router.get(), session, signedIn] {
                             if (session->isSignedIn() == *signedIn)
                                 return;
                             *signedIn = session->isSignedIn();
                             router->refresh();
                         });
        QObject::connect(olderSession.get(), &AuthController::changed, router.get(),
                         [router = router.get()] { router->refresh(); });
        return router;
    }};

}  // namespace korvel
