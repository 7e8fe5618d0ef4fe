#include "features/drive/presentation/korvel_drive_files_view_model.h"

#include "drive_client.h"
#include "errors.h"
#include "features/drive/application/drive_providers.h"
#include "features/drive/data/drive_share_link.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace korvel {
namespace {

const ScreenRegistration kScreen{{
    .id = QStringLiteral("KorvelDriveFiles"),
    .folder = QStringLiteral("features/drive/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelDriveFilesViewModel(context.container, context.page,
                                             context.arguments.value(QStringLiteral("id")).toLongLong(),
                                             context.arguments.value(QStringLiteral("volumeName")).toString());
    },
}};

// The share sheet's answer when it put what it was given on the clipboard.
constexpr const char* kCopied = "copied";

double fraction(qint64 done, qint64 total)
{
    return total > 0 ? std::min(1.0, double(done) / double(total)) : -1.0;
}

// The upload's failure as the user reads it: the back end's own detail when it gave one.
QString uploadFailure(std::exception_ptr error)
{
    const auto& texts = l10n::tr().drive.files;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const DriveFileUnreadable&) {
        return texts.readFailed();
    } catch (const TransferCancelled&) {
        return texts.cancelled();
    } catch (const KorvelApiException& refused) {
        if (refused.problem().detail && !refused.problem().detail->isEmpty())
            return *refused.problem().detail;
    } catch (...) {
    }
    return texts.uploadFailed();
}

QCoro::Task<> runUpload(ProviderContainer& container, QPointer<KorvelDriveFilesViewModel> screen,
                        std::shared_ptr<FilePicker> picker, std::shared_ptr<TransferControl> control, qint64 volumeId,
                        std::function<void(bool started)> picked, std::function<void()> ended)
{
    const auto& texts = l10n::tr().drive.files;
    auto snackbar = container.read(snackbarQueueProvider);
    std::optional<QString> path;
    try {
        auto picking = picker->pickFile(texts.upload());
        path = co_await std::move(picking);
    } catch (...) {
        // The chooser itself failed: no drive message fits, so it goes where unexpected errors go.
        reportUncaughtError(std::current_exception());
    }
    if (screen)
        picked(path.has_value());
    if (!path)
        co_return;
    const QString name = QFileInfo(*path).fileName();
    try {
        auto uploading = container.read(driveActionsProvider)->upload(*path, name, volumeId, control);
        co_await std::move(uploading);
        container.invalidate(driveFilesProvider(volumeId));
        container.invalidate(driveVolumesProvider);
        snackbar->show(texts.uploaded(name));
    } catch (...) {
        snackbar->show(uploadFailure(std::current_exception()));
    }
    if (screen)
        ended();
}

QCoro::Task<> runDownload(ProviderContainer& container, QPointer<KorvelDriveFilesViewModel> screen, qint64 fileId,
                          QString name, std::shared_ptr<TransferControl> control, std::function<void()> ended)
{
    const auto& texts = l10n::tr().drive.files;
    auto snackbar = container.read(snackbarQueueProvider);
    try {
        auto downloading = container.read(driveDownloaderProvider)->download(fileId, name, control);
        const DownloadedFile saved = co_await std::move(downloading);
        auto sharing = container.read(shareSheetProvider)->shareFiles({saved.path});
        const QString outcome = co_await std::move(sharing);
        snackbar->show(texts.downloaded(name, saved.bytes));
        if (outcome == QLatin1String(kCopied))
            snackbar->show(texts.fileCopied());
    } catch (const TransferCancelled&) {
        snackbar->show(texts.cancelled());
    } catch (...) {
        snackbar->show(texts.downloadFailed());
    }
    if (screen)
        ended();
}

}  // namespace

QString driveFileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QList<DriveFileRow> driveFileRows(const std::vector<DriveFile>& files)
{
    const auto& texts = l10n::tr().drive.files;
    QList<DriveFileRow> rows;
    for (const DriveFile& file : files) {
        QString details = driveFileSize(file.sizeBytes) + QStringLiteral(" \u00b7 ") + file.mime;
        if (!file.onNode)
            details += QStringLiteral(" \u00b7 ") + texts.notReady();
        rows.append({file.id, file.name, details, file.onNode});
    }
    return rows;
}

