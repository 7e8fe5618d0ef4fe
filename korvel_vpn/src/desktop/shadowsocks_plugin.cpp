#include "desktop/shadowsocks_plugin.h"

#include "vpn_errors.h"

#include <optional>
#include <utility>
#include <vector>

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;
// An option and its value; a flag ("tls") has none.
using Option = std::pair<std::string, std::optional<std::string>>;

[[noreturn]] void fail(const std::string& message)
{
    throw FormatException(QString::fromStdString(message));
}

// What a message repeats of a link's text: the names and modes it quotes are short words.
std::string shown(const std::string& text)
{
    const QString whole = QString::fromStdString(text);
    return whole.size() <= 32 ? text : (whole.left(32) + QStringLiteral("\u2026")).toStdString();
}

std::vector<Option> splitOptions(const std::string& text)
{
    std::vector<Option> options;
    std::string part;
    std::string value;
    bool valued = false;  // an '=' has come: the rest of the option is its value
    auto finish = [&] {
        if (!part.empty() || valued)
            options.emplace_back(part, valued ? std::optional<std::string>(value) : std::nullopt);
        part.clear();
        value.clear();
        valued = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& target = valued ? value : part;
        if (c == '\\' && i + 1 < text.size())
            target += text[++i];
        else if (c == ';')
            finish();
        else if (c == '=' && !valued)
            valued = true;
        else
            target += c;
    }
    finish();
    return options;
}

// A flag, or a value of "true", "1" and the like; mux also takes the connection count, 0 being off.
bool switchOf(const std::string& plugin, const Option& option)
{
    if (!option.second)
        return true;
    const std::string& value = *option.second;
    if (value == "1" || value == "true" || value == "yes")
        return true;
    if (value == "0" || value == "false" || value == "no")
        return false;
    if (option.first == "mux" && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
        return true;
    fail("unsupported " + plugin + " " + option.first + ": " + shown(value));
}

// Options that only tune the plugin's own process (its log level, TCP fast open) are left out; any
// other would change how the connection is made, so one the core has no form for is refused.
bool tunesOnlyThePlugin(const std::string& name)
{
    return name == "loglevel" || name == "fast-open" || name == "fastOpen";
}

const std::string& valueOf(const std::string& plugin, const Option& option)
{
    if (!option.second)
        fail(plugin + " option " + option.first + " needs a value");
    return *option.second;
}

Json obfsOptions(const std::string& plugin, const std::vector<Option>& options)
{
    Json opts = Json::object();
    std::optional<std::string> host;
    for (const Option& option : options) {
        if (option.first == "obfs") {
            const std::string& mode = valueOf(plugin, option);
            if (mode != "http" && mode != "tls")
                fail("unsupported " + plugin + " obfs: " + shown(mode));
            opts["mode"] = mode;
        } else if (option.first == "obfs-host") {
            host = valueOf(plugin, option);
        } else if (!tunesOnlyThePlugin(option.first)) {
            fail("unsupported " + plugin + " option: " + shown(option.first));
        }
    }
    if (!opts.contains("mode"))
        fail(plugin + " needs obfs=http or obfs=tls");
    if (host)
        opts["host"] = *host;
    return opts;
}

Json v2rayOptions(const std::string& plugin, const std::vector<Option>& options)
{
    std::optional<std::string> host;
    std::optional<std::string> path;
    bool tls = false;
    std::optional<bool> mux;
    for (const Option& option : options) {
        const std::string& name = option.first;
        if (name == "mode") {
            if (valueOf(plugin, option) != "websocket")
                fail("unsupported " + plugin + " mode: " + shown(*option.second));
        } else if (name == "host") {
            host = valueOf(plugin, option);
        } else if (name == "path") {
            path = valueOf(plugin, option);
        } else if (name == "tls") {
            tls = switchOf(plugin, option);
        } else if (name == "mux") {
            mux = switchOf(plugin, option);
        } else if (!tunesOnlyThePlugin(name)) {
            fail("unsupported " + plugin + " option: " + shown(name));
        }
    }
    Json opts = Json::object();
    opts["mode"] = "websocket";
    if (host)
        opts["host"] = *host;
    if (path)
        opts["path"] = *path;
    if (tls)
        opts["tls"] = true;
    if (mux)
        opts["mux"] = *mux;
    return opts;
}

}  // namespace

Json mihomoPluginFields(const std::string& plugin, const std::string& options)
{
    const std::vector<Option> parsed = splitOptions(options);
    Json fields = Json::object();
    if (plugin == "obfs-local" || plugin == "simple-obfs") {
        fields["plugin"] = "obfs";
        fields["plugin-opts"] = obfsOptions(plugin, parsed);
    } else if (plugin == "v2ray-plugin") {
        fields["plugin"] = "v2ray-plugin";
        fields["plugin-opts"] = v2rayOptions(plugin, parsed);
    } else {
        fail("unsupported shadowsocks plugin: " + shown(plugin));
    }
    return fields;
}

}  // namespace korvel::vpn
