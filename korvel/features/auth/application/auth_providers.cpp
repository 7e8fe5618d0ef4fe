#include "features/auth/application/auth_providers.h"

#include "api/shared_providers.h"
#include "auth_client.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/data/auth_storage.h"
#include "features/auth/data/google_sign_in.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "network_http_client.h"
#include "platform/platform_providers.h"
#include "state/notifier_provider.h"
#include "state/provider_container.h"

#include <stdexcept>

namespace korvel {

const Provider<std::shared_ptr<AuthClient>> authClientProvider{
    QStringLiteral("authClientProvider"), [](Ref) -> std::shared_ptr<AuthClient> {
        throw UnimplementedError("override authClientProvider in main with the prod base URL");
    }};

const Provider<std::shared_ptr<MagicLinkAuthClient>> magicLinkClientProvider{
    QStringLiteral("magicLinkClientProvider"), [](Ref ref) {
        auto resolver = ref.watch(apiHostResolverProvider);
        auto client = std::make_shared<MagicLinkAuthClient>(*resolver, createKorvelHttpClient());
        ref.onDispose([client] { client->close(); });
        // The client keeps the resolver it fails over on alive.
        auto holder =
            std::make_shared<std::pair<std::shared_ptr<ApiHostResolver>, std::shared_ptr<MagicLinkAuthClient>>>(
                resolver, client);
        return std::shared_ptr<MagicLinkAuthClient>(holder, client.get());
    }};

const Provider<std::shared_ptr<DesktopGoogleSignIn>> googleSignInProvider{
    QStringLiteral("googleSignInProvider"), [](Ref ref) {
        return std::make_shared<DesktopGoogleSignIn>(DesktopGoogleSignIn::buildSettings(),
                                                     std::make_shared<NetworkHttpClient>(),
                                                     ref.watch(urlLauncherProvider), ref.watch(clockProvider));
    }};

const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionInstanceProvider{
    QStringLiteral("magicLinkSessionInstanceProvider"), [](Ref ref) {
        auto store = ref.watch(secureStoreProvider);
        auto client = ref.watch(magicLinkClientProvider);
        // The session keeps its keychain and client alive.
        return std::shared_ptr<MagicLinkSession>(new MagicLinkSession(*store, client.get()),
                                                 [store, client](MagicLinkSession* session) { delete session; });
    }};

const Provider<std::shared_ptr<MagicLinkSession>> magicLinkSessionProvider{
    QStringLiteral("magicLinkSessionProvider"),
    [](Ref ref) { return watchNotifier(ref, magicLinkSessionInstanceProvider); }};

const Provider<bool> magicLinkSignedInProvider{
    QStringLiteral("magicLinkSignedInProvider"), [](Ref ref) {
        const auto session = ref.watch(magicLinkSessionInstanceProvider);
        const bool signedIn = session->isSignedIn();
        const auto connection = QObject::connect(session.get(), &MagicLinkSession::changed, [ref, session, signedIn] {
            if (session->isSignedIn() != signedIn)
                ref.invalidateSelf();
        });
        ref.onDispose([connection] { QObject::disconnect(connection); });
        return signedIn;
    }};

const Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepositoryProvider"), [](Ref ref) {
        auto client = ref.watch(authClientProvider);
        auto storage = std::make_shared<AuthStorage>(*ref.watch(secureStoreProvider));
        auto store = ref.watch(secureStoreProvider);
        // The repository keeps its client and storage (and the keychain under it) alive.
        return std::shared_ptr<AuthRepository>(
            new AuthRepository(*client, *storage),
            [client, storage, store](AuthRepository* repository) { delete repository; });
    }};

namespace {

// The controller itself, made once per repository; its changes reach watchers through
// authControllerProvider.
const Provider<std::shared_ptr<AuthController>> authControllerInstanceProvider{
    QStringLiteral("authControllerInstanceProvider"), [](Ref ref) {
        const auto repository = ref.watch(authRepositoryProvider);
        // The controller keeps its repository alive.
        return std::shared_ptr<AuthController>(new AuthController(*repository),
                                               [repository](AuthController* controller) { delete controller; });
    }};

}  // namespace

const Provider<std::shared_ptr<AuthController>> authControllerProvider{
    QStringLiteral("authControllerProvider"),
    [](Ref ref) { return watchNotifier(ref, authControllerInstanceProvider); }};

std::shared_ptr<MagicLinkSession> watchAccountSession(const Ref& ref)
{
    std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
    ref.ownedBy(session->bundle() ? session->bundle()->userId() : QString());
    return session;
}

}  // namespace korvel
