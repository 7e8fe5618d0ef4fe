#pragma once

#include "api_host_resolver.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "network_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/no_host_store.h"

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace korvel::testing {

// The sign-in client talking to a loopback back end, on virtual time. Its base URL stays the
// maker's; the transport sends every call to the loopback server.
struct SignInBackend {
    LoopbackServer server;
    NoHostStore hosts;
    ApiHostResolver resolver{{server.url(QStringLiteral("/api"))}, hosts};
    FakeClock clock;
    MagicLinkAuthClient client{resolver, std::make_unique<NetworkHttpClient>(), clock};

    [[nodiscard]] int requestsTo(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : server.received())
            count += request.path == path ? 1 : 0;
        return count;
    }
};

}  // namespace korvel::testing
