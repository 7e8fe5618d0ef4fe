/*
 * Turns subscriptions and share links into diagnostic reports and renders those as text. A link
 * goes through readLink, which takes its fields from the parser or, when the parser refuses it,
 * from a plain split of the URI together with the error. One builder fetches a configuration per
 * subscription and records failures in that subscription's row; the other searches the link lines
 * of one service for a target label. The two providers at the end supply the builders with data.
 * Counting and rendering work on a finished report and fetch nothing.
 */
#include "features/vpn/application/vpn_config_diagnostics.h"

#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "uncaught_errors.h"
#include "util/json.h"

#include "diagnostics/vpn_node_summary.h"
#include "link_text.h"
#include "share_link.h"
#include "vpn_errors.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace korvel {

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The shared part of a configuration node and a target-node candidate.
struct ParsedLink {
    // Holds "unknown" when the link cannot be split or has no scheme.
    QString scheme;
    // Stays empty when the link does not parse; rawFragment is then the only name at hand.
    QString remark;
    QString host;
    // 0 stands for no port.
    int port = 0;
    std::optional<QString> kindLabel;
    QString summary;
    // Set exactly when the parser refused the link, so callers use it as the failure flag.
    std::optional<QString> error;
    // The fragment exactly as written, blanks and escapes included.
    QString rawFragment;
};

// Reads the link twice. The split gives the scheme and raw fragment even for a link the parser
// rejects; the parser gives the rest. A FormatException from it ends up in `error` and does not
// reach the caller.
ParsedLink readLink(const QString& rawUri)
{
    ParsedLink link;
    // Read with the share-link parser's own URI split, not QUrl: QUrl refuses a vmess link's
    // base64 authority as a host name, so its scheme would read as "unknown".
    const auto uri = vpn::link_text::splitUri(rawUri.trimmed());
    link.scheme = uri && !uri->scheme.isEmpty() ? uri->scheme : QStringLiteral("unknown");
    if (uri)
        link.rawFragment = uri->rawFragment.value_or(QString());
    try {
        const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(rawUri);
        link.remark = parsed.remark();
        link.host = parsed.profile().host.value_or(QString());
        link.port = parsed.profile().port.value_or(0);
        link.kindLabel = vpn::diagnosticsLabel(parsed.kind());
        link.summary = vpn::vpnRemoteNodeSummary(rawUri, parsed);
    } catch (const vpn::FormatException& e) {
        // What the link gives as a URL: host and explicit port (an encoded vmess authority gives
        // no host).
        if (uri) {
            // In a vmess link without user info the authority is the encoded payload, which must
            // not be shown as a host. With user info before an @, the host is a real one and is
            // kept.
            const bool opaque = uri->scheme == QLatin1String("vmess") && uri->userInfo.isEmpty();
            if (!opaque)
                link.host = uri->host;
            link.port = uri->port.value_or(0);
        }
        link.summary = vpn::vpnRemoteNodeSummary(rawUri, std::nullopt);
        link.error = e.message();
    }
    return link;
}

// Makes remarks comparable: "  DE   Node 1 " becomes "de node 1". Tabs and line breaks count as
// blanks too.
QString normalizeRemark(const QString& remark)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return remark.trimmed().toLower().replace(whiteSpace, QStringLiteral(" "));
}

// Gives the text inside a vmess link, or nothing when the scheme differs or the payload is not
// valid base64, UTF-8 or JSON.
std::optional<QString> decodeVmessJson(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1String("vmess://")))
        return std::nullopt;
    QString payload = trimmed.mid(8);
    // Maps the URL-safe base64 alphabet to the standard one, then pads to a multiple of four: 10
    // characters get two equals signs.
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0)
        payload.append(QLatin1Char('='));
    // By default Qt skips characters outside the alphabet; this flag makes them an error instead.
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts only when its result is assigned to a QString, so hasError() has to be
    // asked after this line.
    const QString text = utf8.decode(decoded.decoded);
    if (utf8.hasError())
        return std::nullopt;
    Json document;
    try {
        document = json::parse(decoded.decoded);
    } catch (const Json::parse_error&) {
        return std::nullopt;
    }
    // An object is printed again with an indent of two; other JSON, such as an array, is returned
    // as it was written.
    if (document.is_object())
        return QString::fromStdString(document.dump(2));
    return text;
}

}  // namespace

