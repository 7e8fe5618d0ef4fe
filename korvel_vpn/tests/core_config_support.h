#pragma once

#include "desktop/mihomo_config.h"
#include "share_link.h"

#include <QString>

namespace korvel::vpn {

// The core's configuration text for a share link, with a fixed control secret.
inline QString coreConfigFor(const QString& link)
{
    const ParsedVpnUri parsed = parseVpnUri(link);
    return MihomoConfigBuilder::toYamlText(
        MihomoConfigBuilder::build(singboxOutboundFromProfile(parsed.kind(), parsed.profile()),
                                   QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef")));
}

}  // namespace korvel::vpn
