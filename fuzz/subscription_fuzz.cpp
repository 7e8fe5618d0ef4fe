// Subscription link bodies: the body split into link lines (base64 or plain), each line parsed
// and summarised the way the account's node list does it.
//
// Properties: splitting never fails; every line either parses or fails with the parser's format
// error, so one bad line costs only itself.
#include "fuzz_support.h"

#include "diagnostics/vpn_node_summary.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "share_link.h"
#include "vpn_errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    korvel::fuzz::quiet();
    using namespace korvel;
    MobileSublink sublink;
    sublink.sublinkBody = fuzz::text(data, size);
    for (const QString& line : sublink.uriLines()) {
        std::optional<vpn::ParsedVpnUri> parsed;
        try {
            parsed = vpn::parseVpnUri(line);
        } catch (const vpn::FormatException&) {
        } catch (...) {
            fuzz::broken("subscription line", QStringLiteral("failed with an undocumented error type"));
        }
        static_cast<void>(vpn::vpnRemoteNodeSummary(line, parsed));
    }
    return 0;
}
