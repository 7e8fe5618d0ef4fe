#pragma once

#include "state/provider.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// The folder the app's own file chooser last showed; it belongs to the run, so the next upload
// starts there.
struct DriveChooserPlace {
    QString folder;
};

extern const Provider<std::shared_ptr<DriveChooserPlace>> driveChooserPlaceProvider;

// The app's own file chooser, used where no desktop portal answers: the folder it shows (the one
// last shown in this run, else the home folder) and the file selected in it. A typed path shows a
// folder or selects a file.
class DriveFileChooser final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the files screen")
    Q_DISABLE_COPY_MOVE(DriveFileChooser)
    Q_PROPERTY(QUrl folder READ folder NOTIFY folderChanged)
    // The shown folder as a path, as the path field shows it.
    Q_PROPERTY(QString path READ path NOTIFY folderChanged)
    // The selected file; empty while none is.
    Q_PROPERTY(QUrl selected READ selected NOTIFY selectedChanged)

public:
    explicit DriveFileChooser(std::shared_ptr<DriveChooserPlace> place, QObject* parent = nullptr);

    [[nodiscard]] QUrl folder() const;
    [[nodiscard]] QString path() const;
    [[nodiscard]] const QUrl& selected() const { return m_selected; }

    // Shows the folder and drops the selection.
    Q_INVOKABLE void enter(const QUrl& folder);
    Q_INVOKABLE void up();
    Q_INVOKABLE void select(const QUrl& file);
    // A folder is shown, a file selected (in its folder); a relative path is taken from the shown
    // folder, and "~" is the home folder. False when nothing is there.
    Q_INVOKABLE bool go(const QString& typed);

signals:
    void folderChanged();
    void selectedChanged();

private:
    void show(const QString& folder);

    std::shared_ptr<DriveChooserPlace> m_place;
    QUrl m_selected;
};

}  // namespace korvel
