#pragma once

#include "features/esim/application/esim_browse.h"
#include "features/esim/presentation/esim_scope_row.h"
#include "models/esim_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/row_list_model.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Router;

// One line of the plans list: a section caption, or a plan row of the view the line was made
// from, valid while that view lives.
struct EsimScopeLine {
    QString label;                     // section
    int count = 0;                     // section
    const EsimPlanRow* row = nullptr;  // plan row
};

[[nodiscard]] QList<EsimScopeLine> esimScopeLines(const EsimScopeView& view);
// What a line shows. The list works it out as it shows the line, as a region can hold hundreds of
// plans.
[[nodiscard]] EsimScopeRowContent esimScopeRowContent(const EsimScopeLine& line, const QUrl& flagHost);

// The plans of one region or country, sortable by price or data and narrowed to plans with
// voice; variants of one offer share a row, and the cheapest per gigabyte is marked.
class KorvelEsimScopePlansViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the region and country routes")
    Q_DISABLE_COPY_MOVE(KorvelEsimScopePlansViewModel)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    Q_PROPERTY(int sort READ sort NOTIFY changed)
    Q_PROPERTY(bool voiceAvailable READ voiceAvailable NOTIFY changed)
    Q_PROPERTY(bool voiceOnly READ voiceOnly NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* items READ items CONSTANT)

public:
    KorvelEsimScopePlansViewModel(ProviderContainer& container, Router& router, PageHandle page, EsimScopeKind kind,
                                  QString scope, QObject* parent = nullptr);
    ~KorvelEsimScopePlansViewModel() override;

    [[nodiscard]] const QString& title() const { return m_view.title; }
    [[nodiscard]] const QString& emoji() const { return m_view.emoji; }
    [[nodiscard]] int sort() const { return int(m_sort); }
    [[nodiscard]] bool voiceAvailable() const { return m_view.voiceAvailable; }
    [[nodiscard]] bool voiceOnly() const { return m_voiceOnly; }
    [[nodiscard]] const QString& countLine() const { return m_view.countLine; }
    [[nodiscard]] const QString& emptyText() const { return m_view.emptyText; }
    [[nodiscard]] ui::RowListModelBase* items() const;

    // Price: ascending, or descending when already ascending; the same for data.
    Q_INVOKABLE void tapPrice();
    Q_INVOKABLE void tapData();
    Q_INVOKABLE void toggleVoice();
    Q_INVOKABLE void openPlan(const QString& planId);
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    void rebuild();

    Router& m_router;
    PageHandle m_page;
    EsimScopeKind m_kind;
    QString m_scope;
    QUrl m_flagHost;
    EsimPlanSort m_sort = EsimPlanSort::priceAsc;
    bool m_voiceOnly = false;
    // The market plans of the catalogue shown, built once per catalogue, not per sort or filter.
    std::vector<EsimMarketPlan> m_plans;
    EsimScopeView m_view;
    std::unique_ptr<ui::RowListModel<EsimScopeLine>> m_items;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
