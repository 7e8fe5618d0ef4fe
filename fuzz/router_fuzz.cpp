// The router's matching and redirects: the first input byte sets what the redirects read (signed
// in, the older session, the developer-mode override), the rest is a location.
//
// Properties: matching and redirecting never fail; the router always ends at some location, and a
// location it ends at resolves to itself (redirects settle within their bound).
#include "fuzz_support.h"

#include "router/redirects.h"
#include "router/route_table.h"
#include "router/router.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    using namespace korvel;
    if (size < 1)
        return 0;
    RedirectInputs inputs;
    inputs.magicLinkSignedIn = data[0] & 1;
    inputs.olderSession = OlderSessionState((data[0] >> 1) % 3);
    if (data[0] & 8)
        inputs.devModeOverride = bool(data[0] & 16);
    const QString location = fuzz::text(data + 1, size - 1);

    static_cast<void>(RouteTable::match(location));
    static_cast<void>(isGuestBrowsable(location));
    static_cast<void>(globalRedirect(location, inputs));
    static_cast<void>(routeRedirect(location, inputs));

    Router router([inputs] { return inputs; });
    router.go(location);
    const QString settled = router.location();
    if (settled.isEmpty())
        fuzz::broken("router", QStringLiteral("ends at no location"));
    router.push(location);
    router.pop();
    router.go(settled);
    if (router.location() != settled)
        fuzz::broken("router", QStringLiteral("a settled location moves on"));
    router.goBranch(data[0] % kShellBranchCount, data[0] & 32);
    return 0;
}
