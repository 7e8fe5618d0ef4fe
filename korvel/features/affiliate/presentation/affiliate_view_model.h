#pragma once

#include "models/affiliate_models.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>

namespace korvel {

class Router;

// The dashboard's currency code: the back end's, or USD when it gave none (an empty one stays).
[[nodiscard]] QString affiliateCurrency(const Affiliate& affiliate);
// Withdrawing is offered from the minimum on, or from 25 when the back end gave none.
[[nodiscard]] bool canWithdraw(const Affiliate& affiliate);
// "up to " and the highest tier rate; empty without tiers.
[[nodiscard]] QString highestRateLabel(const std::vector<AffiliateTier>& tiers);
// The referral code, else the affiliate id; none without either.
[[nodiscard]] std::optional<QString> referralCodeShown(const Affiliate& affiliate);
// The referral link without its http(s) scheme; none when there is no link.
[[nodiscard]] std::optional<QString> referralLinkShown(const Affiliate& affiliate);
// The texts of a refused or failed programme action: the problem's detail, else its title; the
// network text for a transport failure; none for anything else.
[[nodiscard]] std::optional<QString> affiliateErrorText(std::exception_ptr error);

// The affiliate tab: the invitation to opt in, or the dashboard with the balance and its
// withdrawal, the tiers, the referral code and link, and the history tabs.
class AffiliateViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the affiliate route")
    Q_DISABLE_COPY_MOVE(AffiliateViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY changed)
    Q_PROPERTY(bool enrolled READ enrolled NOTIFY changed)
    Q_PROPERTY(QString lifetime READ lifetime NOTIFY changed)
    Q_PROPERTY(QString balance READ balance NOTIFY changed)
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    Q_PROPERTY(bool withdrawable READ withdrawable NOTIFY changed)
    Q_PROPERTY(QString upTo READ upTo NOTIFY changed)
    // One map per tier: level, percent.
    Q_PROPERTY(QVariantList tiers READ tiers NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString shownLink READ shownLink NOTIFY changed)
    Q_PROPERTY(QString link READ link NOTIFY changed)
    Q_PROPERTY(int selectedTab READ selectedTab WRITE selectTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int referralCount READ referralCount NOTIFY changed)
    Q_PROPERTY(int activityCount READ activityCount NOTIFY changed)

public:
    AffiliateViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);
    ~AffiliateViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] bool enrolled() const;
    [[nodiscard]] QString lifetime() const;
    [[nodiscard]] QString balance() const;
    [[nodiscard]] QString currency() const;
    [[nodiscard]] bool withdrawable() const;
    [[nodiscard]] QString upTo() const;
    [[nodiscard]] QVariantList tiers() const;
    [[nodiscard]] QString code() const;
    [[nodiscard]] QString shownLink() const;
    [[nodiscard]] QString link() const;
    [[nodiscard]] int selectedTab() const { return m_selectedTab; }
    void selectTab(int tab);
    [[nodiscard]] int referralCount() const;
    [[nodiscard]] int activityCount() const;

    // Reloads the programme state and then the history.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void openTerms();
    Q_INVOKABLE void optIn();
    // Hands the full referral link to the share sheet and says it was copied.
    Q_INVOKABLE void share();
    // The withdraw sheet's action, owned by the sheet: the refusal's detail first.
    Q_INVOKABLE korvel::ui::ActionState* newAction(QObject* owner) const;
    // Asks for the whole available balance; the dashboard reloads after a success.
    Q_INVOKABLE void withdraw(korvel::ui::ActionState* action);
    // The snackbar after a requested withdrawal.
    Q_INVOKABLE void announceWithdrawal();

signals:
    void changed();
    void selectedTabChanged();

private:
    [[nodiscard]] const Affiliate* affiliate() const;

    ProviderContainer& m_container;
    Router& m_router;
    AsyncValue<Affiliate> m_affiliate;
    AsyncValue<AffiliateHistory> m_history;
    ProviderSubscription m_affiliateSubscription;
    ProviderSubscription m_historySubscription;
    int m_selectedTab = 0;
};

}  // namespace korvel
