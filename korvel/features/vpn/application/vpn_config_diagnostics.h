#pragma once

#include "models/vpn_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvel {

// One link of a subscription's configuration, parsed for the developer diagnostics.
struct VpnConfigDiagnosticNode {
    int position = 0;  // from 1
    QString rawUri;
    QString scheme;  // "unknown" when the link is not a URL
    QString remark;
    QString host;
    int port = 0;
    std::optional<QString> kindLabel;  // none when the link did not parse
    QString safeSummary;
    std::optional<QString> parseError;

    [[nodiscard]] bool canTest() const { return !parseError && !rawUri.isEmpty(); }
    // The remark, else "<scheme> <host>:<port>", else "<scheme> node <position>".
    [[nodiscard]] QString label() const;
};

struct VpnConfigDiagnosticSubscription {
    QString subscriptionId;
    std::optional<QString> name;
    bool enabled = false;
    bool expired = false;
    std::optional<bool> configEnabled;
    std::optional<qint64> linkCount;
    std::vector<VpnConfigDiagnosticNode> nodes;
    std::optional<QString> fetchError;
};

struct VpnConfigDiagnosticsReport {
    std::vector<VpnConfigDiagnosticSubscription> subscriptions;

    [[nodiscard]] int totalNodes() const;
    [[nodiscard]] int parseFailures() const;
    // Masked ids and safe summaries only: no link, password or decoded document.
    [[nodiscard]] QString asSafeText() const;
};

struct VpnSublinkNodeDiagnosticCandidate {
    int position = 0;
    QString rawUri;
    QString scheme;
    QString remark;
    QString host;
    int port = 0;
    std::optional<QString> kindLabel;
    QString safeSummary;
    // A vmess link's decoded JSON, re-indented when it is an object.
    std::optional<QString> vmessJson;

    [[nodiscard]] bool hasVmessJson() const { return vmessJson && !vmessJson->isEmpty(); }
};

struct VpnSublinkNodeDiagnosticReport {
    static constexpr qint64 kServiceId = 40;
    static inline const QString kTargetLabel = QStringLiteral("California|San Francisco|vmess+tls+ws");

    qint64 serviceId = kServiceId;
    QString targetLabel = kTargetLabel;
    int lineCount = 0;
    std::vector<VpnSublinkNodeDiagnosticCandidate> candidates;
    std::optional<VpnSublinkNodeDiagnosticCandidate> matched;

    [[nodiscard]] QString asSafeText() const;
};

// The node of the link at `position`; a link that does not parse becomes a node with its error.
[[nodiscard]] VpnConfigDiagnosticNode buildVpnConfigDiagnosticNode(int position, const QString& rawUri);
// The configuration report over `subscriptions`, fetching each configuration with `fetchConfig`;
// a failed fetch becomes that row's fetch error.
[[nodiscard]] QCoro::Task<VpnConfigDiagnosticsReport>
buildVpnConfigDiagnosticsReport(std::vector<KorvelVpnSubscription> subscriptions,
                                std::function<QCoro::Task<KorvelVpnConfig>(QString subId)> fetchConfig);
// The target-node report over the link lines of the target service's link body.
[[nodiscard]] VpnSublinkNodeDiagnosticReport buildVpnSublinkNodeDiagnosticReport(const QStringList& lines);

// Both are released when the diagnostics screen closes; the screen refreshes them by invalidating.
extern const AsyncProvider<VpnConfigDiagnosticsReport> vpnConfigDiagnosticsProvider;
extern const AsyncProvider<VpnSublinkNodeDiagnosticReport> vpnTargetSublinkNodeDiagnosticProvider;

}  // namespace korvel
