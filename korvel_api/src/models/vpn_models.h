#pragma once

#include "util/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

// One VPN subscription of the account. Never fails to read: a row with an empty subId is kept
// (and logged) so the caller can pass over it.
struct KorvelVpnSubscription {
    QString subId;
    std::optional<QString> name;
    bool enabled = false;
    std::optional<QString> expiresAt;
    std::optional<qint64> daysRemaining;
    bool expired = false;
    QStringList locations;
    std::optional<QString> createdAt;

    [[nodiscard]] static KorvelVpnSubscription fromJson(const Json& object);
};

// The proxy share links of one subscription. The text form counts the links and never shows them.
struct KorvelVpnConfig {
    QString subId;
    bool enabled = false;
    std::optional<QString> expiresAt;
    QStringList uris;
    qint64 count = 0;

    [[nodiscard]] static KorvelVpnConfig fromJson(const Json& object);
    [[nodiscard]] QString toString() const;
};

enum class VpnProtocol { wireguard, vmessGrpc, vmessWs, ikev2 };

[[nodiscard]] std::optional<VpnProtocol> vpnProtocolFromWire(const QString& wire);
[[nodiscard]] QString vpnProtocolWireName(VpnProtocol protocol);
// "VpnProtocol." followed by the value's name.
[[nodiscard]] QString toString(VpnProtocol protocol);

// A server of the hosted catalogue.
struct VpnServer {
    QString id;
    QString slug;
    QString name;
    QString countryIso2;
    std::optional<QString> city;
    std::vector<VpnProtocol> protocols;

    [[nodiscard]] static VpnServer fromJson(const Json& object);
};

struct VpnServerList {
    std::vector<VpnServer> servers;

    [[nodiscard]] static VpnServerList fromJson(const Json& object);
};

namespace korvel_api {

// The user's WireGuard profile for one hosted server; the interface configuration and the peer
// key are secrets and never appear in the text form.
struct VpnProfile {
    VpnServer server;
    QString interfaceConfig;
    QString peerPublicKey;
    std::optional<QString> endpoint;

    [[nodiscard]] static VpnProfile fromJson(const Json& object);
    [[nodiscard]] QString toString() const;
};

}  // namespace korvel_api

struct MeVpnProfile {
    std::optional<QString> shareLink;

    [[nodiscard]] static MeVpnProfile fromJson(const Json& object);
};

// One server of the account's server list.
struct MeVpnNode {
    QString serverId;
    std::optional<QString> region;
    std::optional<QString> city;
    std::optional<QString> protocol;

    [[nodiscard]] static MeVpnNode fromJson(const Json& object);
};

struct MeVpnConfig {
    std::vector<MeVpnNode> servers;

    [[nodiscard]] static MeVpnConfig fromJson(const Json& object);
};

// Holds nothing: a value only says that the summary loaded (and had the right member types).
struct VpnSummary {
    [[nodiscard]] static VpnSummary fromJson(const Json& object);
};

// Fair-use traffic usage of the current period.
struct VpnUsage {
    QDateTime periodEnd = QDateTime::fromMSecsSinceEpoch(0);
    qint64 bytesUsed = 0;
    qint64 bytesWarningAt = 0;
    qint64 bytesThrottleAt = 0;
    bool throttleActive = false;
    qint64 throttleDownMbps = 5;
    qint64 throttleUpMbps = 1;
    bool overQuota = false;

    [[nodiscard]] static VpnUsage fromJson(const Json& object);
    // bytesUsed / bytesThrottleAt held to 0..1; 0 without a threshold.
    [[nodiscard]] double progressRatio() const;
};

struct ByoEnrollment {
    QString enrollmentToken;
    std::optional<QDateTime> expiresAt;

    [[nodiscard]] static ByoEnrollment fromJson(const Json& object);
};

// One self-hosted server.
struct ByoVpnServer {
    QString nodeId;
    QString name;
    QString status = QStringLiteral("unknown");
    bool online = false;
    std::optional<QString> region;

    [[nodiscard]] static ByoVpnServer fromJson(const Json& object);
};

struct ByoVpnServerList {
    std::vector<ByoVpnServer> servers;

    [[nodiscard]] static ByoVpnServerList fromJson(const Json& object);
};

}  // namespace korvel
