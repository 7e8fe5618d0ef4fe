/*
 * Keeps one entry per volume and kind of transfer and tells listeners when an entry changes.
 * begin() adds the entry and hands out a control whose progress callback feeds setProgress();
 * end() removes the entry by that same control. cancel() only signals the control, so the entry
 * stays until the code that runs the transfer calls end().
 */
#include "features/drive/application/drive_transfers.h"

#include "drive_client.h"

#include <QPointer>

#include <algorithm>

namespace korvel {

DriveTransfers::DriveTransfers(QObject* parent) : QObject(parent) {}

// The run is over: its transfers stop rather than finish into a container that has gone.
DriveTransfers::~DriveTransfers()
{
    for (const auto& [key, transfer] : m_running)
        transfer.control->cancel();
}

const DriveTransfers::Transfer* DriveTransfers::running(qint64 volumeId, Kind kind) const
{
    const auto found = m_running.find({volumeId, kind});
    return found == m_running.end() ? nullptr : &found->second;
}

std::shared_ptr<TransferControl> DriveTransfers::begin(qint64 volumeId, Kind kind, QString name, qint64 fileId)
{
    if (running(volumeId, kind))
        return nullptr;
    // A late report from an ended transfer could otherwise land on its successor under the same
    // key; the serial tells the two apart.
    const quint64 serial = ++m_serial;
    // The control goes with the transfer and may outlive this registry.
    auto control = std::make_shared<TransferControl>([self = QPointer<DriveTransfers>(this), volumeId, kind,
                                                      serial](qint64 done, qint64 total) {
        // 512 of 2048 bytes gives 0.25, a count past the total is held at 1.0, and a total of 0 or
        // less gives -1.
        if (self)
            self->setProgress(volumeId, kind, serial, total > 0 ? std::min(1.0, double(done) / double(total)) : -1.0);
    });
    m_running[{volumeId, kind}] = Transfer{std::move(name), fileId, -1, control, serial};
    emit changed(volumeId);
    return control;
}

void DriveTransfers::end(const std::shared_ptr<TransferControl>& control)
{
    // Found by control, not by key, so ending a transfer twice does nothing and cannot remove a
    // newer one.
    const auto found = std::find_if(m_running.begin(), m_running.end(),
                                    [&](const auto& entry) { return entry.second.control == control; });
    if (found == m_running.end())
        return;
    // Copied first, because the erase invalidates `found`.
    const qint64 volumeId = found->first.first;
    m_running.erase(found);
    emit changed(volumeId);
}

void DriveTransfers::cancel(qint64 volumeId, Kind kind)
{
    if (const Transfer* transfer = running(volumeId, kind))
        transfer->control->cancel();
}

void DriveTransfers::setProgress(qint64 volumeId, Kind kind, quint64 serial, double progress)
{
    const auto found = m_running.find({volumeId, kind});
    if (found == m_running.end() || found->second.serial != serial)
        return;
    found->second.progress = progress;
    emit changed(volumeId);
}

const Provider<std::shared_ptr<DriveTransfers>> driveTransfersProvider{
    QStringLiteral("driveTransfersProvider"), [](Ref) { return std::make_shared<DriveTransfers>(); }};

}  // namespace korvel
