#pragma once

#include "models/push_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <set>

namespace korvel {

// A category's title, subtitle and icon.
struct CategoryMeta {
    QString title;
    QString subtitle;
    QString icon;
};

[[nodiscard]] CategoryMeta categoryMeta(PushNotificationCategory category);

// The notification preferences: one switch per category. A switch moves at once and its change is
// saved in the background; a change the back end did not save (refused, unreachable, or any other
// failure) returns the switch to the saved value and says why under the card.
class NotificationsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the notifications route")
    Q_DISABLE_COPY_MOVE(NotificationsViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY preferencesChanged)
    // One map per category: category, title, subtitle, icon, locked, on, pending.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(QString error READ error NOTIFY tilesChanged)

public:
    NotificationsViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~NotificationsViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] QVariantList tiles() const;
    [[nodiscard]] const QString& error() const { return m_error; }
    // The value a category's switch shows: the user's choice on this screen, else the saved one.
    [[nodiscard]] bool shownValue(PushNotificationCategory category) const;
    [[nodiscard]] bool pending(PushNotificationCategory category) const { return m_pending.count(category) > 0; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    // Switches the category (its wire name) to `on`; ignored while it is locked or being saved.
    Q_INVOKABLE void toggle(const QString& category, bool on);

signals:
    void preferencesChanged();
    void tilesChanged();

private:
    [[nodiscard]] const PushCategoryPreference* preference(PushNotificationCategory category) const;
    void saved(PushNotificationCategory category, std::exception_ptr error);

    ProviderContainer& m_container;
    PageHandle m_page;
    AsyncValue<PushPreferences> m_preferences;
    ProviderSubscription m_subscription;
    std::map<PushNotificationCategory, bool> m_overrides;
    std::set<PushNotificationCategory> m_pending;
    QString m_error;
};

}  // namespace korvel
