#pragma once

#include "router/route_table.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

class ScreenFactory;

// Shows the top page of one of the router's stacks: a tab branch's, or (branch -1) the
// full-window pages over the shell. The page is built with a fresh view model, which the page
// owns, and built anew only when the top page itself changes; a page that stays on top keeps its
// view model and state while other pages come and go.
// Not final: QML derives from the types it creates.
class PageHost : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(PageHost)
    Q_PROPERTY(korvel::ScreenFactory* screens READ screens WRITE setScreens NOTIFY screensChanged)
    Q_PROPERTY(int branch READ branch WRITE setBranch NOTIFY branchChanged)
    Q_PROPERTY(QQuickItem* page READ page NOTIFY pageChanged)

public:
    explicit PageHost(QQuickItem* parent = nullptr);
    ~PageHost() override;

    [[nodiscard]] ScreenFactory* screens() const { return m_screens; }
    void setScreens(ScreenFactory* screens);
    [[nodiscard]] int branch() const { return m_branch; }
    void setBranch(int branch);
    [[nodiscard]] QQuickItem* page() const { return m_page; }

signals:
    void screensChanged();
    void branchChanged();
    void pageChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    struct Shown {
        qsizetype depth = 0;
        RoutePage page;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void show();
    void clear();

    QPointer<ScreenFactory> m_screens;
    QMetaObject::Connection m_routerConnection;
    int m_branch = kOutsideShell;
    std::optional<Shown> m_shown;
    QPointer<QQuickItem> m_page;
};

}  // namespace korvel
