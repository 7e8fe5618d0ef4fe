#pragma once

#include "vpn_profile.h"

#include <QString>

namespace korvel::vpn {

// A share link read into its kind and connection parameters.
class ParsedVpnUri {
public:
    ParsedVpnUri(VpnProtocolKind kind, VpnProfile profile, QString remark, QString rawUri)
        : m_kind(kind), m_profile(std::move(profile)), m_remark(std::move(remark)), m_rawUri(std::move(rawUri))
    {
    }

    [[nodiscard]] VpnProtocolKind kind() const { return m_kind; }
    [[nodiscard]] const VpnProfile& profile() const { return m_profile; }
    // The link's display name, "" when it has none.
    [[nodiscard]] const QString& remark() const { return m_remark; }
    // The trimmed link as given (a hy2 link keeps its "hy2://" prefix).
    [[nodiscard]] const QString& rawUri() const { return m_rawUri; }

private:
    VpnProtocolKind m_kind;
    VpnProfile m_profile;
    QString m_remark;
    QString m_rawUri;
};

// Reads a "vmess://", "vless://", "ss://", "hysteria2://" or "hy2://" link. Throws FormatException
// with a message that names what to change and never repeats an id, password, key or host.
[[nodiscard]] ParsedVpnUri parseVpnUri(const QString& link);

// A selectable server as lists and pickers show it.
class VpnNode {
public:
    VpnNode(QString name, QString scheme, QString host, int port, QString rawUri, VpnProtocolKind kind)
        : m_name(std::move(name)), m_scheme(std::move(scheme)), m_host(std::move(host)), m_port(port),
          m_rawUri(std::move(rawUri)), m_kind(kind)
    {
    }

    [[nodiscard]] static VpnNode fromParsedVpnUri(const ParsedVpnUri& parsed);
    // A copy under another display name (a stored label, an account server's place).
    [[nodiscard]] VpnNode withName(QString name) const;

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& scheme() const { return m_scheme; }
    [[nodiscard]] const QString& host() const { return m_host; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] const QString& rawUri() const { return m_rawUri; }
    [[nodiscard]] VpnProtocolKind kind() const { return m_kind; }

    // "VpnNode(vless · Tokyo · example.com:443)".
    [[nodiscard]] QString toString() const;

private:
    QString m_name;
    QString m_scheme;
    QString m_host;
    int m_port;
    QString m_rawUri;
    VpnProtocolKind m_kind;
};

// A parse-only summary of a vmess link for the developer tools; no transport or TLS checks.
class VmessConfig {
public:
    // Throws FormatException.
    [[nodiscard]] static VmessConfig parse(const QString& link);

    [[nodiscard]] const QString& ps() const { return m_ps; }
    [[nodiscard]] const QString& add() const { return m_add; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] const QString& net() const { return m_net; }
    [[nodiscard]] const QString& tls() const { return m_tls; }

    // "VmessConfig(ps · add:port · net/tls)".
    [[nodiscard]] QString toString() const;

private:
    VmessConfig(QString ps, QString add, int port, QString net, QString tls)
        : m_ps(std::move(ps)), m_add(std::move(add)), m_port(port), m_net(std::move(net)), m_tls(std::move(tls))
    {
    }

    QString m_ps;
    QString m_add;
    int m_port;
    QString m_net;
    QString m_tls;
};

}  // namespace korvel::vpn
