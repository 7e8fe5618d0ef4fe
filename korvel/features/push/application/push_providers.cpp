#include "features/push/application/push_providers.h"

#include "api/shared_providers.h"
#include "errors.h"
#include "features/auth/application/auth_providers.h"
#include "platform/platform_providers.h"

#include <functional>
#include <stdexcept>

namespace korvel {

QCoro::Task<std::optional<PushDevice>> PushRegistrar::registerDevice(QString userId,
                                                                     std::optional<QString> locale) const
{
    const PushPlatform platform = m_ref.read(pushPlatformProvider);
    const std::shared_ptr<const PushTokenSource> source = m_ref.read(pushTokenSourceProvider);

    auto asking = source->tokenFor(userId, platform);
    const std::optional<QString> token = co_await std::move(asking);
    if (!token)
        co_return std::nullopt;
    // Only a device with a token has anything to register, so only then is the client needed.
    const std::shared_ptr<PushClient> client = m_ref.read(pushClientProvider);

    std::function<QCoro::Task<PushDevice>(QString)> call = [client, userId, locale, platform,
                                                            token = *token](QString accessToken) {
        return client->registerDevice(std::move(accessToken), userId, locale, platform, token);
    };
    try {
        auto registering = withAutoRefresh<PushDevice>(m_ref, std::move(call));
        co_return co_await std::move(registering);
    } catch (const KorvelApiException&) {
    } catch (const KorvelTransportException&) {
    } catch (const SignedOutException&) {
        // Signed out meanwhile: the next sign-in registers again.
    }
    co_return std::nullopt;
}

const Provider<PushPlatform> pushPlatformProvider{QStringLiteral("pushPlatformProvider"),
                                                  [](Ref) { return PushPlatform::ios; }};

const Provider<std::shared_ptr<const PushTokenSource>> pushTokenSourceProvider{
    QStringLiteral("pushTokenSourceProvider"), [](Ref ref) -> std::shared_ptr<const PushTokenSource> {
        if (ref.watch(pushPlatformProvider) != PushPlatform::ios)
            return std::make_shared<StubPushTokenSource>();
        auto messenger = ref.watch(channelMessengerProvider);
        // The source keeps its messenger alive.
        return std::shared_ptr<const PushTokenSource>(new ApnsPushTokenSource(*messenger),
                                                      [messenger](const PushTokenSource* source) { delete source; });
    }};

const Provider<std::shared_ptr<PushClient>> pushClientProvider{
    QStringLiteral("pushClientProvider"), [](Ref) -> std::shared_ptr<PushClient> {
        throw UnimplementedError("override pushClientProvider in main with the prod base URL");
    }};

const Provider<std::shared_ptr<PushRegistrar>> pushRegistrarProvider{
    QStringLiteral("pushRegistrarProvider"), [](Ref ref) { return std::make_shared<PushRegistrar>(ref); }};

const Provider<std::shared_ptr<PushRepository>> pushRepositoryProvider{
    QStringLiteral("pushRepositoryProvider"), [](Ref ref) {
        std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
        auto client = ref.watch(pushClientProvider);
        return std::make_shared<PushRepository>(std::move(client), [session] {
            const MagicLinkSession::Bundle& bundle = session->bundle();
            if (!bundle)
                throw std::logic_error("push API called while signed out");
            return bundle->tokens().accessToken();
        });
    }};

namespace {

QCoro::Task<PushPreferences> loadPreferences(Ref ref)
{
    const PushPreferences defaults = PushPreferences::withDefaults({});
    if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
        co_return defaults;
    const std::shared_ptr<PushClient> client = ref.watch(pushClientProvider);
    std::function<QCoro::Task<PushPreferences>(QString)> call = [client](QString accessToken) {
        return client->getPreferences(std::move(accessToken));
    };
    try {
        auto fetching = withAutoRefresh<PushPreferences>(ref, std::move(call));
        const PushPreferences fetched = co_await std::move(fetching);
        co_return PushPreferences::withDefaults(fetched);
    } catch (const KorvelApiException&) {
    } catch (const KorvelTransportException&) {
    } catch (const SignedOutException&) {
        // Signed out meanwhile.
    }
    co_return defaults;
}

}  // namespace

const AsyncProvider<PushPreferences> pushPreferencesProvider{QStringLiteral("pushPreferencesProvider"),
                                                             &loadPreferences};

}  // namespace korvel
