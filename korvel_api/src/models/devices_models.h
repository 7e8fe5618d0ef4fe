#pragma once

#include "util/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvel {

// One device session (one installation's registration) of the account.
struct DeviceSession {
    QString sid;
    std::optional<QString> kind;
    QString label;
    QString ip;
    std::optional<QString> country;
    QDateTime createdAt;   // the epoch when absent or unreadable
    QDateTime lastSeenAt;  // the epoch when absent or unreadable
    bool isCurrent = false;

    // Text and boolean members of the wrong JSON type throw DataFormatError; times never fail.
    [[nodiscard]] static DeviceSession fromJson(const Json& object);
};

struct DevicesSummary {
    std::vector<DeviceSession> sessions;
    qint64 activeCount = 0;
    qint64 otherCount = 0;
    std::optional<QString> currentSid;

    [[nodiscard]] static DevicesSummary fromJson(const Json& object);
    [[nodiscard]] DevicesSummary copyWith(std::optional<QString> currentSid, qint64 otherCount) const;
};

// This installation, as the device fingerprint describes it.
struct DeviceInput {
    QString deviceId;
    QString platform;
    QString model;
    QString osVersion;
    QString appVersion;

    [[nodiscard]] Json toJson() const;
};

}  // namespace korvel
