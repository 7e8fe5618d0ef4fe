#include "desktop/mihomo_config.h"

#include "desktop/shadowsocks_plugin.h"

#include "vpn_build_settings.h"
#include "vpn_errors.h"

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

// A text of the link as the core's configuration carries it. The configuration is read as YAML,
// which takes no control characters (C0, DEL, C1) in any form, escaped or not; a link carrying one
// is refused here rather than by the core.
std::string str(const char* field, const std::optional<QString>& value, const QString& fallback = {})
{
    const QString text = value.value_or(fallback);
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.isSurrogate() || c.isNonCharacter())
            throw FormatException(QStringLiteral("server link has a control character in ") + QLatin1String(field));
    }
    return text.toStdString();
}

Json tlsBlock(const VpnProfile& profile, bool reality)
{
    Json tls = Json::object();
    tls["enabled"] = true;
    if (profile.sni)
        tls["server_name"] = str("sni", profile.sni);
    if (profile.skipCertVerify.value_or(false))
        tls["insecure"] = true;
    if (reality && profile.publicKey) {
        Json block = Json::object();
        block["enabled"] = true;
        block["public_key"] = str("pbk", profile.publicKey);
        if (profile.shortId)
            block["short_id"] = str("sid", profile.shortId);
        tls["reality"] = std::move(block);
    }
    tls["utls"] = Json{{"fingerprint", "chrome"}};
    return tls;
}

bool present(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && !it->is_null();
}

const Json& required(const Json& outbound, const char* key)
{
    if (!present(outbound, key))
        throw FormatException(QStringLiteral("outbound missing ") + QLatin1String(key));
    return outbound.at(key);
}

Json valueOr(const Json& object, const char* key, Json fallback)
{
    return present(object, key) ? object.at(key) : fallback;
}

