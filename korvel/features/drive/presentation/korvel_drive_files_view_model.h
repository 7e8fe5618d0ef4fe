#pragma once

#include "features/drive/presentation/drive_file_chooser.h"
#include "models/drive_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class DriveTransfers;
class Router;

// A file as the list shows it.
struct DriveFileRow {
    qint64 id = 0;
    QString name;
    QString details;  // "1.5 KB · text/plain", and " · not ready" while it is not on its node
    bool onNode = false;
};

// A size as "1023 B" below 1024 bytes, else in kilobytes with one decimal ("10240.0 KB").
[[nodiscard]] QString driveFileSize(qint64 bytes);
[[nodiscard]] QList<DriveFileRow> driveFileRows(const std::vector<DriveFile>& files);

// The files of one volume: upload a picked file and download one (each with its progress, and
// cancellable), share a file by link, delete one. A list that failed can be loaded again.
// Transfers belong to the run, not to the screen: they go on when it closes, their outcome still
// shows in a snackbar, and a files screen of the same volume opened later shows them again.
class KorvelDriveFilesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for a volume's route")
    Q_DISABLE_COPY_MOVE(KorvelDriveFilesViewModel)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(korvel::ui::AsyncListModel* files READ files CONSTANT)
    Q_PROPERTY(bool uploading READ uploading NOTIFY uploadChanged)
    // 0 to 1; negative while the size is not known.
    Q_PROPERTY(double uploadProgress READ uploadProgress NOTIFY uploadChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadChanged)
    Q_PROPERTY(qint64 busyFile READ busyFile NOTIFY downloadChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY downloadChanged)
    // The app's own file chooser.
    Q_PROPERTY(korvel::DriveFileChooser* chooser READ chooser CONSTANT)

public:
    KorvelDriveFilesViewModel(ProviderContainer& container, PageHandle page, qint64 volumeId, QString volumeName,
                              QObject* parent = nullptr);
    ~KorvelDriveFilesViewModel() override;

    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] ui::AsyncListModel* files() const;
    [[nodiscard]] bool uploading() const;
    [[nodiscard]] double uploadProgress() const;
    [[nodiscard]] bool downloading() const;
    [[nodiscard]] qint64 busyFile() const;
    [[nodiscard]] double downloadProgress() const;
    [[nodiscard]] DriveFileChooser* chooser() const { return m_chooser; }

    // Back to the volumes.
    Q_INVOKABLE void back();
    // Asks for a file with the desktop portal's file chooser and uploads it into this volume; where
    // no portal answers, asks the page for the app's own chooser (`chooseFileInApp`).
    Q_INVOKABLE void upload();
    // The file the app's own chooser picked.
    Q_INVOKABLE void uploadChosen(const QUrl& file);
    // The app's own chooser could not be shown.
    Q_INVOKABLE void chooserFailed();
    Q_INVOKABLE void cancelUpload();
    // Saves the file into the private download folder and hands it to the share sheet; its message
    // offers to show the folder.
    Q_INVOKABLE void download(qint64 fileId, const QString& name);
    Q_INVOKABLE void cancelDownload();
    // Creates a 7-day share; its link arrives through `shareReady`.
    Q_INVOKABLE void share(qint64 fileId, const QString& name);
    Q_INVOKABLE void copyLink(const QString& link);
    Q_INVOKABLE void shareLink(const QString& link);
    Q_INVOKABLE void deleteFile(qint64 fileId, const QString& name);
    Q_INVOKABLE void retry();

signals:
    void uploadChanged();
    void downloadChanged();
    void shareReady(const QString& name, const QString& link);
    // No desktop portal answered: the page shows the app's own file chooser.
    void chooseFileInApp();

private:
    void startUpload(const QString& path);

    ProviderContainer& m_container;
    PageHandle m_page;
    qint64 m_volumeId;
    QString m_title;
    std::unique_ptr<ui::ProviderListModel<DriveFileRow>> m_files;
    std::shared_ptr<DriveTransfers> m_transfers;
    bool m_picking = false;
    DriveFileChooser* m_chooser;
};

}  // namespace korvel
