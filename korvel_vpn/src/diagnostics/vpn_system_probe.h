#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace korvel::vpn {

// One check of the probe.
struct VpnProbeStep {
    bool ok = false;
    QString value;  // "FAIL" when the check failed without an HTTP status
    std::optional<QString> error;

    // The value, plus " error=" and the error when there is one.
    [[nodiscard]] QString logValue() const;
};

struct VpnSystemProbeReport {
    int hevPacketsUp = 0;
    int hevPacketsDown = 0;
    VpnProbeStep dns;
    VpnProbeStep directIp;
    VpnProbeStep connectivity;
    VpnProbeStep publicIp;

    // "probe  source=system  status=OK  hev_packets=0/0  dns=…  direct_ip=…  google=…  ip=…"; OK
    // when the name lookup, the direct request and the public address succeeded.
    [[nodiscard]] QString logLine() const;
};

// What the probe talks to; the defaults are settings of the build.
struct VpnProbeEndpoints {
    QString lookupHost;
    QUrl connectivityUrl;
    QUrl directIpUrl;
    QUrl publicIpUrl;

    [[nodiscard]] static VpnProbeEndpoints defaults();
};

// Four checks, one after another, each with a 6-second limit on the answer: name lookup (IPv4),
// connectivity, a direct request by plain address, the public address. Never fails.
[[nodiscard]] QCoro::Task<VpnSystemProbeReport>
runVpnSystemProbe(QNetworkAccessManager& network, Clock& clock = Clock::system(),
                  VpnProbeEndpoints endpoints = VpnProbeEndpoints::defaults());

// "<error type>: <text>" with white space runs collapsed, cut to 117 characters and "..." beyond 120.
[[nodiscard]] QString compactVpnProbeError(const QString& typeName, const QString& text);

}  // namespace korvel::vpn
