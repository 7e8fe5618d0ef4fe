#pragma once

#include "features/settings/presentation/version_tap_counter.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace korvel {

class AuthController;
class KorvelLocaleController;
class MagicLinkSession;
class Router;
class V2rayEngine;

namespace ui {
class ActionState;
}

// The settings hub: the profile card, the account, connection and app rows, sign-out, the version
// line whose seven quick taps switch developer mode, and the actions of its proxy-mode, DNS and VPN
// reset sheets. Everything it shows comes from watched providers and the VPN engine.
class KorvelSettingsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the settings route")
    Q_DISABLE_COPY_MOVE(KorvelSettingsViewModel)
    Q_PROPERTY(bool profileLoading READ profileLoading NOTIFY changed)
    Q_PROPERTY(QString profileName READ profileName NOTIFY changed)
    Q_PROPERTY(QString profileEmail READ profileEmail NOTIFY changed)
    Q_PROPERTY(QString profileInitials READ profileInitials NOTIFY changed)
    Q_PROPERTY(QString regionCode READ regionCode NOTIFY changed)
    Q_PROPERTY(QString devicesSubtitle READ devicesSubtitle NOTIFY changed)
    Q_PROPERTY(QString languageSubtitle READ languageSubtitle NOTIFY changed)
    Q_PROPERTY(bool killSwitch READ killSwitch NOTIFY changed)
    Q_PROPERTY(bool ipv6 READ ipv6 NOTIFY changed)
    Q_PROPERTY(QString routingMode READ routingMode NOTIFY changed)
    Q_PROPERTY(QString routingModeLabel READ routingModeLabel NOTIFY changed)
    Q_PROPERTY(QString dnsLabel READ dnsLabel NOTIFY changed)
    Q_PROPERTY(QString rulesLabel READ rulesLabel NOTIFY changed)
    Q_PROPERTY(bool devMode READ devMode NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)

public:
    static constexpr char kResetReason[] = "settings_reset_vpn";

    KorvelSettingsViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelSettingsViewModel() override;

    [[nodiscard]] bool profileLoading() const;
    [[nodiscard]] QString profileName() const;
    [[nodiscard]] QString profileEmail() const;
    [[nodiscard]] QString profileInitials() const;
    [[nodiscard]] QString regionCode() const;
    [[nodiscard]] QString devicesSubtitle() const;
    [[nodiscard]] QString languageSubtitle() const;
    [[nodiscard]] bool killSwitch() const;
    [[nodiscard]] bool ipv6() const;
    // "pac", "smartGlobal" or "fullGlobal".
    [[nodiscard]] QString routingMode() const;
    [[nodiscard]] QString routingModeLabel() const;
    [[nodiscard]] QString dnsLabel() const;
    [[nodiscard]] QString rulesLabel() const;
    [[nodiscard]] bool devMode() const;
    [[nodiscard]] QString versionText() const;

    // Pops when there is a page to go back to, else shows the services hub.
    Q_INVOKABLE void back();
    // Pushes a screen of the settings tab.
    Q_INVOKABLE void open(const QString& location);
    // Switches to the affiliate tab.
    Q_INVOKABLE void openAffiliate();
    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void setKillSwitch(bool enabled);
    Q_INVOKABLE void setIpv6(bool enabled);
    Q_INVOKABLE void setRoutingMode(const QString& mode);
    // `controller` is the QML engine's theme controller; `mode` "system", "light" or "dark".
    Q_INVOKABLE void setThemeMode(QObject* controller, const QString& mode);
    // The DNS sheet's text at its opening: the engine's servers.
    Q_INVOKABLE [[nodiscard]] QString dnsText() const;
    // Stores the servers of `text`; false (nothing stored) when it holds something that is not
    // an address.
    Q_INVOKABLE bool saveDns(const QString& text);
    // Disconnects, forgets the picked server or service and reloads the account's VPN lists;
    // `action` (the sheet's) is busy until then.
    Q_INVOKABLE void resetVpn(korvel::ui::ActionState* action);
    Q_INVOKABLE void tapVersion();
    Q_INVOKABLE void signOut();

signals:
    void changed();

private:
    void openSite(const QString& path);

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<V2rayEngine> m_engine;
    std::shared_ptr<MagicLinkSession> m_session;
    std::shared_ptr<KorvelLocaleController> m_locale;
    std::vector<ProviderSubscription> m_subscriptions;
    std::vector<QMetaObject::Connection> m_connections;
    VersionTapCounter m_taps;
};

}  // namespace korvel
