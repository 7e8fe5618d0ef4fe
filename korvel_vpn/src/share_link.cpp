#include "share_link.h"

#include "link_text.h"
#include "vpn_errors.h"

#include "util/json.h"
#include "util/redact.h"

#include <QRegularExpression>

namespace korvel::vpn {
namespace {

using korvel::Json;
using link_text::UriParts;

const QString kMiddleDot = QStringLiteral(" \u00b7 ");

[[noreturn]] void fail(const QString& message)
{
    throw FormatException(message);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A JSON value by its text form; absent and null read as `fallback`.
QString textOf(const Json& object, const char* key, const QString& fallback = {})
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

int integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The decoded vmess JSON object; on failure `stage` names the step ("base64" or "json") and
// `detail` says why without quoting the payload.
std::optional<Json> decodeVmess(const QString& payload, QString* stage, QString* detail)
{
    const auto text = link_text::decodeBase64Text(payload, detail);
    if (!text) {
        *stage = QStringLiteral("base64");
        return std::nullopt;
    }
    try {
        Json json = json::parse(text->toUtf8());
        if (!json.is_object()) {
            *stage = QStringLiteral("json");
            *detail = QStringLiteral("not a JSON object");
            return std::nullopt;
        }
        return json;
    } catch (const Json::parse_error& error) {
        // Only the position: what the parser last read can be part of the user id.
        *stage = QStringLiteral("json");
        *detail = QStringLiteral("syntax error at byte %1").arg(error.byte);
        return std::nullopt;
    }
}

// The text before "://" (none without it), at most 16 characters: what follows can be a user id
// or a password.
QString schemeAsWritten(const QString& link)
{
    const qsizetype end = link.indexOf(QLatin1String("://"));
    return end < 0 ? QString() : link.left(std::min<qsizetype>(end, 16));
}

ParsedVpnUri parseVmess(const QString& link)
{
    QString stage;
    QString detail;
    const auto json = decodeVmess(link.mid(int(qstrlen("vmess://"))), &stage, &detail);
    if (!json)
        fail(QStringLiteral("vmess URI malformed: ") + redactUri(QStringLiteral("vmess"), stage));

    const QString add = textOf(*json, "add");
    const int port = integerOf(textOf(*json, "port", QStringLiteral("0")));
    const QString id = textOf(*json, "id");
    const QString net = textOf(*json, "net", QStringLiteral("tcp"));
    const QString tls = textOf(*json, "tls");
    const QString sni = textOf(*json, "sni");
    const QString path = textOf(*json, "path");
    const QString hostHeader = textOf(*json, "host");

    VpnProtocolKind kind;
    if (net == "ws")
        kind = VpnProtocolKind::vmessWs;
    else if (net == "grpc")
        kind = VpnProtocolKind::vmessGrpc;
    else
        fail(QStringLiteral("Unsupported VMess transport ") + quoted(net)
             + QStringLiteral(" \u2014 only ws and grpc are wired in the iOS provider; rebuild the link with net=ws or "
                              "net=grpc, or wait for the tcp/h2/kcp/quic transports to land."));
    if (tls != "tls")
        fail(
            QStringLiteral("Non-TLS VMess link rejected (tls=") + quoted(tls)
            + QStringLiteral(") \u2014 the iOS packet-tunnel always negotiates TLS. Use tls=tls in the link or fix the "
                             "source."));

    VpnProfile profile;
    profile.host = add;
    profile.port = port;
    profile.uuid = id;
    profile.sni = !sni.isEmpty() ? sni : !hostHeader.isEmpty() ? hostHeader : add;
    if (kind == VpnProtocolKind::vmessGrpc)
        profile.alpn = QStringList{QStringLiteral("h2")};
    if (!path.isEmpty())
        profile.transportPath = path;
    if (!hostHeader.isEmpty())
        profile.transportHost = hostHeader;
    return ParsedVpnUri(kind, std::move(profile), textOf(*json, "ps"), link);
}

ParsedVpnUri parseVless(const QString& link)
{
    const auto uri = link_text::splitUri(link);
    if (!uri || uri->userInfo.isEmpty())
        fail(QStringLiteral("vless URI malformed: ") + redactUri(QStringLiteral("vless")));

    const QString type = uri->param(QStringLiteral("type")).value_or(QStringLiteral("tcp")).toLower();
    if (type == "xhttp" || type == "splithttp")
        fail(QStringLiteral("VLESS \"xhttp\" transport is not supported. Use a REALITY server over TCP "
                            "(flow=xtls-rprx-vision)."));
    if (type != "tcp")
        fail(QStringLiteral("Unsupported VLESS transport \"type=") + type
             + QStringLiteral("\" \u2014 use type=tcp (REALITY + Vision)."));

    const QString security = uri->param(QStringLiteral("security")).value_or(QStringLiteral("tls")).toLower();
    if (security != "tls" && security != "reality")
        fail(QStringLiteral("Unsupported VLESS security \"security=") + security
             + QStringLiteral("\" \u2014 use security=tls (standard TLS) or security=reality (XTLS Vision)."));
    const auto publicKey = uri->nonEmptyParam(QStringLiteral("pbk"));
    if (security == "reality" && !publicKey)
        fail(QStringLiteral("VLESS REALITY link is missing the required public-key (pbk) \u2014 connect would "
                            "silently dial plain TLS instead of REALITY."));

    VpnProfile profile;
    profile.host = uri->host;
    profile.port = uri->portOr(443);
    profile.uuid = uri->userInfo;
    profile.flow = uri->nonEmptyParam(QStringLiteral("flow"));
    profile.sni = uri->param(QStringLiteral("sni")).value_or(uri->host);
    if (const auto alpn = uri->param(QStringLiteral("alpn"))) {
        QStringList items;
        for (const QString& item : alpn->split(','))
            items.append(item.trimmed());
        profile.alpn = items;
    }
    profile.publicKey = publicKey;
    profile.shortId = uri->nonEmptyParam(QStringLiteral("sid"));
    return ParsedVpnUri(VpnProtocolKind::vless, std::move(profile), uri->remark(), link);
}

ParsedVpnUri parseShadowsocks(const QString& link)
{
    const auto uri = link_text::splitUri(link);
    if (!uri)
        fail(QStringLiteral("ss URI malformed: ") + redactUri(QStringLiteral("ss")));
    const auto userInfo = link_text::decodeBase64Text(uri->userInfo);
    const qsizetype colon = userInfo ? userInfo->indexOf(':') : -1;
    if (colon < 0)
        fail(QStringLiteral("ss URI malformed: ") + redactUri(QStringLiteral("ss"), QStringLiteral("userinfo")));
    const QString method = userInfo->left(colon);
    const QString password = userInfo->mid(colon + 1);
    if (uri->host.isEmpty() || method.isEmpty() || password.isEmpty())
        fail(QStringLiteral("ss URI missing host/method/password: ") + redactUri(QStringLiteral("ss")));

    VpnProfile profile;
    profile.host = uri->host;
    profile.port = uri->portOr(443);
    profile.cipher = method;
    profile.password = password;
    // "plugin=NAME;OPTIONS": the options stay as written for whatever carries the plugin.
    if (const auto plugin = uri->nonEmptyParam(QStringLiteral("plugin"))) {
        const qsizetype semicolon = plugin->indexOf(QLatin1Char(';'));
        profile.plugin = plugin->left(semicolon).trimmed();
        if (semicolon >= 0 && semicolon + 1 < plugin->size())
            profile.pluginOptions = plugin->mid(semicolon + 1);
    }
    return ParsedVpnUri(VpnProtocolKind::shadowsocks, std::move(profile), uri->remark(), link);
}

ParsedVpnUri parseHysteria2(const QString& link)
{
    const QString normalized =
        link.startsWith(QLatin1String("hy2://")) ? QStringLiteral("hysteria2://") + link.mid(6) : link;
    const auto uri = link_text::splitUri(normalized);
    if (!uri || uri->userInfo.isEmpty())
        fail(QStringLiteral("hysteria2 URI malformed: ") + redactUri(QStringLiteral("hysteria2")));

    VpnProfile profile;
    profile.hysteriaPassword = link_text::percentDecode(uri->userInfo).value_or(uri->userInfo);
    profile.host = uri->host;
    profile.port = uri->portOr(443);
    profile.hysteriaObfsType = uri->nonEmptyParam(QStringLiteral("obfs"));
    profile.hysteriaObfsPassword = uri->nonEmptyParam(QStringLiteral("obfs-password"));
    profile.hysteriaUpMbps = uri->integerParam(QStringLiteral("upmbps"));
    profile.hysteriaDownMbps = uri->integerParam(QStringLiteral("downmbps"));
    auto ports = uri->param(QStringLiteral("ports"));
    if (!ports)
        ports = uri->param(QStringLiteral("mport"));
    if (ports && !ports->isEmpty())
        profile.hysteriaPorts = ports;
    for (const char* name : {"skip-cert-verify", "allowInsecure", "insecure"}) {
        if (const auto value = uri->param(QLatin1String(name))) {
            profile.skipCertVerify = link_text::booleanOf(value);
            break;
        }
    }
    profile.sni = uri->nonEmptyParam(QStringLiteral("sni"));
    profile.alpn = uri->listParam(QStringLiteral("alpn"));
    return ParsedVpnUri(VpnProtocolKind::hysteria2, std::move(profile), uri->remark(), link);
}

}  // namespace

ParsedVpnUri parseVpnUri(const QString& input)
{
    const QString link = input.trimmed();
    if (link.startsWith(QLatin1String("vmess://")))
        return parseVmess(link);
    if (link.startsWith(QLatin1String("vless://")))
        return parseVless(link);
    if (link.startsWith(QLatin1String("ss://")))
        return parseShadowsocks(link);
    if (link.startsWith(QLatin1String("hysteria2://")) || link.startsWith(QLatin1String("hy2://")))
        return parseHysteria2(link);
    fail(QStringLiteral("Unsupported VPN URI scheme: ") + quoted(schemeAsWritten(link)));
}

VpnNode VpnNode::fromParsedVpnUri(const ParsedVpnUri& parsed)
{
    const VpnProfile& profile = parsed.profile();
    return VpnNode(parsed.remark(), schemeLabel(parsed.kind()), profile.host.value_or(QString()),
                   profile.port.value_or(0), parsed.rawUri(), parsed.kind());
}

VpnNode VpnNode::withName(QString name) const
{
    VpnNode copy = *this;
    copy.m_name = std::move(name);
    return copy;
}

QString VpnNode::toString() const
{
    return QStringLiteral("VpnNode(") + m_scheme + kMiddleDot + m_name + kMiddleDot + m_host + QLatin1Char(':')
        + QString::number(m_port) + QLatin1Char(')');
}

VmessConfig VmessConfig::parse(const QString& input)
{
    const QString link = input.trimmed();
    if (!link.startsWith(QLatin1String("vmess://"))) {
        // Only the scheme as written (with "//" when present): the rest of a share link can start
        // with its user id or password.
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(//)?"));
        const QRegularExpressionMatch match = scheme.match(link);
        if (!match.hasMatch())
            fail(QStringLiteral("Not a vmess URL: no URI scheme"));
        fail(QStringLiteral("Not a vmess URL: starts with ") + quoted(match.captured(0)));
    }
    QString stage;
    QString detail;
    const auto json = decodeVmess(link.mid(int(qstrlen("vmess://"))), &stage, &detail);
    if (!json) {
        fail(stage == "base64" ? QStringLiteral("vmess base64 decode failed: ") + detail
                               : QStringLiteral("vmess JSON decode failed: ") + detail);
    }
    return VmessConfig(textOf(*json, "ps"), textOf(*json, "add"), integerOf(textOf(*json, "port")),
                       textOf(*json, "net", QStringLiteral("tcp")), textOf(*json, "tls"));
}

QString VmessConfig::toString() const
{
    return QStringLiteral("VmessConfig(") + m_ps + kMiddleDot + m_add + QLatin1Char(':') + QString::number(m_port)
        + kMiddleDot + m_net + QLatin1Char('/') + m_tls + QLatin1Char(')');
}

}  // namespace korvel::vpn
