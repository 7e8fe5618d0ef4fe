#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace korvel::vpn {

// The core's "plugin" and "plugin-opts" for a shadowsocks plugin of a share link: obfs-local (or
// simple-obfs) and v2ray-plugin in websocket mode, with options in the plugin's own "key=value;flag"
// form (a backslash escapes ";", "=" and itself). Throws FormatException naming a plugin, option
// or mode the core has no form for, rather than dropping it.
[[nodiscard]] nlohmann::ordered_json mihomoPluginFields(const std::string& plugin, const std::string& options);

}  // namespace korvel::vpn
