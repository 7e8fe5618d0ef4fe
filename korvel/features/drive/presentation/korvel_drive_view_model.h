#pragma once

#include "models/drive_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class Router;

// A volume as the list shows it.
struct DriveVolumeRow {
    qint64 id = 0;
    QString name;
    QString usage;  // "0% · 1.5MB/10240.0MB · active"
};

// Used over quota as a whole percent (0 to 100, halves away from zero); 0 without a quota.
[[nodiscard]] int driveUsagePercent(const Volume& volume);
// Bytes as "1.5MB".
[[nodiscard]] QString driveMegabytes(qint64 bytes);
[[nodiscard]] QList<DriveVolumeRow> driveVolumeRows(const std::vector<Volume>& volumes);

// A new volume as the create dialog asks for it.
struct VolumeRequest {
    QString name;
    qint64 quotaBytes = 0;

    friend bool operator==(const VolumeRequest&, const VolumeRequest&) = default;
};

// The volume to create from the dialog's fields: the trimmed name and a capacity of 1 to 2048
// whole gigabytes; none when either is out of bounds.
[[nodiscard]] std::optional<VolumeRequest> volumeRequest(const QString& name, const QString& capacity);

// The drive's volumes with their usage: create, delete, and open a volume's files.
class KorvelDriveViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the drive route")
    Q_DISABLE_COPY_MOVE(KorvelDriveViewModel)
    Q_PROPERTY(korvel::ui::AsyncListModel* volumes READ volumes CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelDriveViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelDriveViewModel() override;

    [[nodiscard]] ui::AsyncListModel* volumes() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void back();
    // Reloads the list; `refreshing` until the new list has arrived or failed.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void open(qint64 id, const QString& name);
    // Creates a volume from the dialog's fields, or says they are refused; the outcome shows in
    // a snackbar, also after the screen has closed.
    Q_INVOKABLE void createVolume(const QString& name, const QString& capacity);
    Q_INVOKABLE void deleteVolume(qint64 id, const QString& name);

signals:
    void refreshingChanged();

private:
    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::unique_ptr<ui::ProviderListModel<DriveVolumeRow>> m_volumes;
    bool m_refreshing = false;
};

}  // namespace korvel
