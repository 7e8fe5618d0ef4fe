#include "models/drive_models.h"

namespace korvel {
namespace {

qint64 requiredInteger(const Json& object, std::string_view key)
{
    const auto value = json::optionalInteger(object, {key});
    if (!value)
        throw DataFormatError(QStringLiteral("member \"%1\" is required").arg(QLatin1String(key)).toStdString());
    return *value;
}

}  // namespace

Volume Volume::fromJson(const Json& object)
{
    Volume volume;
    volume.id = requiredInteger(object, "id");
    volume.name = json::text(object, {"name"});
    volume.quotaBytes = json::integer(object, {"quota_bytes"});
    volume.usedBytes = json::integer(object, {"used_bytes"});
    volume.status = json::text(object, {"status"}, QStringLiteral("unknown"));
    static_cast<void>(json::optionalText(object, {"kind"}));
    return volume;
}

DriveFile DriveFile::fromJson(const Json& object)
{
    DriveFile file;
    file.id = requiredInteger(object, "id");
    file.name = json::text(object, {"name"});
    file.sizeBytes = json::integer(object, {"size_bytes"});
    file.mime = json::text(object, {"mime"}, QStringLiteral("application/octet-stream"));
    const Json* onNode = json::find(object, {"on_node"});
    file.onNode = onNode && onNode->is_boolean() && onNode->get<bool>();
    static_cast<void>(json::optionalText(object, {"path"}));
    return file;
}

UploadTicket UploadTicket::fromJson(const Json& object)
{
    UploadTicket ticket;
    ticket.uploadUrl = json::text(object, {"upload_url"});
    ticket.method = json::text(object, {"method"}, QStringLiteral("POST"));
    ticket.field = json::text(object, {"field"}, QStringLiteral("file"));
    static_cast<void>(json::optionalNumber(object, {"expires_in"}));
    return ticket;
}

DownloadTicket DownloadTicket::fromJson(const Json& object)
{
    DownloadTicket ticket;
    ticket.downloadUrl = json::text(object, {"download_url"});
    static_cast<void>(json::optionalNumber(object, {"expires_in"}));
    return ticket;
}

ShareResult ShareResult::fromJson(const Json& object)
{
    static_cast<void>(requiredInteger(object, "share_id"));
    return {json::text(object, {"token"})};
}

}  // namespace korvel
