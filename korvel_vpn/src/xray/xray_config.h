#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace korvel::vpn {

// A whole XRay configuration for one share link: "log", "inbounds" (local SOCKS and HTTP
// listeners), "outbounds" (the link's proxy, then direct and block), "dns" and "routing", in
// this order and without null members. Throws FormatException as xrayOutbound does.
[[nodiscard]] nlohmann::ordered_json xrayConfig(const QString& link);

// The same configuration as JSON text with two blanks of indentation per level.
[[nodiscard]] QString xrayConfigText(const QString& link);

}  // namespace korvel::vpn
