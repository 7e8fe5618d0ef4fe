#pragma once

#include "features/esim/data/esim_market_plan.h"
#include "features/esim/presentation/esim_sheet_launcher.h"
#include "state/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Router;

// What the checkout sheet of one plan draws: the launcher's step (idle, creating, failure,
// redirected) with the failure's text, the price and the buy button.
class EsimCheckoutSheetModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the plan detail for its checkout sheet")
    Q_DISABLE_COPY_MOVE(EsimCheckoutSheetModel)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(bool retryable READ retryable NOTIFY changed)
    Q_PROPERTY(QString flag READ flag CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString meta READ meta CONSTANT)
    Q_PROPERTY(bool pricePending READ pricePending CONSTANT)
    Q_PROPERTY(QString price READ price CONSTANT)
    Q_PROPERTY(bool purchasable READ purchasable CONSTANT)

public:
    enum Step { Idle, Creating, Failed, Redirected };
    Q_ENUM(Step)

    EsimCheckoutSheetModel(ProviderContainer& container, Router& router, EsimMarketPlan plan,
                           QObject* parent = nullptr);

    [[nodiscard]] int step() const { return m_launch.step(); }
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] bool retryable() const { return m_launch.retryable(); }
    [[nodiscard]] const QString& flag() const { return m_plan.flag; }
    [[nodiscard]] const QString& title() const { return m_plan.title; }
    [[nodiscard]] QString meta() const;
    [[nodiscard]] bool pricePending() const;
    [[nodiscard]] QString price() const;
    // A plan code (the plan's own, else its id) that is not empty.
    [[nodiscard]] bool purchasable() const { return !m_plan.purchaseCode().isEmpty(); }

    Q_INVOKABLE void buy();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void viewMine();

signals:
    void changed();

private:
    Router& m_router;
    EsimMarketPlan m_plan;
    EsimSheetLauncher m_launch;
};

}  // namespace korvel
