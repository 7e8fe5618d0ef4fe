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
        const auto inputs = [session, olderSession] { return redirectInputs(*session, *olderSession); };
        auto router = std::make_shared<Router>(inputs);
        // A sign-out is the end of either session while the other holds none; the refresh of any
        // other change keeps the pages.
        const auto signedIn = [inputs] {
            const RedirectInputs now = inputs();
            return now.magicLinkSignedIn || now.olderSession == OlderSessionState::SignedIn;
        };
        auto wasSignedIn = std::make_shared<bool>(signedIn());
        const auto follow = [router = router.get(), signedIn, wasSignedIn] {
            const bool now = signedIn();
            const bool left = *wasSignedIn && !now;
            *wasSignedIn = now;
            if (left)
                router->signedOut();
            else
                router->refresh();
        };
        auto magicLinkSignedIn = std::make_shared<bool>(session->isSignedIn());
        QObject::connect(session.get(), &MagicLinkSession::changed, router.get(), [session, magicLinkSignedIn, follow] {
            if (session->isSignedIn() == *magicLinkSignedIn)
                return;
            *magicLinkSignedIn = session->isSignedIn();
            follow();
        });
        QObject::connect(olderSession.get(), &AuthController::changed, router.get(), follow);
        return router;
    }};

}  // namespace korvel
