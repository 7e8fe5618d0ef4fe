#pragma once

#include "features/auth/application/magic_link_session.h"
#include "models/devices_models.h"
#include "models/profile_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class Clock;
class Router;

// A session as the account page lists it.
struct AccountSessionRow {
    QString label;
    QString meta;  // this device, the country and when it was last seen
    bool current = false;
};

// The e-mail the page shows: the profile's, else the session's, else "—".
[[nodiscard]] QString accountEmail(const std::optional<Profile>& profile, const std::optional<QString>& sessionEmail);
// The name the page shows: the profile's names, else one made from the e-mail, else the fallback.
[[nodiscard]] QString accountName(const std::optional<Profile>& profile, const QString& email);
// The sessions, flagged current first, then the most recently seen; times at `now`.
[[nodiscard]] QList<AccountSessionRow> accountSessionRows(const DevicesSummary& summary, const QDateTime& now);

// The account page: who is signed in, how, and the account's sessions; it leads to profile editing.
class KorvelAccountViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the account route")
    Q_DISABLE_COPY_MOVE(KorvelAccountViewModel)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString devicesCaption READ devicesCaption NOTIFY changed)
    // The note in place of the sessions (loading, failed, none), or empty when they are listed.
    Q_PROPERTY(QString devicesNote READ devicesNote NOTIFY changed)
    Q_PROPERTY(korvel::ui::AsyncListModel* sessions READ sessions CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelAccountViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelAccountViewModel() override;

    [[nodiscard]] QString name() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString initials() const;
    [[nodiscard]] QString devicesCaption() const;
    [[nodiscard]] QString devicesNote() const;
    [[nodiscard]] ui::AsyncListModel* sessions() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void openProfile();
    // Reloads the profile and the sessions; `refreshing` until both have settled, failed or not.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void refreshingChanged();

private:
    [[nodiscard]] std::optional<Profile> profile() const;

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    AsyncValue<Profile> m_profile;
    AsyncValue<DevicesSummary> m_summary;
    std::optional<QString> m_sessionEmail;
    std::unique_ptr<ui::ProviderListModel<AccountSessionRow>> m_sessions;
    ProviderSubscription m_profileSubscription;
    ProviderSubscription m_summarySubscription;
    ProviderSubscription m_sessionSubscription;
    bool m_refreshing = false;
};

}  // namespace korvel
