#pragma once

#include "util/json.h"

#include <QString>

namespace korvel {

// A named storage quota.
struct Volume {
    qint64 id = 0;
    QString name;
    qint64 quotaBytes = 0;
    qint64 usedBytes = 0;
    QString status = QStringLiteral("unknown");

    // Fails when "id" is missing or not a number.
    [[nodiscard]] static Volume fromJson(const Json& object);
};

struct DriveFile {
    qint64 id = 0;
    QString name;
    qint64 sizeBytes = 0;
    QString mime = QStringLiteral("application/octet-stream");
    bool onNode = false;  // false: stored, but not ready to download yet

    // Fails when "id" is missing or not a number.
    [[nodiscard]] static DriveFile fromJson(const Json& object);
};

// Where and how to send a file's bytes: a signed URL on the storage host, not the API host.
struct UploadTicket {
    QString uploadUrl;
    QString method = QStringLiteral("POST");
    QString field = QStringLiteral("file");

    [[nodiscard]] static UploadTicket fromJson(const Json& object);
};

struct DownloadTicket {
    QString downloadUrl;

    [[nodiscard]] static DownloadTicket fromJson(const Json& object);
};

struct ShareResult {
    QString token;

    // Fails when "share_id" is missing or not a number.
    [[nodiscard]] static ShareResult fromJson(const Json& object);
};

}  // namespace korvel