// A text member as it is, any other value as its JSON text.
std::string textOf(const Json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

Json singboxOutboundFromProfile(VpnProtocolKind kind, const VpnProfile& profile)
{
    Json outbound = Json::object();
    outbound["tag"] = "proxy";
    outbound["server"] = str("host", profile.host);
    outbound["server_port"] = profile.port.value_or(0);
    switch (kind) {
    case VpnProtocolKind::vmessGrpc:
        outbound["type"] = "vmess";
        outbound["uuid"] = str("id", profile.uuid);
        outbound["security"] = "auto";
        outbound["transport"] = Json{{"type", "grpc"}, {"service_name", str("path", profile.transportPath)}};
        outbound["tls"] = tlsBlock(profile, false);
        break;
    case VpnProtocolKind::vmessWs: {
        outbound["type"] = "vmess";
        outbound["uuid"] = str("id", profile.uuid);
        outbound["security"] = "auto";
        const QString hostHeader =
            profile.transportHost.value_or(profile.sni.value_or(profile.host.value_or(QString())));
        Json transport = Json::object();
        transport["type"] = "ws";
        transport["path"] = str("path", profile.transportPath, QStringLiteral("/"));
        transport["headers"] = Json{{"Host", str("host", hostHeader)}};
        outbound["transport"] = std::move(transport);
        outbound["tls"] = tlsBlock(profile, false);
        break;
    }
    case VpnProtocolKind::vless:
        outbound["type"] = "vless";
        outbound["uuid"] = str("id", profile.uuid);
        if (profile.flow)
            outbound["flow"] = str("flow", profile.flow);
        outbound["tls"] = tlsBlock(profile, profile.publicKey.has_value());
        break;
    case VpnProtocolKind::shadowsocks:
        outbound["type"] = "shadowsocks";
        outbound["method"] = str("method", profile.cipher);
        outbound["password"] = str("password", profile.password);
        if (profile.plugin) {
            outbound["plugin"] = str("plugin", profile.plugin);
            outbound["plugin_opts"] = str("plugin", profile.pluginOptions);
        }
        break;
    case VpnProtocolKind::hysteria2:
    case VpnProtocolKind::wireguard:
    case VpnProtocolKind::ikev2:
        throw FormatException(QStringLiteral("desktop mihomo: unsupported kind ") + toString(kind));
    }
    return outbound;
}

Json MihomoProxyConverter::fromSingboxOutbound(const Json& outbound)
{
    if (!present(outbound, "server") || !present(outbound, "server_port"))
        throw FormatException(QStringLiteral("outbound missing server/server_port"));

    Json entry = Json::object();
    entry["name"] = valueOr(outbound, "tag", "proxy");
    entry["server"] = outbound.at("server");
    entry["port"] = outbound.at("server_port");

    const Json type = valueOr(outbound, "type", nullptr);
    const std::string typeName = type.is_string() ? type.get<std::string>() : std::string();
    if (typeName == "vmess") {
        entry["type"] = "vmess";
        entry["uuid"] = required(outbound, "uuid");
        entry["alterId"] = valueOr(outbound, "alter_id", 0);
        entry["cipher"] = valueOr(outbound, "security", "auto");
    } else if (typeName == "vless") {
        entry["type"] = "vless";
        entry["uuid"] = required(outbound, "uuid");
        if (present(outbound, "flow"))
            entry["flow"] = outbound.at("flow");
    } else if (typeName == "trojan") {
        entry["type"] = "trojan";
        entry["password"] = required(outbound, "password");
    } else if (typeName == "shadowsocks") {
        entry["type"] = "ss";
        entry["cipher"] = required(outbound, "method");
        entry["password"] = required(outbound, "password");
        if (present(outbound, "plugin")) {
            const Json options = valueOr(outbound, "plugin_opts", "");
            entry.update(mihomoPluginFields(textOf(outbound.at("plugin")), textOf(options)));
        }
        return entry;
    } else {
        throw FormatException(QStringLiteral("unsupported sing-box outbound type: ")
                              + QString::fromStdString(textOf(type)));
    }

    if (present(outbound, "transport") && outbound.at("transport").is_object()) {
        const Json& transport = outbound.at("transport");
        const Json transportType = valueOr(transport, "type", "");
        const QString kind =
            transportType.is_string() ? QString::fromStdString(transportType.get<std::string>()).toLower() : QString();
        if (kind == "ws") {
            Json options = Json::object();
            options["path"] = valueOr(transport, "path", "/");
            if (present(transport, "headers"))
                options["headers"] = transport.at("headers");
            entry["network"] = "ws";
            entry["ws-opts"] = std::move(options);
        } else if (kind == "grpc") {
            entry["network"] = "grpc";
            entry["grpc-opts"] = Json{{"grpc-service-name", valueOr(transport, "service_name", "")}};
        }
    }

    if (present(outbound, "tls") && outbound.at("tls").is_object()) {
        const Json& tls = outbound.at("tls");
        if (valueOr(tls, "enabled", false) == Json(true)) {
            entry["tls"] = true;
            if (present(tls, "server_name"))
                entry["servername"] = tls.at("server_name");
            if (valueOr(tls, "insecure", false) == Json(true))
                entry["skip-cert-verify"] = true;
            const Json reality = valueOr(tls, "reality", nullptr);
            if (reality.is_object() && valueOr(reality, "enabled", false) == Json(true)) {
                Json options = Json::object();
                options["public-key"] = valueOr(reality, "public_key", nullptr);
                if (present(reality, "short_id"))
                    options["short-id"] = reality.at("short_id");
                entry["reality-opts"] = std::move(options);
                const Json utls = valueOr(tls, "utls", nullptr);
                if (utls.is_object() && present(utls, "fingerprint"))
                    entry["client-fingerprint"] = utls.at("fingerprint");
            }
        }
    }
    return entry;
}

Json MihomoConfigBuilder::build(const Json& outbound, const QString& secret)
{
    const Json proxy = MihomoProxyConverter::fromSingboxOutbound(outbound);

    Json tun = Json::object();
    tun["enable"] = true;
    tun["stack"] = "system";
    tun["auto-route"] = true;
    tun["auto-detect-interface"] = true;
    tun["dns-hijack"] = Json::array({"any:53"});

    Json dns = Json::object();
    dns["enable"] = true;
    dns["ipv6"] = false;
    dns["enhanced-mode"] = "fake-ip";
    dns["fake-ip-range"] = "198.18.0.1/16";
    dns["default-nameserver"] = Json::array({build::kDnsDefaultA, build::kDnsDefaultB});
    dns["nameserver"] =
        Json::array({build::kDnsDefaultA, build::kDnsDefaultB, build::kDnsExtraC, build::kDnsExtraD, build::kDnsDohE});
    dns["proxy-server-nameserver"] =
        Json::array({build::kDnsDefaultA, build::kDnsDefaultB, build::kDnsExtraC, build::kDnsExtraD});

    Json group = Json::object();
    group["name"] = "PROXY";
    group["type"] = "select";
    group["proxies"] = Json::array({proxy.at("name")});

    Json document = Json::object();
    document["mixed-port"] = 7890;
    document["mode"] = "rule";
    document["log-level"] = "info";
    document["ipv6"] = false;
    document["external-controller"] = "127.0.0.1:9090";
    document["secret"] = secret.toStdString();
    document["tun"] = std::move(tun);
    document["dns"] = std::move(dns);
    document["proxies"] = Json::array({proxy});
    document["proxy-groups"] = Json::array({std::move(group)});
    document["rules"] = Json::array({"MATCH,PROXY"});
    return document;
}

QString MihomoConfigBuilder::toYamlText(const Json& document)
{
    return QString::fromStdString(document.dump(2));
}

}  // namespace korvel::vpn
