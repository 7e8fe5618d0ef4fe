/*
 * Shows a volume's files and runs their uploads, downloads, shares and deletions as coroutines.
 * Transfers are entered in the run's DriveTransfers, whose changed signal makes the view model
 * announce its upload and download properties again; outcomes are told through the snackbar queue.
 * The coroutines work on copies, shared or weak pointers and the container rather than on the
 * screen's members, so they can go on after the screen closes. Uploads, downloads and deletions
 * check after waiting that the run still exists before they touch the container or the registry
 * again.
 */
#include "features/drive/presentation/korvel_drive_files_view_model.h"

#include "drive_client.h"
#include "errors.h"
#include "features/drive/application/drive_providers.h"
#include "features/drive/application/drive_transfers.h"
#include "features/drive/data/drive_share_link.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_log.h"
#include "platform/platform_providers.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace korvel {
namespace {

// A missing or non-numeric id argument reads as volume 0, and a missing name as an empty string,
// for which the constructor puts the general title.
const ScreenRegistration kDriveFilesScreen{{
    .id = QStringLiteral("KorvelDriveFiles"),
    .folder = QStringLiteral("features/drive/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelDriveFilesViewModel(context.container, context.page,
                                             context.arguments.value(QStringLiteral("id")).toLongLong(),
                                             context.arguments.value(QStringLiteral("volumeName")).toString());
    },
}};

// The share sheet's answer when it put the link on the clipboard.
constexpr const char* kCopied = "copied";
// Long enough to reach for the message's action.
constexpr int kWithActionMs = 8000;

using Kind = DriveTransfers::Kind;

// The upload's failure as the user reads it: the back end's own detail when it gave one.
QString uploadFailure(std::exception_ptr error)
{
    const auto& texts = l10n::tr().drive.files;
    try {
        // Rethrowing lets the type of the stored exception choose the text. An API refusal with no
        // detail, or an empty one, falls out of its handler to the general text at the end, as an
        // unknown exception does.
        std::rethrow_exception(std::move(error));
    } catch (const DriveFileUnreadable&) {
        return texts.readFailed();
    } catch (const TransferCancelled&) {
        return texts.cancelled();
    } catch (const UploadNameRefused&) {
        return texts.nameHasLineBreak();
    } catch (const KorvelApiException& refused) {
        if (refused.problem().detail && !refused.problem().detail->isEmpty())
            return *refused.problem().detail;
    } catch (...) {
    }
    return texts.uploadFailed();
}

// What the desktop portal's chooser gave: a path, nothing (cancelled), or no answer at all.
struct PortalChoice {
    std::optional<QString> path;
    // Kept apart from an empty path, so that cancelling the portal's chooser does not bring up the
    // app's own.
    bool unanswered = false;
};

// A std::exception from the picker becomes a value here, so the callback in upload() still runs
// and can clear its picking flag.
QCoro::Task<PortalChoice> askPortal(std::shared_ptr<FilePicker> picker)
{
    PortalChoice choice;
    try {
        auto picking = picker->pickFile(l10n::tr().drive.files.upload());
        choice.path = co_await std::move(picking);
    } catch (const std::exception& e) {
        qCWarning(lcPlatform) << "[drive] the desktop portal's file chooser did not answer:" << e.what();
        choice.unanswered = true;
    }
    co_return choice;
}

// Uploads `path` into the volume as a transfer of the run; the outcome shows in a snackbar. When
// the run's registry goes (and with it the container), the transfer is cancelled and its end is
// dropped: nothing is left to tell.
QCoro::Task<> runUpload(ProviderContainer& container, QPointer<DriveTransfers> transfers, qint64 volumeId, QString path)
{
    const QString name = QFileInfo(path).fileName();
    // The registry must be alive on entry: it is used unchecked here, before the first wait.
    const auto control = transfers->begin(volumeId, Kind::upload, name);
    if (!control)
        co_return;  // the volume's upload that runs already shows on its screen
    const auto& texts = l10n::tr().drive.files;
    // Read before the wait, while the container is sure to exist; the shared pointer then keeps
    // the queue alive.
    auto snackbar = container.read(snackbarQueueProvider);
    std::exception_ptr failure;
    try {
        auto uploading = container.read(driveActionsProvider)->upload(path, name, volumeId, control);
        co_await std::move(uploading);
    } catch (...) {
        // Stored rather than handled here, so that one registry check below covers success and
        // failure alike.
        failure = std::current_exception();
    }
    // The registry goes with the run's container, so when this pointer is null `container` must
    // not be used either.
    if (!transfers)
        co_return;
    if (failure) {
        snackbar->show(uploadFailure(failure));
    } else {
        // Only a successful upload makes the file list and the volumes stale; a failed one leaves
        // both as they are.
        container.invalidate(driveFilesProvider(volumeId));
        container.invalidate(driveVolumesProvider);
        snackbar->show(texts.uploaded(name));
    }
    // Until this call the entry blocks another upload to the volume, so each path on which the
    // registry still exists has to reach it.
    transfers->end(control);
}

