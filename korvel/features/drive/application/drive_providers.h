#pragma once

#include "api/service_client_providers.h"
#include "features/drive/data/drive_download_folder.h"
#include "models/drive_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korvel {

// A picked file that cannot be read; no request is made for it.
class DriveFileUnreadable final : public std::runtime_error {
public:
    DriveFileUnreadable() : std::runtime_error("the picked file cannot be read") {}
};

// The drive's changes. Token calls run with the session's token (refreshed once on a 401); the
// byte transfers go to the ticket's host without it and are never repeated. Nothing here
// invalidates a list: the screens do after a success. Failures reach the caller unchanged.
class DriveActions final {
public:
    explicit DriveActions(Ref ref) : m_ref(std::move(ref)) {}

    // Streams the file at `path` into the volume under `fileName`; the file is opened before any
    // request, so an unreadable one fails with DriveFileUnreadable and asks for no ticket.
    QCoro::Task<> upload(QString path, QString fileName, qint64 volumeId,
                         std::shared_ptr<TransferControl> control = {}) const;
    QCoro::Task<> deleteFile(qint64 fileId) const;
    QCoro::Task<> deleteVolume(qint64 volumeId) const;
    // A share valid for 7 days.
    [[nodiscard]] QCoro::Task<ShareResult> share(qint64 fileId) const;
    QCoro::Task<> createVolume(QString name, qint64 quotaBytes) const;

private:
    Ref m_ref;
};

struct DownloadedFile {
    QString path;
    qint64 bytes = 0;
};

// Saves a drive file into the private download folder, streaming it to disk.
class DriveDownloader final {
public:
    explicit DriveDownloader(Ref ref) : m_ref(std::move(ref)) {}

    // The file under its cleaned name (replacing an earlier one); a name that cannot be cleaned
    // fails with DriveSaveError before any request, and a failed transfer leaves no file.
    [[nodiscard]] QCoro::Task<DownloadedFile> download(qint64 fileId, QString fileName,
                                                       std::shared_ptr<TransferControl> control = {}) const;

private:
    Ref m_ref;
};

// The user's volumes; empty while signed out (without a call).
extern const AsyncProvider<std::vector<Volume>> driveVolumesProvider;
// The files of one volume; empty while signed out (without a call).
extern const AsyncProviderFamily<std::vector<DriveFile>, qint64> driveFilesProvider;
extern const Provider<std::shared_ptr<DriveActions>> driveActionsProvider;
// Where downloads are saved: a private folder in this user's cache folder.
extern const Provider<std::shared_ptr<DriveDownloadFolder>> driveDownloadFolderProvider;
extern const Provider<std::shared_ptr<DriveDownloader>> driveDownloaderProvider;

}  // namespace korvel
