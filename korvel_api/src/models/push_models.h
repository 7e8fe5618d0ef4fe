#pragma once

#include "util/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvel {

enum class PushPlatform { ios, android, web };

enum class PushNotificationCategory { security, subscription, esimUsage, vpnStatus, product, marketing };

[[nodiscard]] QString wireName(PushPlatform platform);
[[nodiscard]] QString wireName(PushNotificationCategory category);
// "PushPlatform.ios", "PushNotificationCategory.esimUsage", …
[[nodiscard]] QString toString(PushPlatform platform);
[[nodiscard]] QString toString(PushNotificationCategory category);
// The category whose wire name equals `wire` exactly, else none.
[[nodiscard]] std::optional<PushNotificationCategory> pushCategoryFromWire(const QString& wire);

struct PushCategoryPreference {
    PushNotificationCategory category = PushNotificationCategory::security;
    bool enabled = false;
    // The user cannot switch a locked category.
    bool locked = false;

    // An unknown category throws DataFormatError "unknown push category: <name>".
    [[nodiscard]] static PushCategoryPreference fromJson(const Json& object);
    friend bool operator==(const PushCategoryPreference&, const PushCategoryPreference&) = default;
};

struct PushPreferences {
    std::vector<PushCategoryPreference> preferences;

    [[nodiscard]] static PushPreferences fromJson(const Json& object);
    // The six categories in display order, each the given preference when there is one (the last
    // one wins), else its default: enabled, locked only for security.
    [[nodiscard]] static PushPreferences withDefaults(const PushPreferences& given);
};

// The push registration as the back end reports it; read only to check the answer.
struct PushDevice {
    QString id;
    QString platform;
    QString deviceId;
    QString tokenPreview;
    std::optional<QString> locale;
    std::optional<QString> appVersion;
    QDateTime createdAt;
    QDateTime lastSeenAt;

    [[nodiscard]] static PushDevice fromJson(const Json& object);
};

}  // namespace korvel