KorvelDriveFilesViewModel::KorvelDriveFilesViewModel(ProviderContainer& container, PageHandle page, qint64 volumeId,
                                                     QString volumeName, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_volumeId(volumeId),
      m_title(volumeName.isEmpty() ? l10n::tr().drive.files.title() : std::move(volumeName))
{
    m_files = std::make_unique<ui::ProviderListModel<DriveFileRow>>(
        container, driveFilesProvider(volumeId),
        std::function<QList<DriveFileRow>(const std::vector<DriveFile>&)>(&driveFileRows),
        QList<ui::ProviderListModel<DriveFileRow>::Role>{
            {"fileId", [](const DriveFileRow& row) { return QVariant(row.id); }},
            {"name", [](const DriveFileRow& row) { return QVariant(row.name); }},
            {"details", [](const DriveFileRow& row) { return QVariant(row.details); }},
            {"onNode", [](const DriveFileRow& row) { return QVariant(row.onNode); }},
        });
}

KorvelDriveFilesViewModel::~KorvelDriveFilesViewModel() = default;

void KorvelDriveFilesViewModel::back()
{
    m_page.back(QStringLiteral("/drive"));
}

ui::AsyncListModel* KorvelDriveFilesViewModel::files() const
{
    return m_files.get();
}

void KorvelDriveFilesViewModel::upload()
{
    if (m_picking || m_upload)
        return;
    m_picking = true;
    QPointer<KorvelDriveFilesViewModel> self(this);
    auto control = std::make_shared<TransferControl>([self](qint64 done, qint64 total) {
        if (self)
            self->setUploadProgress(done, total);
    });
    auto picked = [this, control](bool started) {
        m_picking = false;
        if (!started)
            return;
        m_upload = control;
        m_uploadProgress = -1;
        emit uploadChanged();
    };
    auto task = runUpload(m_container, self, m_container.read(filePickerProvider), control, m_volumeId,
                          std::move(picked), [this] { uploadEnded(); });
    QCoro::connect(std::move(task), m_container.read(snackbarQueueProvider).get(), [] {});
}

void KorvelDriveFilesViewModel::cancelUpload()
{
    if (m_upload)
        m_upload->cancel();
}

void KorvelDriveFilesViewModel::download(qint64 fileId, const QString& name)
{
    if (m_download)
        return;
    QPointer<KorvelDriveFilesViewModel> self(this);
    m_download = std::make_shared<TransferControl>([self](qint64 done, qint64 total) {
        if (self)
            self->setDownloadProgress(done, total);
    });
    m_busyFile = fileId;
    m_downloadProgress = -1;
    emit downloadChanged();
    auto task = runDownload(m_container, self, fileId, name, m_download, [this] { downloadEnded(); });
    QCoro::connect(std::move(task), m_container.read(snackbarQueueProvider).get(), [] {});
}

void KorvelDriveFilesViewModel::cancelDownload()
{
    if (m_download)
        m_download->cancel();
}

void KorvelDriveFilesViewModel::share(qint64 fileId, const QString& name)
{
    if (m_download)
        return;
    auto sharing = [](ProviderContainer& container, QPointer<KorvelDriveFilesViewModel> screen, qint64 fileId,
                      QString name) -> QCoro::Task<> {
        QString link;
        try {
            auto creating = container.read(driveActionsProvider)->share(fileId);
            const ShareResult share = co_await std::move(creating);
            link = driveShareLink(container.read(driveClientProvider)->baseUrl(), share.token)
                       .toString(QUrl::FullyEncoded);
        } catch (...) {
            container.read(snackbarQueueProvider)->show(l10n::tr().drive.files.shareFailed());
            co_return;
        }
        if (screen)
            emit screen->shareReady(name, link);
    };
    QCoro::connect(sharing(m_container, QPointer<KorvelDriveFilesViewModel>(this), fileId, name),
                   m_container.read(snackbarQueueProvider).get(), [] {});
}

void KorvelDriveFilesViewModel::copyLink(const QString& link)
{
    QGuiApplication::clipboard()->setText(link);
    m_container.read(snackbarQueueProvider)->show(l10n::tr().drive.files.linkCopied());
}

void KorvelDriveFilesViewModel::shareLink(const QString& link)
{
    auto handing = [](std::shared_ptr<ShareSheet> sheet, std::shared_ptr<ui::SnackbarQueue> snackbar,
                      QString link) -> QCoro::Task<> {
        auto sharing = sheet->share(link);
        const QString outcome = co_await std::move(sharing);
        if (outcome == QLatin1String(kCopied))
            snackbar->show(l10n::tr().drive.files.linkCopied());
    };
    auto snackbar = m_container.read(snackbarQueueProvider);
    QCoro::connect(handing(m_container.read(shareSheetProvider), snackbar, link), snackbar.get(), [] {});
}

void KorvelDriveFilesViewModel::deleteFile(qint64 fileId, const QString& name)
{
    auto deleting = [](ProviderContainer& container, qint64 volumeId, qint64 fileId, QString name) -> QCoro::Task<> {
        auto snackbar = container.read(snackbarQueueProvider);
        try {
            auto running = container.read(driveActionsProvider)->deleteFile(fileId);
            co_await std::move(running);
        } catch (...) {
            snackbar->show(l10n::tr().drive.deleteFailed());
            co_return;
        }
        container.invalidate(driveFilesProvider(volumeId));
        container.invalidate(driveVolumesProvider);
        snackbar->show(l10n::tr().drive.files.deleted(name));
    };
    QCoro::connect(deleting(m_container, m_volumeId, fileId, name), m_container.read(snackbarQueueProvider).get(),
                   [] {});
}

void KorvelDriveFilesViewModel::retry()
{
    m_container.invalidate(driveFilesProvider(m_volumeId));
}

void KorvelDriveFilesViewModel::setUploadProgress(qint64 done, qint64 total)
{
    m_uploadProgress = fraction(done, total);
    emit uploadChanged();
}

void KorvelDriveFilesViewModel::setDownloadProgress(qint64 done, qint64 total)
{
    m_downloadProgress = fraction(done, total);
    emit downloadChanged();
}

void KorvelDriveFilesViewModel::uploadEnded()
{
    m_upload.reset();
    emit uploadChanged();
}

void KorvelDriveFilesViewModel::downloadEnded()
{
    m_download.reset();
    m_busyFile = 0;
    emit downloadChanged();
}

}  // namespace korvel
