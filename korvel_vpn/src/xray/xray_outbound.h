#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace korvel::vpn {

// The proxy outbound (tag "proxy") of an XRay configuration for one share link: vmess, vless,
// trojan, ss, socks or hysteria2 ("hysteria2", "hy2"), keeping the link's TLS fingerprint and
// unchecked-certificate choice. Throws FormatException for any other scheme (hysteria version 1
// included), for what XRay cannot run (a shadowsocks plugin, hysteria obfuscation) and for a link
// it cannot read; no message repeats the link's user id, password, key or host.
[[nodiscard]] nlohmann::ordered_json xrayOutbound(const QString& link);

}  // namespace korvel::vpn
