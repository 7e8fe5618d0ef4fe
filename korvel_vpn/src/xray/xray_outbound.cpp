#include "xray/xray_outbound.h"

#include "link_text.h"
#include "share_link.h"
#include "vpn_errors.h"

#include "util/redact.h"

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;
using link_text::UriParts;

[[noreturn]] void fail(const QString& message)
{
    throw FormatException(message);
}

Json strings(const QStringList& items)
{
    Json list = Json::array();
    for (const QString& item : items)
        list.push_back(item.toStdString());
    return list;
}

// How the outbound reaches its server: the transport and its TLS or REALITY layer.
struct Stream {
    QString network = QStringLiteral("tcp");    // "tcp", "ws", "grpc" or "hysteria"
    QString security = QStringLiteral("none");  // "tls", "reality" or "none"
    std::optional<QString> serverName;
    std::optional<QStringList> alpn;
    std::optional<QString> fingerprint;  // the client hello to imitate ("chrome", "firefox", ...)
    bool allowInsecure = false;
    std::optional<QString> publicKey;
    std::optional<QString> shortId;
    std::optional<QString> path;        // the ws path or the grpc service name
    std::optional<QString> hostHeader;  // ws
    Json hysteria;                      // the hysteria transport's settings

    [[nodiscard]] Json toJson() const
    {
        Json stream = Json::object();
        stream["network"] = network.toStdString();
        stream["security"] = security.toStdString();
        if (security == QLatin1String("tls")) {
            Json tls = Json::object();
            if (serverName)
                tls["serverName"] = serverName->toStdString();
            if (const QStringList protocols = alpnProtocols(); !protocols.isEmpty())
                tls["alpn"] = strings(protocols);
            if (fingerprint)
                tls["fingerprint"] = fingerprint->toStdString();
            if (allowInsecure)
                tls["allowInsecure"] = true;
            stream["tlsSettings"] = std::move(tls);
        } else if (security == QLatin1String("reality")) {
            Json reality = Json::object();
            if (serverName)
                reality["serverName"] = serverName->toStdString();
            // REALITY needs a client hello to imitate; a link without one gets the commonest.
            reality["fingerprint"] = fingerprint.value_or(QStringLiteral("chrome")).toStdString();
            reality["publicKey"] = publicKey.value_or(QString()).toStdString();
            if (shortId)
                reality["shortId"] = shortId->toStdString();
            stream["realitySettings"] = std::move(reality);
        }
        if (network == QLatin1String("ws")) {
            Json ws = Json::object();
            ws["path"] = path.value_or(QStringLiteral("/")).toStdString();
            if (hostHeader)
                ws["headers"] = Json::object({{"Host", hostHeader->toStdString()}});
            stream["wsSettings"] = std::move(ws);
        } else if (network == QLatin1String("grpc")) {
            stream["grpcSettings"] = Json::object({{"serviceName", path.value_or(QString()).toStdString()}});
        } else if (network == QLatin1String("hysteria")) {
            stream["hysteriaSettings"] = hysteria;
        }
        return stream;
    }

    // Links often write empty items ("alpn=", "h2,,http/1.1"), which Go's TLS stack refuses at
    // connect time; they mean nothing, so they are left out.
    [[nodiscard]] QStringList alpnProtocols() const
    {
        QStringList protocols;
        for (const QString& item : alpn.value_or(QStringList())) {
            if (!item.trimmed().isEmpty())
                protocols.append(item.trimmed());
        }
        return protocols;
    }
};

Json outbound(const char* protocol, Json settings, const std::optional<Stream>& stream)
{
    Json entry = Json::object();
    entry["tag"] = "proxy";
    entry["protocol"] = protocol;
    entry["settings"] = std::move(settings);
    if (stream)
        entry["streamSettings"] = stream->toJson();
    return entry;
}

// A server entry of the "vnext" form (vmess, vless) or the "servers" form (the others).
Json server(const QString& host, int port)
{
    Json entry = Json::object();
    entry["address"] = host.toStdString();
    entry["port"] = port;
    return entry;
}

Json vnext(const QString& host, int port, Json user)
{
    Json entry = server(host, port);
    entry["users"] = Json::array({std::move(user)});
    return Json::object({{"vnext", Json::array({std::move(entry)})}});
}

Json servers(Json entry)
{
    return Json::object({{"servers", Json::array({std::move(entry)})}});
}

