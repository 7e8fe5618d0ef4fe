#include "models/vpn_models.h"

#include "util/backend_time.h"
#include "util/redact.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <utility>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(lcVpnModels, "korvel.api.vpn")

const Json* member(const Json& object, std::string_view key)
{
    return json::find(object, {key});
}

// "Tested" members: a value of another JSON type counts as absent.
std::optional<QString> testedText(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return json::toQString(value->get<std::string>());
}

std::optional<QString> testedNonEmptyText(const Json& object, std::string_view key)
{
    auto value = testedText(object, key);
    if (value && value->isEmpty())
        return std::nullopt;
    return value;
}

bool testedBoolean(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

std::optional<qint64> testedInteger(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return json::optionalInteger(object, {key});
}

// The text elements of a list member; anything but a list gives none.
QStringList textElements(const Json& object, std::string_view key)
{
    QStringList result;
    const Json* value = member(object, key);
    if (!value || !value->is_array())
        return result;
    for (const auto& element : *value) {
        if (element.is_string())
            result.append(json::toQString(element.get<std::string>()));
    }
    return result;
}

// Several answers may wrap their payload in a "data" object.
const Json& unwrapData(const Json& object)
{
    const Json* data = member(object, "data");
    return data && data->is_object() ? *data : object;
}

template<typename T>
std::vector<T> objectsOfTestedList(const Json& object, std::string_view key)
{
    std::vector<T> rows;
    const Json* list = member(object, key);
    if (!list || !list->is_array())
        return rows;
    for (const Json& row : json::objects(list))
        rows.push_back(T::fromJson(row));
    return rows;
}

template<typename T>
std::vector<T> objectsOfTypedList(const Json& object, std::string_view key)
{
    std::vector<T> rows;
    for (const Json& row : json::objects(json::array(object, key)))
        rows.push_back(T::fromJson(row));
    return rows;
}

constexpr std::array<std::pair<VpnProtocol, const char*>, 4> kProtocols{{
    {VpnProtocol::wireguard, "wireguard"},
    {VpnProtocol::vmessGrpc, "vmess_grpc"},
    {VpnProtocol::vmessWs, "vmess_ws"},
    {VpnProtocol::ikev2, "ikev2"},
}};

QString orNull(const std::optional<QString>& value)
{
    return value ? *value : QStringLiteral("null");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

KorvelVpnSubscription KorvelVpnSubscription::fromJson(const Json& object)
{
    KorvelVpnSubscription subscription;
    subscription.subId = testedText(object, "subId").value_or(QString());
    subscription.name = testedNonEmptyText(object, "name");
    subscription.enabled = testedBoolean(object, "enabled");
    subscription.expiresAt = testedNonEmptyText(object, "expiresAt");
    subscription.daysRemaining = testedInteger(object, "daysRemaining");
    subscription.expired = testedBoolean(object, "expired");
    subscription.locations = textElements(object, "locations");
    subscription.createdAt = testedNonEmptyText(object, "createdAt");
    if (subscription.subId.isEmpty()) {
        qCWarning(lcVpnModels).noquote()
            << "KorvelVpnSubscription.fromJson: empty subId (provisioning glitch) — row will be filtered out of connect path";
    }
    return subscription;
}

KorvelVpnConfig KorvelVpnConfig::fromJson(const Json& object)
{
    KorvelVpnConfig config;
    config.subId = testedText(object, "subId").value_or(QString());
    config.enabled = testedBoolean(object, "enabled");
    config.expiresAt = testedNonEmptyText(object, "expiresAt");
    config.uris = textElements(object, "uris");
    config.count = testedInteger(object, "count").value_or(config.uris.size());
    return config;
}

QString KorvelVpnConfig::toString() const
{
    return QStringLiteral("KorvelVpnConfig(subId=%1, enabled=%2, expiresAt=%3, uris.count=%4)")
        .arg(subId, boolText(enabled), orNull(expiresAt), QString::number(count));
}

std::optional<VpnProtocol> vpnProtocolFromWire(const QString& wire)
{
    for (const auto& [protocol, name] : kProtocols) {
        if (wire == QLatin1String(name))
            return protocol;
    }
    return std::nullopt;
}

QString vpnProtocolWireName(VpnProtocol protocol)
{
    for (const auto& [value, name] : kProtocols) {
        if (value == protocol)
            return QLatin1String(name);
    }
    return {};
}

QString toString(VpnProtocol protocol)
{
    switch (protocol) {
    case VpnProtocol::wireguard:
        return QStringLiteral("VpnProtocol.wireguard");
    case VpnProtocol::vmessGrpc:
        return QStringLiteral("VpnProtocol.vmessGrpc");
    case VpnProtocol::vmessWs:
        return QStringLiteral("VpnProtocol.vmessWs");
    case VpnProtocol::ikev2:
        return QStringLiteral("VpnProtocol.ikev2");
    }
    return {};
}

VpnServer VpnServer::fromJson(const Json& object)
{
    VpnServer server;
    server.id = json::requiredText(object, "id");
    server.slug = json::requiredText(object, "slug");
    server.name = json::requiredText(object, "name");
    server.countryIso2 = json::requiredText(object, "country_iso2");
    static_cast<void>(json::requiredText(object, "region_slug"));
    server.city = json::optionalText(object, {"city"});
    static_cast<void>(json::requiredText(object, "hostname"));
    if (const Json* protocols = json::array(object, "protocols")) {
        for (const auto& element : *protocols) {
            if (!element.is_string())
                continue;
            if (auto protocol = vpnProtocolFromWire(json::toQString(element.get<std::string>())))
                server.protocols.push_back(*protocol);
        }
    }
    static_cast<void>(json::optionalBoolean(object, {"is_active"}));
    return server;
}

VpnServerList VpnServerList::fromJson(const Json& object)
{
    return {objectsOfTypedList<VpnServer>(object, "servers")};
}

namespace korvel_api {

VpnProfile VpnProfile::fromJson(const Json& object)
{
    const Json* server = json::object(object, "server");
    if (!server)
        throw DataFormatError("member \"server\" is required");
    VpnProfile profile;
    profile.server = VpnServer::fromJson(*server);
    profile.interfaceConfig = json::requiredText(object, "interface_config");
    profile.peerPublicKey = json::requiredText(object, "peer_public_key");
    profile.endpoint = json::optionalText(object, {"endpoint"});
    return profile;
}

QString VpnProfile::toString() const
{
    return QStringLiteral("VpnProfile(server: %1, endpoint: %2, interfaceConfig: %3, peerPublicKey: <redacted>)")
        .arg(server.slug, endpoint.value_or(QStringLiteral("-")), redactBytes(interfaceConfig));
}

}  // namespace korvel_api

MeVpnProfile MeVpnProfile::fromJson(const Json& object)
{
    const Json& data = unwrapData(object);
    MeVpnProfile profile;
    profile.shareLink = json::optionalText(data, {"share_link"});
    for (auto key : {"server_id", "region", "city", "protocol"})
        static_cast<void>(json::optionalText(data, {key}));
    return profile;
}

MeVpnNode MeVpnNode::fromJson(const Json& object)
{
    MeVpnNode node;
    node.serverId = json::text(object, {"server_id"});
    node.region = json::optionalText(object, {"region"});
    node.city = json::optionalText(object, {"city"});
    node.protocol = json::optionalText(object, {"protocol"});
    return node;
}

MeVpnConfig MeVpnConfig::fromJson(const Json& object)
{
    return {objectsOfTestedList<MeVpnNode>(unwrapData(object), "servers")};
}

VpnSummary VpnSummary::fromJson(const Json& object)
{
    const Json& data = unwrapData(object);
    for (auto key : {"plan", "plan_label", "status", "current_period_end", "trial_ends_at"})
        static_cast<void>(json::optionalText(data, {key}));
    static_cast<void>(json::optionalNumber(data, {"device_limit"}));
    return {};
}

VpnUsage VpnUsage::fromJson(const Json& object)
{
    const Json& data = unwrapData(object);
    VpnUsage usage;
    if (auto periodEnd = testedText(data, "period_end")) {
        if (auto parsed = parseBackendTimestamp(*periodEnd))
            usage.periodEnd = *parsed;
    }
    if (auto used = json::optionalInteger(data, {"bytes_used", "quota_used_bytes"}))
        usage.bytesUsed = *used;
    else
        usage.bytesUsed = json::integer(data, {"bytes_up"}) + json::integer(data, {"bytes_down"});
    usage.bytesWarningAt = json::integer(data, {"bytes_warning_at"});
    usage.bytesThrottleAt = json::integer(data, {"bytes_throttle_at"});
    usage.throttleActive = json::boolean(data, {"throttle_active"});
    usage.throttleDownMbps = json::integer(data, {"throttle_down_mbps"}, 5);
    usage.throttleUpMbps = json::integer(data, {"throttle_up_mbps"}, 1);
    usage.overQuota = json::boolean(data, {"over_quota"});
    static_cast<void>(json::optionalNumber(data, {"quota_bytes"}));
    return usage;
}

double VpnUsage::progressRatio() const
{
    if (bytesThrottleAt == 0)
        return 0.0;
    return std::clamp(static_cast<double>(bytesUsed) / static_cast<double>(bytesThrottleAt), 0.0, 1.0);
}

ByoEnrollment ByoEnrollment::fromJson(const Json& object)
{
    ByoEnrollment enrollment;
    enrollment.enrollmentToken = json::text(object, {"enrollment_token"});
    if (auto expiresAt = testedText(object, "expires_at"))
        enrollment.expiresAt = parseBackendTimestamp(*expiresAt);
    static_cast<void>(json::optionalText(object, {"node_id"}));
    return enrollment;
}

ByoVpnServer ByoVpnServer::fromJson(const Json& object)
{
    ByoVpnServer server;
    server.nodeId = json::text(object, {"node_id"});
    server.name = json::text(object, {"name"});
    server.status = json::text(object, {"status"}, QStringLiteral("unknown"));
    server.online = json::boolean(object, {"online"});
    server.region = json::optionalText(object, {"region"});
    static_cast<void>(json::optionalNumber(object, {"peer_count"}));
    return server;
}

ByoVpnServerList ByoVpnServerList::fromJson(const Json& object)
{
    return {objectsOfTypedList<ByoVpnServer>(object, "data")};
}

}  // namespace korvel