QCoro::Task<> showFolder(std::shared_ptr<FolderOpener> opener, std::shared_ptr<ui::SnackbarQueue> snackbar,
                         QString folder)
{
    // A failure to open ends in a message here, because the caller's completion callback is empty
    // and would tell the user nothing.
    try {
        auto opening = opener->openFolder(folder);
        co_await std::move(opening);
    } catch (...) {
        snackbar->show(l10n::tr().drive.files.folderFailed());
    }
}

// Like an upload, a download ends unheard when the run's registry has gone.
QCoro::Task<> runDownload(ProviderContainer& container, QPointer<DriveTransfers> transfers,
                          std::shared_ptr<TransferControl> control, qint64 fileId, QString name)
{
    const auto& texts = l10n::tr().drive.files;
    // The three services are read before the first wait and held as shared pointers, so the
    // container is not needed after it.
    auto snackbar = container.read(snackbarQueueProvider);
    auto sheet = container.read(shareSheetProvider);
    auto opener = container.read(folderOpenerProvider);
    QString failure;
    try {
        auto downloading = container.read(driveDownloaderProvider)->download(fileId, name, control);
        const DownloadedFile saved = co_await std::move(downloading);
        if (!transfers)
            co_return;
        // The entry stays registered while the files are handed over, so downloading() remains
        // true until the share sheet is done.
        auto sharing = sheet->shareFiles({saved.path});
        co_await std::move(sharing);
        // The private folder is nowhere the user would look: the message offers to show it.
        ui::SnackbarAction show{texts.showInFolder(),
                                [opener, snackbar, folder = QFileInfo(saved.path).absolutePath()] {
                                    // The action may be chosen after runDownload() has ended, so
                                    // it relies on captured shared pointers and its own copy of
                                    // the folder path.
                                    QCoro::connect(showFolder(opener, snackbar, folder), snackbar.get(), [] {});
                                }};
        // The name it was saved under: a copy of a name already there is numbered.
        snackbar->show(texts.downloaded(QFileInfo(saved.path).fileName(), saved.bytes), std::move(show), kWithActionMs);
    } catch (const TransferCancelled&) {
        failure = texts.cancelled();
    } catch (...) {
        failure = texts.downloadFailed();
    }
    // Checked a second time because the run may also have ended during the share sheet's wait, or
    // before an exception arrived.
    if (!transfers)
        co_return;
    // Empty after a success, whose message is already in the queue.
    if (!failure.isEmpty())
        snackbar->show(failure);
    // Comes after success, failure and cancellation alike; without it the volume would take no
    // further download in this run.
    transfers->end(control);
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
        // A PDF of 1536 bytes reads "1.5 KB · application/pdf", followed by the not-ready text
        // when it is not on the node.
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
      m_title(volumeName.isEmpty() ? l10n::tr().drive.files.title() : std::move(volumeName)),
      m_transfers(container.read(driveTransfersProvider)),
      m_chooser(new DriveFileChooser(container.read(driveChooserPlaceProvider), this))
{
    // The model follows the volume's file provider: driveFileRows() turns its files into rows, and
    // the roles expose the fields of a row by name.
    m_files = std::make_unique<ui::ProviderListModel<DriveFileRow>>(
        container, driveFilesProvider(volumeId),
        std::function<QList<DriveFileRow>(const std::vector<DriveFile>&)>(&driveFileRows),
        QList<ui::ProviderListModel<DriveFileRow>::Role>{
            {"fileId", [](const DriveFileRow& row) { return QVariant(row.id); }},
            {"name", [](const DriveFileRow& row) { return QVariant(row.name); }},
            {"details", [](const DriveFileRow& row) { return QVariant(row.details); }},
            {"onNode", [](const DriveFileRow& row) { return QVariant(row.onNode); }},
        });
    // The registry serves the whole run, so other volumes are filtered out. The signal does not
    // say which kind of transfer changed, hence both announcements.
    connect(m_transfers.get(), &DriveTransfers::changed, this, [this](qint64 volumeId) {
        if (volumeId != m_volumeId)
            return;
        emit uploadChanged();
        emit downloadChanged();
    });
}

// No transfer is cancelled here: those belong to the registry and outlast the screen.
KorvelDriveFilesViewModel::~KorvelDriveFilesViewModel() = default;

void KorvelDriveFilesViewModel::back()
{
    m_page.back(QStringLiteral("/drive"));
}

ui::AsyncListModel* KorvelDriveFilesViewModel::files() const
{
    return m_files.get();
}

bool KorvelDriveFilesViewModel::uploading() const
{
    // Asked of the registry and not kept in a member, so an upload begun from an earlier screen of
    // this volume counts too.
    return m_transfers->running(m_volumeId, Kind::upload) != nullptr;
}

double KorvelDriveFilesViewModel::uploadProgress() const
{
    const auto* transfer = m_transfers->running(m_volumeId, Kind::upload);
    // -1 stands both for no upload and for an unknown size; uploading() tells them apart.
    return transfer ? transfer->progress : -1;
}

bool KorvelDriveFilesViewModel::downloading() const
{
    return m_transfers->running(m_volumeId, Kind::download) != nullptr;
}

qint64 KorvelDriveFilesViewModel::busyFile() const
{
    const auto* transfer = m_transfers->running(m_volumeId, Kind::download);
    // 0 means that no download runs.
    return transfer ? transfer->fileId : 0;
}

double KorvelDriveFilesViewModel::downloadProgress() const
{
    const auto* transfer = m_transfers->running(m_volumeId, Kind::download);
    return transfer ? transfer->progress : -1;
}

void KorvelDriveFilesViewModel::upload()
{
    // While the portal is open no transfer is registered yet, so uploading() alone would let a
    // second chooser open; m_picking covers that gap.
    if (m_picking || uploading())
        return;
    m_picking = true;
    auto snackbar = m_container.read(snackbarQueueProvider);
    // A file chosen after the screen has closed is still uploaded: the transfer belongs to the run.
    QCoro::connect(askPortal(m_container.read(filePickerProvider)), snackbar.get(),
                   [screen = QPointer<KorvelDriveFilesViewModel>(this), container = &m_container,
                    transfers = QPointer<DriveTransfers>(m_transfers.get()),
                    volumeId = m_volumeId](const PortalChoice& choice) {
                       // The screen may have closed while the portal was open, and its flag went
                       // with it.
                       if (screen)
                           screen->m_picking = false;
                       // The app's own chooser needs a screen to show it, so an unanswered portal
                       // is passed over once the screen has gone.
                       if (choice.unanswered && screen)
                           emit screen->chooseFileInApp();
                       // A live registry also vouches for the raw `container` pointer, which is
                       // used only behind this check. If another upload to the volume has begun
                       // meanwhile, begin() in runUpload() refuses this one.
                       if (choice.path && transfers)
                           QCoro::connect(runUpload(*container, transfers, volumeId, *choice.path),
                                          container->read(snackbarQueueProvider).get(), [] {});
                   });
}

void KorvelDriveFilesViewModel::uploadChosen(const QUrl& file)
{
    // toLocalFile() gives an empty string for a URL that is not a local file, which would leave
    // nothing to upload.
    if (!file.isLocalFile()) {
        m_container.read(snackbarQueueProvider)->show(l10n::tr().drive.files.readFailed());
        return;
    }
    startUpload(file.toLocalFile());
}

void KorvelDriveFilesViewModel::chooserFailed()
{
    m_container.read(snackbarQueueProvider)->show(l10n::tr().drive.files.chooserFailed());
}

void KorvelDriveFilesViewModel::startUpload(const QString& path)
{
    // There is no check for a running upload here: begin() in runUpload() makes it, and the chosen
    // file is then dropped without a message.
    QCoro::connect(runUpload(m_container, m_transfers.get(), m_volumeId, path),
                   m_container.read(snackbarQueueProvider).get(), [] {});
}

void KorvelDriveFilesViewModel::cancelUpload()
{
    // Only asks the transfer to stop. uploading() stays true until runUpload() has seen the end
    // and removed the entry.
    m_transfers->cancel(m_volumeId, Kind::upload);
}

void KorvelDriveFilesViewModel::download(qint64 fileId, const QString& name)
{
    // Registered before the coroutine starts. A null control means the volume's download is still
    // running, and the request is ignored; otherwise runDownload() takes over the duty to call
    // end().
    auto control = m_transfers->begin(m_volumeId, Kind::download, name, fileId);
    if (!control)
        return;
    QCoro::connect(runDownload(m_container, m_transfers.get(), std::move(control), fileId, name),
                   m_container.read(snackbarQueueProvider).get(), [] {});
}

void KorvelDriveFilesViewModel::cancelDownload()
{
    m_transfers->cancel(m_volumeId, Kind::download);
}

void KorvelDriveFilesViewModel::share(qint64 fileId, const QString& name)
{
    // A share asked for while this volume's download runs is ignored without a message.
    if (downloading())
        return;
    // The lambda captures nothing on purpose: parameters live in the coroutine's frame, while
    // captures would go with the closure when share() returns, before the wait is over.
    // `container` is still a reference, so it is used only before the wait.
    auto sharing = [](ProviderContainer& container, QPointer<KorvelDriveFilesViewModel> screen, qint64 fileId,
                      QString name) -> QCoro::Task<> {
        // Taken before the wait, so that a failure arriving after the run's end is not announced.
        const Lifespan::Watch run = container.watch();
        auto snackbar = container.read(snackbarQueueProvider);
        const QUrl base = container.read(driveClientProvider)->baseUrl();
        QString link;
        try {
            auto creating = container.read(driveActionsProvider)->share(fileId);
            const ShareResult share = co_await std::move(creating);
            // The fully encoded form is plain ASCII, so the token's escapes stay intact when the
            // link is copied or handed on.
            link = driveShareLink(base, share.token).toString(QUrl::FullyEncoded);
        } catch (...) {
            if (!run.ended())
                snackbar->show(l10n::tr().drive.files.shareFailed());
            co_return;
        }
        // Only the screen can present the link; if it has closed, the link is dropped although the
        // share was created.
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
    // Its inputs are parameters rather than captures for the same reason as in share().
    auto handing = [](std::shared_ptr<ShareSheet> sheet, std::shared_ptr<ui::SnackbarQueue> snackbar,
                      QString link) -> QCoro::Task<> {
        auto sharing = sheet->share(link);
        const QString outcome = co_await std::move(sharing);
        // Other outcomes pass without a message from here.
        if (outcome == QLatin1String(kCopied))
            snackbar->show(l10n::tr().drive.files.linkCopied());
    };
    // The queue is used twice, as an argument that keeps it alive and as the context of the
    // connection.
    auto snackbar = m_container.read(snackbarQueueProvider);
    QCoro::connect(handing(m_container.read(shareSheetProvider), snackbar, link), snackbar.get(), [] {});
}

void KorvelDriveFilesViewModel::deleteFile(qint64 fileId, const QString& name)
{
    // Takes no pointer to the screen, so closing it neither stops the deletion nor hides its
    // outcome. Parameters again replace captures, which would not outlive deleteFile().
    auto deleting = [](ProviderContainer& container, qint64 volumeId, qint64 fileId, QString name) -> QCoro::Task<> {
        const Lifespan::Watch run = container.watch();
        auto snackbar = container.read(snackbarQueueProvider);
        try {
            auto running = container.read(driveActionsProvider)->deleteFile(fileId);
            co_await std::move(running);
        } catch (...) {
            if (!run.ended())
                snackbar->show(l10n::tr().drive.deleteFailed());
            co_return;
        }
        // Past the run's end `container` may no longer exist, so this check has to come before the
        // invalidations.
        if (run.ended())
            co_return;
        container.invalidate(driveFilesProvider(volumeId));
        container.invalidate(driveVolumesProvider);
        snackbar->show(l10n::tr().drive.files.deleted(name));
    };
    QCoro::connect(deleting(m_container, m_volumeId, fileId, name), m_container.read(snackbarQueueProvider).get(),
                   [] {});
}

void KorvelDriveFilesViewModel::retry()
{
    // Invalidating the provider has the file list read afresh; the list model built on it follows.
    m_container.invalidate(driveFilesProvider(m_volumeId));
}

}  // namespace korvel
