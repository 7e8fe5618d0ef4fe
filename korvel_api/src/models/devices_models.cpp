#include "models/devices_models.h"
#include "util/backend_time.h"

#include <QStringList>

namespace korvel {
namespace {

// A time member by any of its names; whatever does not read as an ISO-8601 text is the epoch.
QDateTime parseTime(const Json& object, json::Keys keys)
{
    const Json* value = json::find(object, keys);
    if (!value || !value->is_string())
        return json::epoch();
    return parseBackendTimestamp(json::textForm(*value)).value_or(json::epoch());
}

QString composeLabel(const std::optional<QString>& name, const std::optional<QString>& platform,
                     const std::optional<QString>& appVersion)
{
    const QString trimmedName = name.value_or(QString()).trimmed();
    if (!trimmedName.isEmpty())
        return trimmedName;
    QStringList parts;
    const QString trimmedPlatform = platform.value_or(QString()).trimmed();
    if (!trimmedPlatform.isEmpty())
        parts.append(trimmedPlatform.left(1).toUpper() + trimmedPlatform.mid(1).toLower());
    const QString trimmedVersion = appVersion.value_or(QString()).trimmed();
    if (!trimmedVersion.isEmpty())
        parts.append(trimmedVersion);
    if (parts.isEmpty())
        return QStringLiteral("Unknown device");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

DeviceSession DeviceSession::fromJson(const Json& object)
{
    DeviceSession session;
    if (auto sid = json::optionalText(object, {"sid"}))
        session.sid = *sid;
    else if (const Json* id = json::find(object, {"id"}))
        session.sid = json::textForm(*id);
    session.kind = json::optionalText(object, {"kind", "platform"});
    const auto platform = json::optionalText(object, {"platform"});
    if (auto label = json::optionalText(object, {"label"}))
        session.label = *label;
    else
        session.label =
            composeLabel(json::optionalText(object, {"name"}), platform, json::optionalText(object, {"app_version"}));
    session.ip = json::text(object, {"ip"});
    session.country = json::optionalText(object, {"country"});
    session.createdAt = parseTime(object, {"created_at", "createdAt"});
    session.lastSeenAt = parseTime(object, {"last_seen_at", "lastSeenAt"});
    session.isCurrent = json::boolean(object, {"is_current", "isCurrent"}, false);
    return session;
}

DevicesSummary DevicesSummary::fromJson(const Json& object)
{
    DevicesSummary summary;
    const Json* rows = json::find(object, {"data", "sessions"});
    if (rows && !rows->is_array()) {
        throw DataFormatError(
            QStringLiteral("device sessions must be a list, not %1").arg(json::typeName(*rows)).toStdString());
    }
    for (const Json& row : json::objects(rows))
        summary.sessions.push_back(DeviceSession::fromJson(row));

    const Json* meta = json::object(object, "meta");
    std::optional<qint64> active = meta ? json::optionalInteger(*meta, {"count"}) : std::nullopt;
    if (!active)
        active = json::optionalInteger(object, {"active_count", "activeCount"});
    summary.activeCount = active.value_or(qint64(summary.sessions.size()));
    summary.otherCount = json::integer(object, {"other_count", "otherCount"}, 0);
    summary.currentSid = json::optionalText(object, {"current_sid", "currentSid"});
    return summary;
}

DevicesSummary DevicesSummary::copyWith(std::optional<QString> newCurrentSid, qint64 newOtherCount) const
{
    DevicesSummary copy = *this;
    copy.currentSid = std::move(newCurrentSid);
    copy.otherCount = newOtherCount;
    return copy;
}

Json DeviceInput::toJson() const
{
    Json object = Json::object();
    object["device_id"] = json::toStd(deviceId);
    object["platform"] = json::toStd(platform);
    object["model"] = json::toStd(model);
    object["os_version"] = json::toStd(osVersion);
    object["app_version"] = json::toStd(appVersion);
    return object;
}

}  // namespace korvel
