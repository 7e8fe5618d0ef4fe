#pragma once

#include "models/devices_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Clock;
class DevicesController;

// A session as the list shows it.
struct DeviceRow {
    QString sid;
    QString label;
    QString meta;  // country, address and when it was last seen
    bool current = false;
};

// Whether a session is this installation's: its own flag, or the summary's current session id.
[[nodiscard]] bool isCurrentSession(const DevicesSummary& summary, const DeviceSession& session);
// This installation's sessions first, then the most recently seen.
[[nodiscard]] QList<DeviceSession> sortedSessions(const DevicesSummary& summary);
// The list's rows at `now`.
[[nodiscard]] QList<DeviceRow> deviceRows(const DevicesSummary& summary, const QDateTime& now);

// The devices screen: the account's signed-in sessions, this installation's marked, and signing
// out one other session or all of them.
class KorvelDevicesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the devices route")
    Q_DISABLE_COPY_MOVE(KorvelDevicesViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY summaryChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* sessions READ sessions CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY summaryChanged)
    Q_PROPERTY(int otherCount READ otherCount NOTIFY summaryChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelDevicesViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelDevicesViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] ui::AsyncListModel* sessions() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] int otherCount() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    // Pops when there is a page to go back to, else shows the settings hub.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    // Loads the list again; `refreshing` until the new value has settled, failed or not.
    Q_INVOKABLE void refresh();
    // Signs out one other session, the device `label`, which is said once it is; `action` (the
    // sheet's) carries busy, error and success.
    Q_INVOKABLE void revoke(korvel::ui::ActionState* action, const QString& sid, const QString& label);
    Q_INVOKABLE void revokeOthers(korvel::ui::ActionState* action);

signals:
    void summaryChanged();
    void refreshingChanged();

private:
    [[nodiscard]] const DevicesSummary* summary() const;

    ProviderContainer& m_container;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<DevicesController> m_controller;
    std::unique_ptr<ui::ProviderListModel<DeviceRow>> m_sessions;
    AsyncValue<DevicesSummary> m_summary;
    ProviderSubscription m_subscription;
    bool m_refreshing = false;
};

}  // namespace korvel
