#include "features/drive/application/drive_providers.h"

#include "features/auth/application/auth_providers.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>

namespace korvel {

QCoro::Task<> DriveActions::upload(QString path, QString fileName, qint64 volumeId,
                                   std::shared_ptr<TransferControl> control) const
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw DriveFileUnreadable();
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<UploadTicket>(QString)> call = [client, volumeId](QString token) {
        return client->uploadUrl(std::move(token), volumeId);
    };
    auto ticketing = withAutoRefresh<UploadTicket>(m_ref, std::move(call));
    UploadTicket ticket = co_await std::move(ticketing);
    auto sending = client->uploadFrom(std::move(ticket), std::move(file), std::move(fileName), std::move(control));
    co_await std::move(sending);
}

QCoro::Task<> DriveActions::deleteFile(qint64 fileId) const
{
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<>(QString)> call = [client, fileId](QString token) {
        return client->deleteFile(std::move(token), fileId);
    };
    auto running = withAutoRefresh<void>(m_ref, std::move(call));
    co_await std::move(running);
}

QCoro::Task<> DriveActions::deleteVolume(qint64 volumeId) const
{
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<>(QString)> call = [client, volumeId](QString token) {
        return client->deleteVolume(std::move(token), volumeId);
    };
    auto running = withAutoRefresh<void>(m_ref, std::move(call));
    co_await std::move(running);
}

QCoro::Task<ShareResult> DriveActions::share(qint64 fileId) const
{
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<ShareResult>(QString)> call = [client, fileId](QString token) {
        return client->createShare(std::move(token), fileId);
    };
    auto running = withAutoRefresh<ShareResult>(m_ref, std::move(call));
    co_return co_await std::move(running);
}

QCoro::Task<> DriveActions::createVolume(QString name, qint64 quotaBytes) const
{
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<Volume>(QString)> call = [client, name, quotaBytes](QString token) {
        return client->createVolume(std::move(token), name, quotaBytes);
    };
    auto running = withAutoRefresh<Volume>(m_ref, std::move(call));
    static_cast<void>(co_await std::move(running));
}

QCoro::Task<DownloadedFile> DriveDownloader::download(qint64 fileId, QString fileName,
                                                      std::shared_ptr<TransferControl> control) const
{
    const auto folder = m_ref.read(driveDownloadFolderProvider);
    const std::optional<QString> cleanName = cleanDownloadName(fileName, folder->nameMaxBytes());
    if (!cleanName)
        throw DriveSaveError("the file name cannot be saved");
    const auto client = m_ref.read(driveClientProvider);
    std::function<QCoro::Task<DownloadTicket>(QString)> call = [client, fileId](QString token) {
        return client->downloadUrl(std::move(token), fileId);
    };
    auto ticketing = withAutoRefresh<DownloadTicket>(m_ref, std::move(call));
    const DownloadTicket ticket = co_await std::move(ticketing);

    PartialDownload partial = folder->createPartial();
    DownloadedFile saved;
    try {
        auto receiving = client->downloadInto(ticket.downloadUrl, *partial.file, std::move(control));
        saved.bytes = co_await std::move(receiving);
        saved.path = folder->commit(partial, *cleanName);
    } catch (...) {
        DriveDownloadFolder::discard(partial);
        throw;
    }
    co_return saved;
}

const AsyncProvider<std::vector<Volume>> driveVolumesProvider{
    QStringLiteral("driveVolumesProvider"), [](Ref ref) -> QCoro::Task<std::vector<Volume>> {
        if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
            co_return std::vector<Volume>{};
        const auto client = ref.watch(driveClientProvider);
        std::function<QCoro::Task<std::vector<Volume>>(QString)> call = [client](QString token) {
            return client->volumes(std::move(token));
        };
        auto running = withAutoRefresh<std::vector<Volume>>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

const AsyncProviderFamily<std::vector<DriveFile>, qint64> driveFilesProvider{
    QStringLiteral("driveFilesProvider"), [](Ref ref, qint64 volumeId) -> QCoro::Task<std::vector<DriveFile>> {
        if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
            co_return std::vector<DriveFile>{};
        const auto client = ref.watch(driveClientProvider);
        std::function<QCoro::Task<std::vector<DriveFile>>(QString)> call = [client, volumeId](QString token) {
            return client->files(std::move(token), volumeId);
        };
        auto running = withAutoRefresh<std::vector<DriveFile>>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

const Provider<std::shared_ptr<DriveActions>> driveActionsProvider{
    QStringLiteral("driveActionsProvider"), [](Ref ref) { return std::make_shared<DriveActions>(ref); }};

const Provider<std::shared_ptr<DriveDownloadFolder>> driveDownloadFolderProvider{
    QStringLiteral("driveDownloadFolderProvider"), [](Ref) {
        // In the user's own cache folder: a folder of a fixed name in the shared temporary folder
        // could be made first by another local user, and the runtime folder is often memory.
        return std::make_shared<DriveDownloadFolder>(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
                                                     + QStringLiteral("/drive"));
    }};

const Provider<std::shared_ptr<DriveDownloader>> driveDownloaderProvider{
    QStringLiteral("driveDownloaderProvider"), [](Ref ref) { return std::make_shared<DriveDownloader>(ref); }};

}  // namespace korvel
