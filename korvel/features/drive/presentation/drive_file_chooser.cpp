/*
 * Walks local folders and holds one selected file. The shown folder lives in the shared
 * DriveChooserPlace, so a later chooser given the same place starts there. enter(), up() and go()
 * move through show(), which clears the selection; go() therefore selects a file only after
 * showing its folder.
 */
#include "features/drive/presentation/drive_file_chooser.h"

#include <QDir>
#include <QFileInfo>

namespace korvel {

const Provider<std::shared_ptr<DriveChooserPlace>> driveChooserPlaceProvider{
    QStringLiteral("driveChooserPlaceProvider"), [](Ref) { return std::make_shared<DriveChooserPlace>(); }};

DriveFileChooser::DriveFileChooser(std::shared_ptr<DriveChooserPlace> place, QObject* parent)
    : QObject(parent), m_place(std::move(place))
{
    // A folder removed since it was last shown gives way to the home folder.
    if (m_place->folder.isEmpty() || !QFileInfo(m_place->folder).isDir())
        m_place->folder = QDir::homePath();
}

QUrl DriveFileChooser::folder() const
{
    return QUrl::fromLocalFile(m_place->folder);
}

QString DriveFileChooser::path() const
{
    return QDir::toNativeSeparators(m_place->folder);
}

void DriveFileChooser::enter(const QUrl& folder)
{
    if (folder.isLocalFile() && QFileInfo(folder.toLocalFile()).isDir())
        show(folder.toLocalFile());
}

void DriveFileChooser::up()
{
    QDir folder(m_place->folder);
    // At the root cdUp() fails, and the folder and selection stay as they are.
    if (folder.cdUp())
        show(folder.absolutePath());
}

void DriveFileChooser::select(const QUrl& file)
{
    if (file == m_selected)
        return;
    m_selected = file;
    emit selectedChanged();
}

bool DriveFileChooser::go(const QString& typed)
{
    QString path = typed.trimmed();
    // "~/docs" becomes the home path plus "/docs"; "~docs" is left alone and read as a relative
    // name.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    const QFileInfo target(QDir(m_place->folder).absoluteFilePath(path));
    // An empty path would resolve to the shown folder itself and pass as found.
    if (path.isEmpty() || !target.exists())
        return false;
    if (target.isDir()) {
        show(target.absoluteFilePath());
        return true;
    }
    show(target.absolutePath());
    select(QUrl::fromLocalFile(target.absoluteFilePath()));
    return true;
}

void DriveFileChooser::show(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    select(QUrl());
    // Compared after cleaning, so "/a/b/../b" counts as "/a/b" and emits no folderChanged().
    if (clean == m_place->folder)
        return;
    m_place->folder = clean;
    emit folderChanged();
}

}  // namespace korvel
