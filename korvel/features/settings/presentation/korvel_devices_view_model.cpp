#include "features/settings/presentation/korvel_devices_view_model.h"

#include "api/shared_providers.h"
#include "features/settings/application/devices_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/formatters/relative_time.h"
#include "ui/korvel/primitives/announcer.h"
#include "uncaught_errors.h"

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kDevicesScreen{{
    .id = QStringLiteral("KorvelDevices"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelDevicesViewModel(context.container, context.page);
    },
}};

}  // namespace

bool isCurrentSession(const DevicesSummary& summary, const DeviceSession& session)
{
    return session.isCurrent || (summary.currentSid && *summary.currentSid == session.sid);
}

QList<DeviceSession> sortedSessions(const DevicesSummary& summary)
{
    QList<DeviceSession> sessions(summary.sessions.begin(), summary.sessions.end());
    std::stable_sort(sessions.begin(), sessions.end(), [&summary](const DeviceSession& a, const DeviceSession& b) {
        const bool aCurrent = isCurrentSession(summary, a);
        const bool bCurrent = isCurrentSession(summary, b);
        if (aCurrent != bCurrent)
            return aCurrent;
        return a.lastSeenAt > b.lastSeenAt;
    });
    return sessions;
}

QList<DeviceRow> deviceRows(const DevicesSummary& summary, const QDateTime& now)
{
    const auto& texts = l10n::tr().devices;
    const auto times = ui::RelativeTimeTexts::of(texts, texts.justNow());
    QList<DeviceRow> rows;
    for (const DeviceSession& session : sortedSessions(summary)) {
        const bool current = isCurrentSession(summary, session);
        QStringList parts;
        if (session.country && !session.country->isEmpty())
            parts.append(session.country->toUpper());
        if (!session.ip.isEmpty())
            parts.append(session.ip);
        parts.append(current ? texts.activeNow() : ui::relativeTime(session.lastSeenAt, now, times));
        rows.append({session.sid, session.label, parts.join(QStringLiteral("  \u00b7  ")), current});
    }
    return rows;
}

KorvelDevicesViewModel::KorvelDevicesViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_clock(container.read(clockProvider)),
      m_controller(container.read(devicesControllerProvider))
{
    m_sessions = std::make_unique<ui::ProviderListModel<DeviceRow>>(
        container, devicesSummaryProvider,
        std::function<QList<DeviceRow>(const DevicesSummary&)>(
            [clock = m_clock](const DevicesSummary& summary) { return deviceRows(summary, clock->currentDateTime()); }),
        QList<ui::ProviderListModel<DeviceRow>::Role>{
            {"sid", [](const DeviceRow& row) { return QVariant(row.sid); }},
            {"label", [](const DeviceRow& row) { return QVariant(row.label); }},
            {"meta", [](const DeviceRow& row) { return QVariant(row.meta); }},
            {"current", [](const DeviceRow& row) { return QVariant(row.current); }},
        });
    m_subscription = container.listen(devicesSummaryProvider,
                                      [this](const AsyncValue<DevicesSummary>& value) {
                                          m_summary = value;
                                          emit summaryChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit summaryChanged(); });
}

KorvelDevicesViewModel::~KorvelDevicesViewModel() = default;

const DevicesSummary* KorvelDevicesViewModel::summary() const
{
    return m_summary.hasValue() ? &m_summary.value() : nullptr;
}

ui::AsyncState KorvelDevicesViewModel::state() const
{
    return ui::AsyncState::of(m_summary);
}

ui::AsyncListModel* KorvelDevicesViewModel::sessions() const
{
    return m_sessions.get();
}

QString KorvelDevicesViewModel::countLine() const
{
    return summary() ? l10n::tr().devices.activeCount(summary()->activeCount) : QString();
}

int KorvelDevicesViewModel::otherCount() const
{
    return summary() ? int(std::clamp<qint64>(summary()->otherCount, 0, INT_MAX)) : 0;
}

void KorvelDevicesViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void KorvelDevicesViewModel::retry()
{
    m_container.invalidate(devicesSummaryProvider);
}

void KorvelDevicesViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(devicesSummaryProvider);
    QCoro::connect(settled(m_container.future(devicesSummaryProvider)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

void KorvelDevicesViewModel::revoke(ui::ActionState* action, const QString& sid, const QString& label)
{
    if (!action)
        return;
    action->run(
        [controller = m_controller, announcer = m_container.read(announcerProvider), sid, label]() -> QCoro::Task<> {
            auto revoking = controller->revoke(sid);
            co_await std::move(revoking);
            announcer->say(l10n::tr().devices.signedOut(label));
        });
}

void KorvelDevicesViewModel::revokeOthers(ui::ActionState* action)
{
    if (!action)
        return;
    action->run([controller = m_controller]() -> QCoro::Task<> {
        auto revoking = controller->revokeOthers();
        co_await std::move(revoking);
    });
}

}  // namespace korvel
