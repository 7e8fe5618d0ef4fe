#include "models/push_models.h"

#include <array>
#include <map>

namespace korvel {
namespace {

struct CategoryName {
    PushNotificationCategory category;
    const char* wire;
    const char* name;
};

constexpr std::array kCategories = {
    CategoryName{PushNotificationCategory::security, "security", "security"},
    CategoryName{PushNotificationCategory::subscription, "subscription", "subscription"},
    CategoryName{PushNotificationCategory::esimUsage, "esim_usage", "esimUsage"},
    CategoryName{PushNotificationCategory::vpnStatus, "vpn_status", "vpnStatus"},
    CategoryName{PushNotificationCategory::product, "product", "product"},
    CategoryName{PushNotificationCategory::marketing, "marketing", "marketing"},
};

const CategoryName& entryOf(PushNotificationCategory category)
{
    return kCategories.at(std::size_t(category));
}

}  // namespace

QString wireName(PushPlatform platform)
{
    switch (platform) {
    case PushPlatform::ios:
        return QStringLiteral("ios");
    case PushPlatform::android:
        return QStringLiteral("android");
    case PushPlatform::web:
        break;
    }
    return QStringLiteral("web");
}

QString wireName(PushNotificationCategory category)
{
    return QString::fromLatin1(entryOf(category).wire);
}

QString toString(PushPlatform platform)
{
    return QStringLiteral("PushPlatform.") + wireName(platform);
}

QString toString(PushNotificationCategory category)
{
    return QStringLiteral("PushNotificationCategory.") + QString::fromLatin1(entryOf(category).name);
}

std::optional<PushNotificationCategory> pushCategoryFromWire(const QString& wire)
{
    for (const auto& entry : kCategories) {
        if (wire == QLatin1String(entry.wire))
            return entry.category;
    }
    return std::nullopt;
}

PushCategoryPreference PushCategoryPreference::fromJson(const Json& object)
{
    const QString wire = json::requiredText(object, "category");
    const auto category = pushCategoryFromWire(wire);
    if (!category)
        throw DataFormatError(("unknown push category: " + wire).toStdString());
    return {*category, json::boolean(object, {"enabled"}, false), json::boolean(object, {"locked"}, false)};
}

PushPreferences PushPreferences::fromJson(const Json& object)
{
    PushPreferences result;
    for (const Json& row : json::objects(json::array(object, "preferences")))
        result.preferences.push_back(PushCategoryPreference::fromJson(row));
    return result;
}

PushPreferences PushPreferences::withDefaults(const PushPreferences& given)
{
    using C = PushNotificationCategory;
    static const std::array<PushCategoryPreference, 6> defaults = {{
        {C::security, true, true},
        {C::subscription, true, false},
        {C::product, true, false},
        {C::esimUsage, true, false},
        {C::vpnStatus, true, false},
        {C::marketing, true, false},
    }};
    std::map<C, PushCategoryPreference> byCategory;
    for (const auto& preference : given.preferences)
        byCategory.insert_or_assign(preference.category, preference);
    PushPreferences result;
    for (const auto& fallback : defaults) {
        const auto it = byCategory.find(fallback.category);
        result.preferences.push_back(it != byCategory.end() ? it->second : fallback);
    }
    return result;
}

PushDevice PushDevice::fromJson(const Json& object)
{
    PushDevice device;
    device.id = json::requiredText(object, "id");
    device.platform = json::requiredText(object, "platform");
    device.deviceId = json::requiredText(object, "device_id");
    device.tokenPreview = json::requiredText(object, "token_preview");
    device.locale = json::optionalText(object, {"locale"});
    device.appVersion = json::optionalText(object, {"app_version"});
    device.createdAt = json::requiredDateTime(object, "created_at");
    device.lastSeenAt = json::requiredDateTime(object, "last_seen_at");
    return device;
}

}  // namespace korvel
