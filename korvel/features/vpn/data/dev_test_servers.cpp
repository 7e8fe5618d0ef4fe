#include "features/vpn/data/dev_test_servers.h"

#include "features/vpn/data/share_link_label.h"
#include "share_link.h"
#include "vpn_app_settings.h"
#include "vpn_errors.h"

#include <QRegularExpression>

namespace korvel {

QStringList parseDevLinkList(const QString& setting)
{
    static const QRegularExpression separators(QStringLiteral("\\s+"));
    return setting.split(separators, Qt::SkipEmptyParts);
}

std::vector<DevTestServer> buildDevTestServers(const DevTestLinkLists& lists)
{
    std::vector<DevTestServer> rows;
    int nextId = -1;
    const auto add = [&](DevTestServer row) {
        row.id = nextId--;
        rows.push_back(std::move(row));
    };

    for (const QString& link : lists.vmess) {
        try {
            const vpn::VmessConfig config = vpn::VmessConfig::parse(link);
            add({0, QStringLiteral("vmess"), link, config.ps(), config.add(), config.port(), config.net(),
                 config.tls()});
        } catch (const vpn::FormatException&) {
        }
    }
    // Unnamed vless and ss rows are labelled without their secret (never the link itself).
    for (const QString& link : lists.vless)
        add({0, QStringLiteral("vless"), link, shareLinkLabel(link), QString(), 443, QStringLiteral("?"),
             QStringLiteral("?")});
    for (const QString& link : lists.ss)
        add({0, QStringLiteral("ss"), link, shareLinkLabel(link), QString(), 0, QStringLiteral("ss"), QString()});
    for (const QString& link : lists.hy2) {
        try {
            const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(link);
            const vpn::VpnProfile& profile = parsed.profile();
            if (!profile.host || profile.host->isEmpty() || !profile.port || *profile.port < 1)
                continue;
            const QString name = parsed.remark().isEmpty() ? *profile.host : parsed.remark();
            const QString tls =
                profile.skipCertVerify.value_or(false) ? QStringLiteral("tls insecure") : QStringLiteral("tls");
            add({0, QStringLiteral("hy2"), link, name, *profile.host, *profile.port, QStringLiteral("hysteria2"), tls});
        } catch (const vpn::FormatException&) {
        }
    }
    return rows;
}

const std::vector<DevTestServer>& devTestServers()
{
    static const std::vector<DevTestServer> servers = buildDevTestServers({
        parseDevLinkList(QString::fromUtf8(settings::vpn::kDevVmessUrls)),
        parseDevLinkList(QString::fromUtf8(settings::vpn::kDevVlessUrls)),
        parseDevLinkList(QString::fromUtf8(settings::vpn::kDevSsUrls)),
        parseDevLinkList(QString::fromUtf8(settings::vpn::kDevHy2Urls)),
    });
    return servers;
}

}  // namespace korvel
