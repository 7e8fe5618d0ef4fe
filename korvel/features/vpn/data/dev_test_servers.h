#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace korvel {

// A developer test server from the build's link lists.
struct DevTestServer {
    // Negative: -1, -2, … in list order.
    int id = 0;
    // "vmess", "vless", "ss" or "hy2".
    QString kind;
    QString rawUri;
    // The row's label; never the link itself.
    QString name;
    QString host;
    int port = 0;
    QString network;
    QString tls;

    friend bool operator==(const DevTestServer&, const DevTestServer&) = default;
};

// The four link lists a build can carry, walked in this order.
struct DevTestLinkLists {
    QStringList vmess;
    QStringList vless;
    QStringList ss;
    QStringList hy2;
};

// One build setting's links: separated by white space, empty entries dropped.
[[nodiscard]] QStringList parseDevLinkList(const QString& setting);

// Rows for the lists; links that do not read are skipped. Errors other than format errors pass.
[[nodiscard]] std::vector<DevTestServer> buildDevTestServers(const DevTestLinkLists& lists);

// The build's test servers, built once on first use; empty unless the build sets the lists.
[[nodiscard]] const std::vector<DevTestServer>& devTestServers();

}  // namespace korvel
