/*
 * Turns the volumes held by `driveVolumesProvider` into display rows and runs the changes made to
 * them. Creating and deleting share one path: the view model wraps the call in a closure and hands
 * it to `change`, which awaits it, invalidates the provider after a success and tells the outcome
 * through the snackbar queue. Those coroutines are tied to the queue and not to the view model, so
 * they still report after the screen has closed. A refresh is tied to the view model, because only
 * its `refreshing` flag depends on it.
 */
#include "features/drive/presentation/korvel_drive_view_model.h"

#include "features/drive/application/drive_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

// The factory gives the view model no parent, so its caller has to take ownership.
const ScreenRegistration kDriveScreen{{
    .id = QStringLiteral("KorvelDrive"),
    .folder = QStringLiteral("features/drive/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelDriveViewModel(context.container, context.router, context.page);
    },
}};

// Also keeps the shift in `volumeRequest` far from overflow: 2048 << 30 is 2^41, well inside a
// qint64.
constexpr qint64 kMaxGigabytes = 2048;

// Runs one change and tells its outcome; the list reloads only after a success.
QCoro::Task<> change(ProviderContainer& container, std::shared_ptr<ui::SnackbarQueue> snackbar,
                     std::function<QCoro::Task<>()> action, QString done, QString failed)
{
    // Taken before the first suspension: `container` is only a reference, and after the await this
    // watch alone tells whether it may still be used.
    const Lifespan::Watch run = container.watch();
    try {
        // `action` is a by-value parameter, so its captures stay alive in the coroutine frame
        // until the awaited task is done.
        auto running = action();
        co_await std::move(running);
    } catch (...) {
        // The exception ends here: the user sees the failure text while the run lasts, and the
        // list is not reloaded.
        if (!run.ended())
            snackbar->show(failed);
        co_return;
    }
    if (run.ended())
        co_return;
    container.invalidate(driveVolumesProvider);
    snackbar->show(done);
}

}  // namespace

int driveUsagePercent(const Volume& volume)
{
    // Keeps a zero or negative quota out of the division below.
    if (volume.quotaBytes <= 0)
        return 0;
    // Scaled before dividing, so a ratio such as 1/200 lands exactly on its half.
    const double percent = std::clamp(double(volume.usedBytes) * 100.0 / double(volume.quotaBytes), 0.0, 100.0);
    // 1 byte used of 200 gives 0.5 and rounds to 1; 300 used of 200 was already clamped to 100.
    return int(std::lround(percent));
}

QString driveMegabytes(qint64 bytes)
{
    // Divides by 1024 * 1024, so 1572864 bytes read "1.5MB". `QString::number` ignores the locale,
    // so the separator is a point in each language.
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral("MB");
}

QList<DriveVolumeRow> driveVolumeRows(const std::vector<Volume>& volumes)
{
    QList<DriveVolumeRow> rows;
    for (const Volume& volume : volumes) {
        const QString usage = QString::number(driveUsagePercent(volume)) + QStringLiteral("% \u00b7 ")
            + driveMegabytes(volume.usedBytes) + QLatin1Char('/') + driveMegabytes(volume.quotaBytes)
            + QStringLiteral(" \u00b7 ") + volume.status;
        rows.append({volume.id, volume.name, usage});
    }
    return rows;
}

std::optional<VolumeRequest> volumeRequest(const QString& name, const QString& capacity)
{
    const QString trimmed = name.trimmed();
    bool ok = false;
    // Only a whole decimal number parses: "10" passes, while "1.5", "10 GB" and an empty field
    // leave `ok` false.
    const qint64 gigabytes = capacity.trimmed().toLongLong(&ok, 10);
    if (trimmed.isEmpty() || !ok || gigabytes < 1 || gigabytes > kMaxGigabytes)
        return std::nullopt;
    // The shift turns gigabytes into bytes: 10 becomes 10737418240.
    return VolumeRequest{trimmed, gigabytes << 30};
}

KorvelDriveViewModel::KorvelDriveViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                           QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page))
{
    // The model gets the provider, the conversion to rows and the roles. The role names are
    // strings that the QML delegates refer to, so renaming one here means renaming it there too.
    m_volumes = std::make_unique<ui::ProviderListModel<DriveVolumeRow>>(
        container, driveVolumesProvider,
        std::function<QList<DriveVolumeRow>(const std::vector<Volume>&)>(&driveVolumeRows),
        QList<ui::ProviderListModel<DriveVolumeRow>::Role>{
            {"volumeId", [](const DriveVolumeRow& row) { return QVariant(row.id); }},
            {"name", [](const DriveVolumeRow& row) { return QVariant(row.name); }},
            {"usage", [](const DriveVolumeRow& row) { return QVariant(row.usage); }},
        });
}

KorvelDriveViewModel::~KorvelDriveViewModel() = default;

ui::AsyncListModel* KorvelDriveViewModel::volumes() const
{
    return m_volumes.get();
}

void KorvelDriveViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelDriveViewModel::refresh()
{
    // A second call during a reload is dropped, so each reload signals one start and one end.
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    // Invalidated before the future is asked for, so the wait is for the new load and not for the
    // value already there.
    m_container.invalidate(driveVolumesProvider);
    // With `this` as context the callback is dropped if the view model is destroyed first.
    QCoro::connect(settled(m_container.future(driveVolumesProvider)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

void KorvelDriveViewModel::open(qint64 id, const QString& name)
{
    m_router.push(RouteTable::location(QStringLiteral("/drive/volume/:id"), {{QStringLiteral("id"), id}}), name);
}

void KorvelDriveViewModel::createVolume(const QString& name, const QString& capacity)
{
    const auto& texts = l10n::tr().drive;
    auto snackbar = m_container.read(snackbarQueueProvider);
    const std::optional<VolumeRequest> request = volumeRequest(name, capacity);
    // Refused input ends here, before the actions are read or anything is started.
    if (!request) {
        snackbar->show(texts.invalidInput());
        return;
    }
    auto actions = m_container.read(driveActionsProvider);
    // Captures copies, because the locals of this method are gone by the time the task finishes.
    std::function<QCoro::Task<>()> action = [actions, request = *request]() {
        return actions->createVolume(request.name, request.quotaBytes);
    };
    // The queue is the context, so closing the screen does not cut the change off. The callback is
    // empty because `change` has already told the outcome.
    QCoro::connect(
        change(m_container, snackbar, std::move(action), texts.createdName(request->name), texts.createFailed()),
        snackbar.get(), [] {});
}

void KorvelDriveViewModel::deleteVolume(qint64 id, const QString& name)
{
    const auto& texts = l10n::tr().drive;
    auto snackbar = m_container.read(snackbarQueueProvider);
    auto actions = m_container.read(driveActionsProvider);
    // Needs only the id; the name serves the success message alone.
    std::function<QCoro::Task<>()> action = [actions, id]() { return actions->deleteVolume(id); };
    QCoro::connect(change(m_container, snackbar, std::move(action), texts.deletedName(name), texts.deleteFailed()),
                   snackbar.get(), [] {});
}

}  // namespace korvel
