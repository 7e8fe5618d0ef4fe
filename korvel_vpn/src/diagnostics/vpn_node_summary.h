#pragma once

#include "share_link.h"

#include <QString>

#include <optional>

namespace korvel::vpn {

// A log-safe one-line description of `link` and of what the parser made of it: never the user id,
// passwords, keys, nor a query value longer than 32 characters; a query name is shown only when
// it looks like a parameter's name (at most 32 letters, digits, '_', '-' or '.'), else counted.
[[nodiscard]] QString vpnRemoteNodeSummary(const QString& link, const std::optional<ParsedVpnUri>& parsed);

}  // namespace korvel::vpn
