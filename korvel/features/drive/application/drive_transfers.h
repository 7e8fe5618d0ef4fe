#pragma once

#include "state/provider.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>

namespace korvel {

class TransferControl;

// The drive's running transfers, kept for the run: a transfer goes on when the files screen that
// started it closes, and any files screen of its volume shows its progress and can cancel it.
// At most one upload and one download run per volume. When the registry goes, with the run's
// container, its transfers are cancelled and their ends go unheard.
class DriveTransfers final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DriveTransfers)

public:
    enum class Kind { upload, download };

    struct Transfer {
        QString name;
        qint64 fileId = 0;     // the file a download fetches
        double progress = -1;  // 0 to 1; negative while the size is not known
        std::shared_ptr<TransferControl> control;
        quint64 serial = 0;
    };

    explicit DriveTransfers(QObject* parent = nullptr);
    ~DriveTransfers() override;

    // The running transfer of that kind for the volume, or null.
    [[nodiscard]] const Transfer* running(qint64 volumeId, Kind kind) const;
    // Registers a new transfer and hands out its control; null while one of that kind runs for the
    // volume already.
    [[nodiscard]] std::shared_ptr<TransferControl> begin(qint64 volumeId, Kind kind, QString name, qint64 fileId = 0);
    // Forgets the transfer of `control`, which has ended.
    void end(const std::shared_ptr<TransferControl>& control);
    // Stops the running transfer of that kind for the volume; it then ends as cancelled.
    void cancel(qint64 volumeId, Kind kind);

signals:
    // A transfer of the volume began, moved or ended.
    void changed(qint64 volumeId);

private:
    void setProgress(qint64 volumeId, Kind kind, quint64 serial, double progress);

    std::map<std::pair<qint64, Kind>, Transfer> m_running;
    quint64 m_serial = 0;
};

extern const Provider<std::shared_ptr<DriveTransfers>> driveTransfersProvider;

}  // namespace korvel
