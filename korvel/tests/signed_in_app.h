#pragma once

#include "api/shared_providers.h"
#include "auth_client.h"
#include "features/auth/application/auth_providers.h"
#include "network_http_client.h"
#include "platform/platform_providers.h"
#include "state/provider_container.h"

#include "channel_hub.h"

#include "auth_backend.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace korvel::testing {

// A container whose session and service clients talk to one loopback back end; signed out until
// signIn(). Service clients are built on `baseUrl()` and `http`.
struct SignedInApp {
    SignInBackend backend;
    NetworkHttpClient http;
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    std::shared_ptr<MagicLinkSession> session =
        std::make_shared<MagicLinkSession>(*keychain, &backend.client, MagicLinkSession::Bundle{}, backend.clock);

    [[nodiscard]] QUrl baseUrl() const { return backend.server.url(QStringLiteral("/api")); }

    // The session, the sign-in client, the keychain, stored settings in memory, the older device
    // session's client and the API host (so that no client the test leaves alone reaches the real
    // back end), native sides that answer none of the app's calls (a missing plug-in, as on a
    // desktop without one), then `more`.
    [[nodiscard]] std::vector<Override> overrides(std::vector<Override> more = {})
    {
        std::vector<Override> all{
            magicLinkSessionInstanceProvider.overrideWithValue(session),
            magicLinkClientProvider.overrideWithValue(
                std::shared_ptr<MagicLinkAuthClient>(std::shared_ptr<void>(), &backend.client)),
            secureStoreProvider.overrideWithValue(keychain),
            sharedPreferencesProvider.overrideWithValue(preferences),
            authClientProvider.overrideWithValue(std::make_shared<AuthClient>(baseUrl(), http)),
            apiHostResolverProvider.overrideWithValue(
                std::shared_ptr<ApiHostResolver>(std::shared_ptr<void>(), &backend.resolver)),
            channelMessengerProvider.overrideWithValue(std::make_shared<engine::ChannelHub>()),
        };
        for (Override& o : more)
            all.push_back(std::move(o));
        return all;
    }

    void signIn(const QString& userId = QStringLiteral("u1"), const QString& accessToken = QStringLiteral("a1"))
    {
        wait(session->signIn(MobileAuthBundle(MobileTokenPair(accessToken, QStringLiteral("r1")), userId,
                                              QStringLiteral("someone@example.com"), std::nullopt)));
    }

    // Requests other than the sign-in service's own.
    // How many `method` requests for `path` the services' back end has received.
    [[nodiscard]] int requests(const std::string& method, const std::string& path) const
    {
        const auto received = serviceRequests();
        return int(std::count_if(received.begin(), received.end(), [&](const ReceivedRequest& request) {
            return request.method == method && request.path == path;
        }));
    }

    [[nodiscard]] std::vector<ReceivedRequest> serviceRequests() const
    {
        std::vector<ReceivedRequest> result;
        for (const auto& request : backend.server.received())
            if (request.path.rfind("/api/auth/", 0) != 0)
                result.push_back(request);
        return result;
    }
};

}  // namespace korvel::testing