// The proxy protocol names the server; the transport carries the password, the bandwidth and the
// port hopping.
Json hysteria2Outbound(const VpnProfile& p)
{
    // XRay keeps the obfuscation outside the hysteria settings; a configuration without it could
    // never reach the server, so none is made.
    if (p.hysteriaObfsType)
        fail(QStringLiteral("hysteria obfuscation has no XRay form."));
    Json settings = Json::object();
    settings["version"] = 2;
    settings.update(server(p.host.value_or(QString()), p.port.value_or(0)));

    Json transport = Json::object();
    transport["version"] = 2;
    if (p.hysteriaPassword)
        transport["auth"] = p.hysteriaPassword->toStdString();
    if (p.hysteriaUpMbps)
        transport["up"] = QStringLiteral("%1 mbps").arg(*p.hysteriaUpMbps).toStdString();
    if (p.hysteriaDownMbps)
        transport["down"] = QStringLiteral("%1 mbps").arg(*p.hysteriaDownMbps).toStdString();
    if (p.hysteriaPorts)
        transport["udphop"] = Json::object({{"port", p.hysteriaPorts->toStdString()}, {"interval", 30}});

    Stream stream;
    stream.network = QStringLiteral("hysteria");
    stream.security = QStringLiteral("tls");
    stream.serverName = p.sni;
    stream.alpn = p.alpn;
    stream.allowInsecure = p.skipCertVerify.value_or(false);
    stream.hysteria = std::move(transport);
    return outbound("hysteria", std::move(settings), stream);
}

// The names under which links say that the server's certificate goes unchecked; the first present
// one counts, for every scheme alike.
const char* const kInsecureNames[] = {"skip-cert-verify", "allowInsecure", "insecure"};

bool insecureOf(const UriParts& uri)
{
    for (const char* name : kInsecureNames) {
        if (const auto value = uri.param(QLatin1String(name)))
            return link_text::booleanOf(value).value_or(false);
    }
    return false;
}

// A member of a vmess link's JSON by its text form ("true" for true, "1" for 1); none when absent.
std::optional<QString> memberText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

// The TLS choices a link makes beyond what the parser keeps: the client fingerprint ("fp") and an
// unchecked certificate.
struct LinkTls {
    std::optional<QString> fingerprint;
    bool allowInsecure = false;
};

LinkTls linkTls(const ParsedVpnUri& parsed)
{
    LinkTls tls;
    const QString& link = parsed.rawUri();
    if (parsed.kind() == VpnProtocolKind::vmessWs || parsed.kind() == VpnProtocolKind::vmessGrpc) {
        // The parser has read this payload already, so it decodes.
        const auto text = link_text::decodeBase64Text(link.mid(int(qstrlen("vmess://"))));
        const Json json = Json::parse(text.value_or(QString()).toStdString(), nullptr, false);
        if (!json.is_object())
            return tls;
        tls.fingerprint = memberText(json, "fp");
        for (const char* name : kInsecureNames) {
            if (const auto value = memberText(json, name)) {
                tls.allowInsecure = link_text::booleanOf(value).value_or(false);
                break;
            }
        }
    } else if (const auto uri = link_text::splitUri(link)) {
        tls.fingerprint = uri->nonEmptyParam(QStringLiteral("fp"));
        tls.allowInsecure = insecureOf(*uri);
    }
    if (tls.fingerprint && tls.fingerprint->isEmpty())
        tls.fingerprint.reset();
    return tls;
}

Json fromParsed(const ParsedVpnUri& parsed)
{
    const VpnProfile& p = parsed.profile();
    const QString host = p.host.value_or(QString());
    const int port = p.port.value_or(0);
    const LinkTls linkChoices = linkTls(parsed);
    switch (parsed.kind()) {
    case VpnProtocolKind::vmessWs:
    case VpnProtocolKind::vmessGrpc: {
        const Stream stream{.network = parsed.kind() == VpnProtocolKind::vmessWs ? QStringLiteral("ws")
                                                                                 : QStringLiteral("grpc"),
                            .security = QStringLiteral("tls"),
                            .serverName = p.sni,
                            .alpn = p.alpn,
                            .fingerprint = linkChoices.fingerprint,
                            .allowInsecure = linkChoices.allowInsecure,
                            .path = p.transportPath,
                            .hostHeader = p.transportHost};
        Json user = Json::object();
        user["id"] = p.uuid.value_or(QString()).toStdString();
        user["alterId"] = 0;
        user["security"] = "auto";
        return outbound("vmess", vnext(host, port, std::move(user)), stream);
    }
    case VpnProtocolKind::vless: {
        // A link with a public key is a REALITY link, whatever its security word said.
        const Stream stream{.security = p.publicKey ? QStringLiteral("reality") : QStringLiteral("tls"),
                            .serverName = p.sni,
                            .alpn = p.alpn,
                            .fingerprint = linkChoices.fingerprint,
                            .allowInsecure = linkChoices.allowInsecure,
                            .publicKey = p.publicKey,
                            .shortId = p.shortId};
        Json user = Json::object();
        user["id"] = p.uuid.value_or(QString()).toStdString();
        user["encryption"] = "none";
        if (p.flow)
            user["flow"] = p.flow->toStdString();
        return outbound("vless", vnext(host, port, std::move(user)), stream);
    }
    case VpnProtocolKind::shadowsocks: {
        // XRay runs no shadowsocks plugin; without it the server could never be reached.
        if (p.plugin)
            fail(QStringLiteral("shadowsocks plugin has no XRay form."));
        Json entry = server(host, port);
        entry["method"] = p.cipher.value_or(QString()).toStdString();
        entry["password"] = p.password.value_or(QString()).toStdString();
        return outbound("shadowsocks", servers(std::move(entry)), std::nullopt);
    }
    case VpnProtocolKind::hysteria2:
        return hysteria2Outbound(p);
    case VpnProtocolKind::wireguard:
    case VpnProtocolKind::ikev2:
        break;
    }
    fail(QStringLiteral("no XRay form for ") + toString(parsed.kind()));
}

