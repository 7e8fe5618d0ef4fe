#pragma once

#include "features/esim/data/esim_market_plan.h"
#include "models/esim_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/row_list_model.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace korvel {

class EsimCheckoutSheetModel;
class Router;

// The catalogue plan of that id, as the marketplace sees it; none without a catalogue or match.
[[nodiscard]] std::optional<EsimMarketPlan> esimResolveLivePlan(const KorvelEsimCatalog* catalog, const QString& id);
// The carrier variants of the same offer (equal `specKey`), cheapest first; the plan alone without a catalogue.
[[nodiscard]] std::vector<EsimMarketPlan> esimPlanVariants(const KorvelEsimCatalog* catalog,
                                                           const EsimMarketPlan& plan);
// Trimmed, empty ones dropped, the first spelling of each (case-blind) kept.
[[nodiscard]] QStringList esimUniqueCarriers(const QStringList& carriers);
[[nodiscard]] QString esimCoverageLine(const EsimMarketPlan& plan);

struct EsimDetailRow {
    QString label;
    QString value;
};
struct EsimVariantOption {
    QString id;
    QString text;
    QString price;
    bool selected = false;
};

// One marketplace plan before purchase: its coverage, plan details, carrier or validity
// variants, covered countries, and the buy button that opens the checkout sheet (or, signed out,
// the welcome screen).
class KorvelEsimDetailViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the plan route")
    Q_DISABLE_COPY_MOVE(KorvelEsimDetailViewModel)
    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString coverage READ coverage NOTIFY changed)
    Q_PROPERTY(QUrl flagUrl READ flagUrl NOTIFY changed)
    Q_PROPERTY(QString flagEmoji READ flagEmoji NOTIFY changed)
    Q_PROPERTY(QString flagBadge READ flagBadge NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* details READ details CONSTANT)
    Q_PROPERTY(QString carrierMore READ carrierMore NOTIFY changed)
    Q_PROPERTY(QStringList carriers READ carriers NOTIFY changed)
    Q_PROPERTY(QString selectorCaption READ selectorCaption NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* variants READ variants CONSTANT)
    Q_PROPERTY(int selectedVariant READ selectedVariant NOTIFY changed)
    Q_PROPERTY(QStringList countryChips READ countryChips NOTIFY changed)
    Q_PROPERTY(QStringList allCountryChips READ allCountryChips NOTIFY changed)
    Q_PROPERTY(QString countriesMore READ countriesMore NOTIFY changed)
    Q_PROPERTY(QString coveredCaption READ coveredCaption NOTIFY changed)
    Q_PROPERTY(QString buyLabel READ buyLabel NOTIFY changed)
    Q_PROPERTY(QString compatReason READ compatReason NOTIFY changed)

public:
    enum Phase { Loading, Unavailable, Shown };
    Q_ENUM(Phase)

    KorvelEsimDetailViewModel(ProviderContainer& container, Router& router, PageHandle page, QString planId,
                              QObject* parent = nullptr);
    ~KorvelEsimDetailViewModel() override;

    [[nodiscard]] int phase() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString coverage() const;
    [[nodiscard]] QUrl flagUrl() const;
    [[nodiscard]] QString flagEmoji() const;
    [[nodiscard]] QString flagBadge() const;
    [[nodiscard]] ui::RowListModelBase* details() const;
    // "+2" after the first three of more than three carriers; empty otherwise.
    [[nodiscard]] QString carrierMore() const;
    [[nodiscard]] QStringList carriers() const;
    [[nodiscard]] QString selectorCaption() const;
    [[nodiscard]] ui::RowListModelBase* variants() const;
    // The row of `variants` that is selected; -1 while none is.
    [[nodiscard]] int selectedVariant() const;
    [[nodiscard]] QStringList countryChips() const;
    [[nodiscard]] QStringList allCountryChips() const;
    [[nodiscard]] QString countriesMore() const;
    // Above the country chips and in the countries sheet.
    [[nodiscard]] QString coveredCaption() const;
    [[nodiscard]] QString buyLabel() const;
    // The device-compatibility answer's reason for the banner (here and in the checkout sheet);
    // empty while it loads or when it failed.
    [[nodiscard]] QString compatReason() const { return m_compatReason; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void selectVariant(const QString& id);
    // Signed out: the welcome screen; signed in: a checkout sheet model for the sheet to draw.
    // The sheet's model lives until the sheet hands it back here.
    Q_INVOKABLE korvel::EsimCheckoutSheetModel* buy();
    Q_INVOKABLE void releaseCheckout(korvel::EsimCheckoutSheetModel* model);

signals:
    void changed();

private:
    void rebuild();
    [[nodiscard]] const KorvelEsimCatalog* catalog() const;

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    QString m_planId;
    QString m_selectedId;
    QUrl m_flagHost;
    AsyncValue<KorvelEsimCatalog> m_catalog;
    std::optional<EsimMarketPlan> m_plan;  // the selected one
    std::vector<EsimMarketPlan> m_variants;
    std::unique_ptr<ui::RowListModel<EsimDetailRow>> m_details;
    std::unique_ptr<ui::RowListModel<EsimVariantOption>> m_variantModel;
    QString m_compatReason;
    ProviderSubscription m_subscription;
    ProviderSubscription m_compatSubscription;
};

}  // namespace korvel
