#pragma once

#include "features/esim/application/esim_usage_history.h"
#include "features/esim/data/esim_market_plan.h"
#include "features/esim/presentation/korvel_esim_detail_view_model.h"
#include "models/esim_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/row_list_model.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace korvel {

class Clock;
class EsimTopupSheetModel;
class Router;
class TimerHandle;

// One top-up offer as its row shows it; `buyable` when signed in with a plan code.
struct EsimTopupRow {
    QString title;
    QString subtitle;
    QString price;
    bool buyable = false;
    QString gateReason;
};

// One owned eSIM, live: its header, state with usage and expiry, plan details, covered
// countries, the identity check it may wait for and, for an active one, the usage history and
// top-up offers behind "Top up". The detail, usage and offers load together when it opens; a pull
// or a retry loads this eSIM's three again.
class KorvelEsimLiveDetailViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the owned eSIM route")
    Q_DISABLE_COPY_MOVE(KorvelEsimLiveDetailViewModel)
    Q_PROPERTY(int phase READ phase NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(QString noticeTitle READ noticeTitle NOTIFY changed)
    Q_PROPERTY(QString noticeMessage READ noticeMessage NOTIFY changed)
    Q_PROPERTY(bool noticeRetry READ noticeRetry NOTIFY changed)
    Q_PROPERTY(QUrl flagUrl READ flagUrl NOTIFY changed)
    Q_PROPERTY(QString flagEmoji READ flagEmoji NOTIFY changed)
    Q_PROPERTY(QString flagBadge READ flagBadge NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString lineTag READ lineTag NOTIFY changed)
    Q_PROPERTY(QString scopeTag READ scopeTag NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    Q_PROPERTY(bool hasUsage READ hasUsage NOTIFY changed)
    Q_PROPERTY(double usageFraction READ usageFraction NOTIFY changed)
    Q_PROPERTY(QString usageValueText READ usageValueText NOTIFY changed)
    Q_PROPERTY(QString activationLabel READ activationLabel NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* specs READ specs CONSTANT)
    Q_PROPERTY(QString coveredCaption READ coveredCaption NOTIFY changed)
    Q_PROPERTY(QStringList countryChips READ countryChips NOTIFY changed)
    Q_PROPERTY(bool kycPending READ kycPending NOTIFY changed)
    Q_PROPERTY(bool kycLinked READ kycLinked NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool installable READ installable NOTIFY changed)
    Q_PROPERTY(bool showTopups READ showTopups NOTIFY changed)
    Q_PROPERTY(QString planPrice READ planPrice NOTIFY changed)
    Q_PROPERTY(int usagePhase READ usagePhase NOTIFY changed)
    Q_PROPERTY(int usageKind READ usageKind NOTIFY changed)
    Q_PROPERTY(QVariantList sparkline READ sparkline NOTIFY changed)
    Q_PROPERTY(QString sparklineValue READ sparklineValue NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* usageGroups READ usageGroups CONSTANT)
    Q_PROPERTY(int topupsPhase READ topupsPhase NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* topups READ topups CONSTANT)

public:
    enum Phase { NotFound, Loading, Failed, Shown };
    Q_ENUM(Phase)
    // The usage and top-up sections each load on their own.
    enum SectionPhase { SectionLoading, SectionFailed, SectionShown };
    Q_ENUM(SectionPhase)
    // What the loaded usage shows: nothing yet, the latest only, or a history.
    enum UsageKind { UsageEmpty, UsageLatestOnly, UsageHistory };
    Q_ENUM(UsageKind)

    KorvelEsimLiveDetailViewModel(ProviderContainer& container, Router& router, PageHandle page, QString iccid,
                                  QObject* parent = nullptr);
    ~KorvelEsimLiveDetailViewModel() override;

    [[nodiscard]] int phase() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool refreshing() const { return m_refreshTimer != nullptr; }
    // The card of an unknown ICCID or a failed load; `noticeRetry` when it offers "Try again".
    [[nodiscard]] QString noticeTitle() const;
    [[nodiscard]] QString noticeMessage() const;
    [[nodiscard]] bool noticeRetry() const;
    [[nodiscard]] QUrl flagUrl() const;
    [[nodiscard]] QString flagEmoji() const;
    [[nodiscard]] QString flagBadge() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString lineTag() const;
    [[nodiscard]] QString scopeTag() const;
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] QString statusDetail() const;
    [[nodiscard]] bool hasUsage() const { return shownUsage().has_value(); }
    [[nodiscard]] double usageFraction() const;
    [[nodiscard]] QString usageValueText() const;
    [[nodiscard]] QString activationLabel() const;
    [[nodiscard]] ui::RowListModelBase* specs() const;
    [[nodiscard]] QString coveredCaption() const;
    // Only for more than one covered country.
    [[nodiscard]] QStringList countryChips() const;
    [[nodiscard]] bool kycPending() const;
    // An https link with a host to open; anything else leaves the via-support text.
    [[nodiscard]] bool kycLinked() const;
    [[nodiscard]] bool active() const;
    [[nodiscard]] bool installable() const;
    [[nodiscard]] bool showTopups() const { return m_showTopups; }
    // The matched catalogue plan's price; empty without a match.
    [[nodiscard]] QString planPrice() const;
    [[nodiscard]] int usagePhase() const;
    [[nodiscard]] int usageKind() const;
    // The trend line's values, for two snapshots and more.
    [[nodiscard]] QVariantList sparkline() const;
    [[nodiscard]] QString sparklineValue() const;
    [[nodiscard]] ui::RowListModelBase* usageGroups() const;
    [[nodiscard]] int topupsPhase() const;
    [[nodiscard]] ui::RowListModelBase* topups() const;

    Q_INVOKABLE void back();
    // Loads this eSIM's detail, usage and offers again; the spinner shows for a moment only.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleTopups();
    Q_INVOKABLE void install();
    Q_INVOKABLE void openKyc();
    // A sheet model for the offer at `index`, living until the sheet hands it back.
    Q_INVOKABLE korvel::EsimTopupSheetModel* buyTopup(int index);
    Q_INVOKABLE void releaseTopup(korvel::EsimTopupSheetModel* model);

signals:
    void changed();

private:
    [[nodiscard]] const KorvelEsim* esim() const;
    [[nodiscard]] std::optional<KorvelEsimUsage> shownUsage() const;
    void rebuild();

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    QString m_iccid;
    bool m_valid = false;
    bool m_showTopups = false;
    bool m_signedIn = false;
    QUrl m_flagHost;
    AsyncValue<KorvelEsim> m_detail;
    AsyncValue<KorvelEsimUsageList> m_usage;
    AsyncValue<KorvelEsimTopupList> m_topupList;
    AsyncValue<KorvelEsimCatalog> m_catalog;
    std::optional<EsimMarketPlan> m_plan;
    std::unique_ptr<ui::RowListModel<EsimDetailRow>> m_specs;
    std::unique_ptr<ui::RowListModel<EsimUsageDateGroup>> m_usageGroups;
    std::unique_ptr<ui::RowListModel<EsimTopupRow>> m_topups;
    std::unique_ptr<TimerHandle> m_refreshTimer;
    std::vector<ProviderSubscription> m_subscriptions;
};

}  // namespace korvel
