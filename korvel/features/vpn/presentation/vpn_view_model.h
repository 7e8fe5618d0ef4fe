#pragma once

#include "features/vpn/data/vpn_repository.h"
#include "models/vpn_models.h"
#include "platform/secret_clipboard.h"
#include "state/provider_container.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace korvel {

class Router;

// The usage card's texts and face, from one usage figure.
struct UsageCard {
    enum class Level { normal, warning, throttled };

    QString used;    // "<used> GB / <cap> GB this month"
    QString resets;  // "resets <date>"
    double ratio = 0;
    Level level = Level::normal;
    QString bannerTitle;
    QString bannerBody;

    [[nodiscard]] static UsageCard of(const VpnUsage& usage);
};

// "Mar 3": the month's abbreviation and the day, in the time zone the date-time carries.
[[nodiscard]] QString usageDate(const QDateTime& date);
// A list's failure as the older screen shows it.
[[nodiscard]] QString humaniseVpnError(std::exception_ptr error);
// "<city or country> · <protocols>".
[[nodiscard]] QString hostedServerSubtitle(const VpnServer& server);

// The older VPN screen: a simulated session over the hosted servers' WireGuard profiles (shown as
// a QR code and as text for the system WireGuard app), the fair-use usage card and the user's
// self-hosted servers.
class VpnViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the older VPN route")
    Q_DISABLE_COPY_MOVE(VpnViewModel)
    Q_PROPERTY(QString sessionText READ sessionText NOTIFY sessionChanged)
    Q_PROPERTY(QString sessionState READ sessionState NOTIFY sessionChanged)
    Q_PROPERTY(QString sessionServer READ sessionServer NOTIFY sessionChanged)
    Q_PROPERTY(QVariant hosted READ hosted NOTIFY listsChanged)
    Q_PROPERTY(QVariant byo READ byo NOTIFY listsChanged)
    Q_PROPERTY(QVariant usage READ usage NOTIFY listsChanged)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY profileChanged)
    Q_PROPERTY(QString profileConfig READ profileConfig NOTIFY profileChanged)

public:
    VpnViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);
    ~VpnViewModel() override;

    [[nodiscard]] QString sessionText() const;
    [[nodiscard]] QString sessionState() const;
    [[nodiscard]] QString sessionServer() const;
    // {"state": "loading" | "error" | "data", "error": text, "rows": [..]}
    [[nodiscard]] QVariant hosted() const;
    [[nodiscard]] QVariant byo() const;
    // {"state": ..., and the card's texts}
    [[nodiscard]] QVariant usage() const;
    [[nodiscard]] const QString& profileTitle() const { return m_profileTitle; }
    [[nodiscard]] const QString& profileConfig() const { return m_profileConfig; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void connectTo(const QString& serverId);
    Q_INVOKABLE void disconnectSession();
    Q_INVOKABLE void add();
    // After the confirmation: removes the self-hosted server, then reloads the list.
    Q_INVOKABLE void removeByo(const QString& nodeId);
    Q_INVOKABLE void closeProfile();
    Q_INVOKABLE void copyConfig();

signals:
    void sessionChanged();
    void listsChanged();
    void profileChanged();

private:
    ProviderContainer& m_container;
    Router& m_router;
    std::shared_ptr<VpnSessionController> m_session;
    AsyncValue<VpnServerList> m_hosted;
    AsyncValue<ByoVpnServerList> m_byo;
    AsyncValue<VpnUsage> m_usage;
    QString m_profileTitle;
    QString m_profileConfig;
    CopiedSecret m_copiedConfig;
    std::vector<ProviderSubscription> m_subscriptions;
};

}  // namespace korvel