// Falls from the remark to the address to the position: without a remark, and with the host or
// port absent, the third trojan link reads "trojan node 3".
QString VpnConfigDiagnosticNode::label() const
{
    if (!remark.isEmpty())
        return remark;
    if (!host.isEmpty() && port > 0)
        return scheme + QLatin1Char(' ') + host + QLatin1Char(':') + QString::number(port);
    return scheme + QStringLiteral(" node ") + QString::number(position);
}

int VpnConfigDiagnosticsReport::totalNodes() const
{
    int total = 0;
    for (const auto& subscription : subscriptions)
        total += int(subscription.nodes.size());
    return total;
}

// Counts links that did not parse. A subscription whose fetch failed has no nodes and so adds
// nothing here; its error is in fetchError.
int VpnConfigDiagnosticsReport::parseFailures() const
{
    int failures = 0;
    for (const auto& subscription : subscriptions) {
        for (const auto& node : subscription.nodes)
            failures += node.parseError ? 1 : 0;
    }
    return failures;
}

QString VpnConfigDiagnosticsReport::asSafeText() const
{
    if (subscriptions.empty())
        return QStringLiteral("No VPN subscriptions returned.");
    QStringList lines;
    for (const auto& row : subscriptions) {
        // The arguments go in through one arg() call, which fills the placeholders in a single
        // pass, so a name containing "%2" is not expanded. A dash marks a value that is absent, as
        // config_enabled and count are after a failed fetch.
        lines.append(QStringLiteral("sub=%1 name=%2 sub_enabled=%3 sub_expired=%4 config_enabled=%5 count=%6 fetch=%7")
                         .arg(lastFour(row.subscriptionId), row.name.value_or(QStringLiteral("-")), yesNo(row.enabled),
                              yesNo(row.expired), row.configEnabled ? yesNo(*row.configEnabled) : QStringLiteral("-"),
                              row.linkCount ? QString::number(*row.linkCount) : QStringLiteral("-"),
                              row.fetchError.value_or(QStringLiteral("OK"))));
        for (const auto& node : row.nodes) {
            QString line = QStringLiteral("  #%1 %2 %3")
                               .arg(QString::number(node.position),
                                    node.parseError ? QStringLiteral("FAIL") : QStringLiteral("OK"), node.safeSummary);
            if (node.parseError)
                line += QStringLiteral(" error=") + *node.parseError;
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QString VpnSublinkNodeDiagnosticReport::asSafeText() const
{
    QStringList lines{
        QStringLiteral("service_id=%1 target=%2 lines=%3 found=%4")
            .arg(QString::number(serviceId), targetLabel, QString::number(lineCount), yesNo(matched.has_value()))};
    for (const auto& candidate : candidates) {
        // Compared by position, since `matched` is a copy and not a reference into the list. At
        // most one line says match=true, even if later remarks resemble the target as well.
        const bool isMatch = matched && matched->position == candidate.position;
        lines.append(QStringLiteral("#%1 match=%2 %3")
                         .arg(QString::number(candidate.position), yesNo(isMatch), candidate.safeSummary));
    }
    return lines.join(QLatin1Char('\n'));
}

VpnConfigDiagnosticNode buildVpnConfigDiagnosticNode(int position, const QString& rawUri)
{
    ParsedLink link = readLink(rawUri);
    // An aggregate filled by position: the order here must follow the order of the fields in the
    // struct.
    return {position,
            rawUri,
            std::move(link.scheme),
            std::move(link.remark),
            std::move(link.host),
            link.port,
            std::move(link.kindLabel),
            std::move(link.summary),
            std::move(link.error)};
}

// Both parameters are taken by value because a coroutine outlives the call expression that started
// it, and references could dangle after a suspension. Configurations are fetched one after the
// other, so rows keep the order of the subscriptions.
QCoro::Task<VpnConfigDiagnosticsReport>
buildVpnConfigDiagnosticsReport(std::vector<KorvelVpnSubscription> subscriptions,
                                std::function<QCoro::Task<KorvelVpnConfig>(QString subId)> fetchConfig)
{
    VpnConfigDiagnosticsReport report;
    for (const KorvelVpnSubscription& subscription : subscriptions) {
        VpnConfigDiagnosticSubscription row;
        row.subscriptionId = subscription.subId;
        row.name = subscription.name;
        row.enabled = subscription.enabled;
        row.expired = subscription.expired;
        // Without an id there is nothing to fetch, but the row stays in the report with the
        // reason.
        if (subscription.subId.isEmpty()) {
            row.fetchError = QStringLiteral("empty subId");
            report.subscriptions.push_back(std::move(row));
            continue;
        }
        try {
            QString subId = subscription.subId;
            auto fetching = fetchConfig(std::move(subId));
            const KorvelVpnConfig config = co_await std::move(fetching);
            // Nodes are gathered in a local and the row is filled only after every link has been
            // read, so an exception midway leaves no half-filled row.
            std::vector<VpnConfigDiagnosticNode> nodes;
            for (qsizetype i = 0; i < config.uris.size(); ++i)
                nodes.push_back(buildVpnConfigDiagnosticNode(int(i + 1), config.uris[i]));
            row.configEnabled = config.enabled;
            row.linkCount = config.count;
            row.nodes = std::move(nodes);
        } catch (const MobileVpnException& e) {
            row.fetchError = e.message();
        } catch (...) {
            // For unexpected errors only the type name enters the report, and the loop goes on
            // with the next subscription.
            row.fetchError = errorTypeName(std::current_exception());
        }
        report.subscriptions.push_back(std::move(row));
    }
    co_return report;
}

VpnSublinkNodeDiagnosticReport buildVpnSublinkNodeDiagnosticReport(const QStringList& lines)
{
    VpnSublinkNodeDiagnosticReport report;
    report.lineCount = int(lines.size());
    // The target is the label a new report starts with, normalized once for all lines.
    const QString target = normalizeRemark(report.targetLabel);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        ParsedLink link = readLink(line);
        VpnSublinkNodeDiagnosticCandidate candidate{
            int(i + 1),           line,      std::move(link.scheme),    std::move(link.remark),
            std::move(link.host), link.port, std::move(link.kindLabel), std::move(link.summary),
            std::nullopt};
        // A refused link has no parsed remark, so its fragment stands in with its escapes
        // undecoded. vmess JSON is looked for only in links that parsed.
        if (link.error) {
            candidate.remark = link.rawFragment;
        } else {
            candidate.vmessJson = decodeVmessJson(line);
        }
        // The first match in line order wins. Containment counts both ways: with a target of "de
        // node", the remarks "de node 2" and "node" both match. `matched` takes a copy because the
        // candidate is moved into the list afterwards.
        if (!report.matched) {
            const QString remark = normalizeRemark(candidate.remark);
            if (remark == target || remark.contains(target) || target.contains(remark))
                report.matched = candidate;
        }
        report.candidates.push_back(std::move(candidate));
    }
    return report;
}

const AsyncProvider<VpnConfigDiagnosticsReport> vpnConfigDiagnosticsProvider{
    QStringLiteral("vpnConfigDiagnosticsProvider"),
    [](Ref ref) -> QCoro::Task<VpnConfigDiagnosticsReport> {
        // A failure to get the subscriptions fails the whole report, whereas a failing
        // configuration only marks its own row.
        auto listing = ref.future(myVpnSubscriptionsProvider);
        std::vector<KorvelVpnSubscription> subscriptions = co_await std::move(listing);
        // Goes through vpnConfigProvider and not the client, so the session check and token
        // handling there apply here too.
        std::function<QCoro::Task<KorvelVpnConfig>(QString)> fetchConfig = [ref](QString subId) {
            return ref.future(vpnConfigProvider(std::move(subId)));
        };
        auto building = buildVpnConfigDiagnosticsReport(std::move(subscriptions), std::move(fetchConfig));
        co_return co_await std::move(building);
    },
    Lifetime::AutoDispose};

const AsyncProvider<VpnSublinkNodeDiagnosticReport> vpnTargetSublinkNodeDiagnosticProvider{
    QStringLiteral("vpnTargetSublinkNodeDiagnosticProvider"),
    [](Ref ref) -> QCoro::Task<VpnSublinkNodeDiagnosticReport> {
        // The service id is a constant of the report type. The lines may come from the user's
        // cache, since serviceSublinkProvider falls back to it when its fetch fails.
        auto fetching = ref.future(serviceSublinkProvider(VpnSublinkNodeDiagnosticReport::kServiceId));
        const MobileSublink sublink = co_await std::move(fetching);
        co_return buildVpnSublinkNodeDiagnosticReport(sublink.uriLines());
    },
    Lifetime::AutoDispose};

}  // namespace korvel
