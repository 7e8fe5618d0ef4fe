#pragma once

#include "features/esim/application/esim_browse.h"
#include "features/esim/application/esim_providers.h"
#include "models/esim_models.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"
#include "ui/korvel/primitives/row_list_model.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Clock;
class Router;
class TimerHandle;

namespace ui {
class SnackbarQueue;
}

// The eSIM tab's home: the rail of "my eSIMs" and the marketplace. The owned list is kept fresh
// (every 10 minutes while shown, on resume, on choosing its tab); the marketplace lists regions or
// countries with their plan counts, narrowed by a search, from the live catalogue or, when that
// cannot load, the built-in one.
class KorvelEsimViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the eSIM route")
    Q_DISABLE_COPY_MOVE(KorvelEsimViewModel)
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(QString mineLabel READ mineLabel NOTIFY changed)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY changed)
    Q_PROPERTY(korvel::ui::AsyncListModel* owned READ owned CONSTANT)
    Q_PROPERTY(bool ownedRefreshing READ ownedRefreshing NOTIFY changed)
    Q_PROPERTY(int browseMode READ browseMode NOTIFY changed)
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(bool marketLoading READ marketLoading NOTIFY changed)
    Q_PROPERTY(bool marketOffline READ marketOffline NOTIFY changed)
    Q_PROPERTY(bool marketRefreshing READ marketRefreshing NOTIFY changed)
    Q_PROPERTY(QString browseLabel READ browseLabel NOTIFY changed)
    Q_PROPERTY(QString browseEmptyNote READ browseEmptyNote NOTIFY changed)
    Q_PROPERTY(korvel::ui::RowListModelBase* browse READ browse CONSTANT)
    Q_PROPERTY(QString noticeTitle READ noticeTitle CONSTANT)
    Q_PROPERTY(QString noticeBody READ noticeBody CONSTANT)
    Q_PROPERTY(QString noticeOk READ noticeOk CONSTANT)
    Q_PROPERTY(bool noticeDue READ noticeDue NOTIFY changed)

public:
    KorvelEsimViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);
    ~KorvelEsimViewModel() override;

    [[nodiscard]] int tab() const;
    [[nodiscard]] QString mineLabel() const;
    [[nodiscard]] int activeCount() const;
    [[nodiscard]] ui::AsyncListModel* owned() const;
    [[nodiscard]] bool ownedRefreshing() const { return m_ownedRefreshing; }
    [[nodiscard]] int browseMode() const { return m_browseMode; }
    [[nodiscard]] const QString& query() const { return m_query; }
    [[nodiscard]] QString searchHint() const;
    [[nodiscard]] bool marketLoading() const;
    [[nodiscard]] bool marketOffline() const;
    [[nodiscard]] bool marketRefreshing() const { return m_marketRefreshing; }
    [[nodiscard]] const QString& browseLabel() const { return m_browseList.label; }
    [[nodiscard]] const QString& browseEmptyNote() const { return m_browseList.emptyNote; }
    [[nodiscard]] ui::RowListModelBase* browse() const;
    [[nodiscard]] static QString noticeTitle();
    [[nodiscard]] static QString noticeBody();
    [[nodiscard]] static QString noticeOk();
    // The device installs no eSIM and the page has yet to tell so this run, after the frame that
    // shows the page.
    [[nodiscard]] bool noticeDue() const { return m_noticeDue && !m_noticeShown; }

    // 0: my eSIMs (reloads the list, even when already chosen), 1: the marketplace.
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void browseMarketplace();
    // Opens an owned eSIM's live detail, or says its data is unusable.
    Q_INVOKABLE void openOwned(const QString& iccid);
    Q_INVOKABLE void retryOwned();
    // Reloads the owned list; `ownedRefreshing` for 300 ms.
    Q_INVOKABLE void refreshOwned();
    // 0: regions, 1: countries; the search text stays.
    Q_INVOKABLE void setBrowseMode(int mode);
    Q_INVOKABLE void setQuery(const QString& query);
    Q_INVOKABLE void retryCatalog();
    // Reloads the catalogue; `marketRefreshing` until it has settled.
    Q_INVOKABLE void refreshCatalog();
    Q_INVOKABLE void openBrowse(const QString& location);
    // The user closed the notice: it is told for this run. Only a notice the user saw counts, so
    // one due while the page cannot show it (in no window yet) waits rather than being lost.
    Q_INVOKABLE void noticeClosed();

    // The periodic refresh's step: reloads only while the app is active and "my eSIMs" shows.
    void tick();

signals:
    void changed();

private:
    void rebuildBrowse();
    void checkNotice();

    ProviderContainer& m_container;
    Router& m_router;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<ui::SnackbarQueue> m_snackbar;
    std::unique_ptr<ui::ProviderListModel<OwnedEsimCard>> m_owned;
    std::unique_ptr<ui::RowListModel<EsimBrowseRow>> m_browse;
    std::unique_ptr<TimerHandle> m_timer;
    std::unique_ptr<TimerHandle> m_ownedRefreshTimer;
    AsyncValue<std::vector<KorvelEsim>> m_esims;
    bool m_catalogLoading = true;
    bool m_catalogFailed = false;
    // The catalogue has a value that is not stale behind an error.
    bool m_catalogLive = false;
    // The market plans of the catalogue shown, built once per catalogue, not per keystroke.
    std::vector<EsimMarketPlan> m_plans;
    AsyncValue<CompatibilityResult> m_compat;
    EsimRailTab m_tab = EsimRailTab::mine;
    bool m_noticeShown = false;
    bool m_noticeScheduled = false;
    bool m_noticeDue = false;
    int m_browseMode = 0;
    QString m_query;
    EsimBrowseList m_browseList;
    bool m_ownedRefreshing = false;
    bool m_marketRefreshing = false;
    std::vector<ProviderSubscription> m_subscriptions;
};

}  // namespace korvel