std::optional<QString> firstParam(const UriParts& uri, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (auto value = uri.nonEmptyParam(QLatin1String(name)))
            return value;
    }
    return std::nullopt;
}

QString decodedUserInfo(const UriParts& uri)
{
    return link_text::percentDecode(uri.userInfo).value_or(uri.userInfo);
}

Json trojan(const QString& link)
{
    const auto uri = link_text::splitUri(link);
    if (!uri || uri->userInfo.isEmpty() || uri->host.isEmpty())
        fail(QStringLiteral("trojan URI malformed: ") + redactUri(QStringLiteral("trojan")));

    Stream stream;
    stream.network = uri->param(QStringLiteral("type")).value_or(QStringLiteral("tcp")).toLower();
    if (stream.network != QLatin1String("tcp") && stream.network != QLatin1String("ws")
        && stream.network != QLatin1String("grpc"))
        fail(QStringLiteral("Unsupported trojan transport \"type=") + stream.network
             + QStringLiteral("\" \u2014 use type=tcp, ws or grpc."));
    stream.security = uri->param(QStringLiteral("security")).value_or(QStringLiteral("tls")).toLower();
    if (stream.security != QLatin1String("tls") && stream.security != QLatin1String("reality")
        && stream.security != QLatin1String("none"))
        fail(QStringLiteral("Unsupported trojan security \"security=") + stream.security
             + QStringLiteral("\" \u2014 use security=tls, reality or none."));
    stream.publicKey = uri->nonEmptyParam(QStringLiteral("pbk"));
    if (stream.security == QLatin1String("reality") && !stream.publicKey)
        fail(QStringLiteral("trojan REALITY link is missing the required public-key (pbk)."));
    stream.shortId = uri->nonEmptyParam(QStringLiteral("sid"));
    stream.serverName = firstParam(*uri, {"sni", "peer"}).value_or(uri->host);
    stream.alpn = uri->listParam(QStringLiteral("alpn"));
    stream.fingerprint = uri->nonEmptyParam(QStringLiteral("fp"));
    stream.allowInsecure = insecureOf(*uri);
    stream.path = uri->nonEmptyParam(stream.network == QLatin1String("grpc") ? QStringLiteral("serviceName")
                                                                             : QStringLiteral("path"));
    stream.hostHeader = uri->nonEmptyParam(QStringLiteral("host"));

    Json entry = server(uri->host, uri->portOr(443));
    entry["password"] = decodedUserInfo(*uri).toStdString();
    return outbound("trojan", servers(std::move(entry)), stream);
}

// The user and password of a socks link: "user:pass" as written, else base64 of it; none
// without a userinfo.
std::optional<std::pair<QString, QString>> socksUser(const UriParts& uri)
{
    if (uri.userInfo.isEmpty())
        return std::nullopt;
    const QString text = uri.userInfo.contains(QLatin1Char(':'))
        ? decodedUserInfo(uri)
        : link_text::decodeBase64Text(uri.userInfo).value_or(QString());
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        fail(QStringLiteral("socks URI malformed: ") + redactUri(QStringLiteral("socks"), QStringLiteral("userinfo")));
    return std::pair{text.left(colon), text.mid(colon + 1)};
}

Json socks(const QString& link)
{
    const auto uri = link_text::splitUri(link);
    if (!uri || uri->host.isEmpty())
        fail(QStringLiteral("socks URI malformed: ") + redactUri(QStringLiteral("socks")));
    Json entry = server(uri->host, uri->portOr(1080));
    if (const auto user = socksUser(*uri))
        entry["users"] =
            Json::array({Json::object({{"user", user->first.toStdString()}, {"pass", user->second.toStdString()}})});
    return outbound("socks", servers(std::move(entry)), std::nullopt);
}

}  // namespace

Json xrayOutbound(const QString& input)
{
    const QString link = input.trimmed();
    if (link.startsWith(QLatin1String("trojan://")))
        return trojan(link);
    if (link.startsWith(QLatin1String("socks://")))
        return socks(link);
    // vmess, vless, ss and hysteria2 as the engine reads them; the parser refuses every other scheme,
    // hysteria version 1 ("hysteria://", "hy://") too, which XRay does not run.
    return fromParsed(parseVpnUri(link));
}

}  // namespace korvel::vpn
