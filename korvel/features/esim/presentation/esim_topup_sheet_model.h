#pragma once

#include "features/esim/presentation/esim_sheet_launcher.h"
#include "models/esim_models.h"
#include "state/provider_container.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// What the top-up sheet of one offer draws: the launcher's step (idle, creating, failure,
// redirected) with the failure's text, the offer's title and price and the buy button.
class EsimTopupSheetModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the live detail for its top-up sheet")
    Q_DISABLE_COPY_MOVE(EsimTopupSheetModel)
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(bool retryable READ retryable NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool pricePending READ pricePending CONSTANT)
    Q_PROPERTY(QString price READ price CONSTANT)

public:
    enum Step { Idle, Creating, Failed, Redirected };
    Q_ENUM(Step)

    EsimTopupSheetModel(ProviderContainer& container, QString iccid, KorvelEsimPlan plan, QObject* parent = nullptr);

    [[nodiscard]] int step() const { return m_launch.step(); }
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] bool retryable() const { return m_launch.retryable(); }
    [[nodiscard]] QString title() const;
    // Only the back end's own price text counts here; cents alone are not shown as a charge.
    [[nodiscard]] bool pricePending() const;
    [[nodiscard]] QString price() const;

    Q_INVOKABLE void buy();
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QString m_iccid;
    KorvelEsimPlan m_plan;
    EsimSheetLauncher m_launch;
};

}  // namespace korvel
