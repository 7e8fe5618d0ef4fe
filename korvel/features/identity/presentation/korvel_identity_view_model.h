#pragma once

#include "models/auth_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Clock;

// One sign-in session as the identity page lists it.
struct IdentitySessionRow {
    bool current = false;
    QString caption;     // "THIS DEVICE" or "DEVICE"
    QString deviceLine;  // the platform in upper case, and the model when there is one
    QString lastLine;    // when it was last seen, and the app's version
};

// The full name trimmed when it says something, else the e-mail address.
[[nodiscard]] QString identityDisplayName(const User& user);
// The creation date as year-month-day, in the zone the time was read in.
[[nodiscard]] QString identityCreationDate(const User& user);
// `time` relative to `now` in the identity page's words: "just now" below a minute (and for the
// future), then minutes, hours, and days without end.
[[nodiscard]] QString identityHumanTime(const QDateTime& time, const QDateTime& now);
[[nodiscard]] QList<IdentitySessionRow> identitySessionRows(const QList<Session>& sessions, const QDateTime& now);

// The identity page: the signed-in account as the back end knows it, and its sessions. The two
// load and fail apart.
class KorvelIdentityViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the identity route")
    Q_DISABLE_COPY_MOVE(KorvelIdentityViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY userChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY userChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY userChanged)
    Q_PROPERTY(QString userId READ userId NOTIFY userChanged)
    Q_PROPERTY(QString cardLocale READ cardLocale NOTIFY userChanged)
    Q_PROPERTY(QString createdDate READ createdDate NOTIFY userChanged)
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString emailNote READ emailNote NOTIFY userChanged)
    Q_PROPERTY(QString userIdNote READ userIdNote NOTIFY userChanged)
    Q_PROPERTY(QString locale READ locale NOTIFY userChanged)
    Q_PROPERTY(QString activityNote READ activityNote NOTIFY userChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* sessions READ sessions CONSTANT)

public:
    KorvelIdentityViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelIdentityViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString userId() const;
    [[nodiscard]] QString cardLocale() const;
    [[nodiscard]] QString createdDate() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QString emailNote() const;
    [[nodiscard]] QString userIdNote() const;
    [[nodiscard]] QString locale() const;
    [[nodiscard]] QString activityNote() const;
    [[nodiscard]] ui::AsyncListModel* sessions() const;

    // Pops when there is a page to go back to, else shows the services hub.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retryUser();
    Q_INVOKABLE void retrySessions();
    // There is one identity per account so far: only says that more are coming.
    Q_INVOKABLE void createIdentity();

signals:
    void userChanged();

private:
    [[nodiscard]] const User* user() const;

    ProviderContainer& m_container;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<ui::ProviderListModel<IdentitySessionRow>> m_sessions;
    AsyncValue<User> m_user;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
