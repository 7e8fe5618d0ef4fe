/*
 * Checks how developer-supplied share links become server rows: settings text is split into links,
 * links are parsed into rows numbered downwards from -1, and a link without a usable remark gets a
 * label built from its other parts. The rows are compared whole, so a change to an id, a label or
 * a placeholder field shows up here. Names are also checked for leaked credentials, since the
 * links carry them in plain sight.
 */
#include "features/vpn/data/dev_test_servers.h"
#include "features/vpn/data/share_link_label.h"

#include <gtest/gtest.h>

#include <ostream>

namespace korvel {

// Readable rows in failure messages.
inline void PrintTo(const DevTestServer& row, std::ostream* out)
{
    *out << QStringLiteral("{%1, %2, %3, %4, %5, %6, %7, %8}")
                .arg(row.id)
                .arg(row.kind, row.rawUri, row.name, row.host)
                .arg(row.port)
                .arg(row.network, row.tls)
                .toStdString();
}

namespace {

QString vmessLink(const char* json)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(QByteArray(json).toBase64());
}

TEST(DevTestServersTest, TheDefaultBuildHasNone)
{
    EXPECT_TRUE(devTestServers().empty());
}

TEST(DevTestServersTest, ListsBecomeRowsWithCountedIds)
{
    // The unreadable vmess link before this one in the first list uses up no id, so this row gets
    // -1. Counting then runs on across the lists: the second list starts at -2, not at -1 again.
    const QString goodVmess = vmessLink(
        R"({"v":"2","ps":"Dev WS","add":"v.example","port":"8443","id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","net":"ws","tls":"tls"})");
    const QString vless = QStringLiteral("vless://secret-uuid@l.example:443");
    const QString namedVless = QStringLiteral("vless://secret-uuid@l.example:443#Lab");
    const QString ss = QStringLiteral("ss://YWVzLTI1Ni1nY206c2VjcmV0LXB3@s.example:8388");
    const QString hy2Insecure = QStringLiteral("hy2://secret-pw@h.example:443?insecure=1");
    const QString hy2Named = QStringLiteral("hysteria2://secret-pw@h2.example:8443#Hy%20two");

    const auto rows = buildDevTestServers({
        {QStringLiteral("vmess://!!"), goodVmess},
        {vless, namedVless},
        {ss},
        // The parser reads a hy2 port of 0 as 443; a link that parses without a port is skipped.
        {vmessLink(R"({"add":"z.example","id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"})"), hy2Insecure, hy2Named,
         QStringLiteral("hy2://")},
    });
    // A vless or ss row leaves its host empty although the label shows one, and ss also reports
    // port 0 while its label says 8388. The hy2 rows carry both host and port.
    const std::vector<DevTestServer> expected{
        {-1, "vmess", goodVmess, "Dev WS", "v.example", 8443, "ws", "tls"},
        {-2, "vless", vless, QStringLiteral("vless \u00b7 l.example:443"), "", 443, "?", "?"},
        {-3, "vless", namedVless, "Lab", "", 443, "?", "?"},
        {-4, "ss", ss, QStringLiteral("ss \u00b7 s.example:8388"), "", 0, "ss", ""},
        {-5, "hy2", hy2Insecure, "h.example", "h.example", 443, "hysteria2", "tls insecure"},
        {-6, "hy2", hy2Named, "Hy two", "h2.example", 8443, "hysteria2", "tls"},
    };
    EXPECT_EQ(rows, expected);
    for (const auto& row : rows)
        EXPECT_FALSE(row.name.contains(QStringLiteral("secret"))) << row.name.toStdString();
}

TEST(DevTestServersTest, LabelsOfUnreadableLinksKeepOnlyTheRemarkOrScheme)
{
    // With type=ws in the query, the label falls back to the bare scheme instead of host and port,
    // unless a remark is present. Text without a scheme gives just "link", so the input itself is
    // not echoed.
    const struct {
        const char* link;
        const char* label;
    } cases[] = {
        {"vless://secret@h.example:443?type=ws#Work%20box", "Work box"},
        {"vless://secret@h.example:443?type=ws", "vless link"},
        {"ss://c2VjcmV0", "ss link"},
        {"secret", "link"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shareLinkLabel(QString::fromLatin1(c.link)), QString::fromUtf8(c.label)) << c.link;
}

TEST(DevTestServersTest, SettingsSplitAtWhiteSpace)
{
    // Leading, doubled and trailing white space must not yield empty entries.
    EXPECT_EQ(parseDevLinkList(QStringLiteral(" ss://a  vless://b\nhy2://c\t")),
              (QStringList{QStringLiteral("ss://a"), QStringLiteral("vless://b"), QStringLiteral("hy2://c")}));
    EXPECT_TRUE(parseDevLinkList(QString()).isEmpty());
}

}  // namespace
}  // namespace korvel
