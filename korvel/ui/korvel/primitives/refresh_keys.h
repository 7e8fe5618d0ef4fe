#pragma once

#include <QList>
#include <QObject>

class QQuickWindow;
class QShortcut;

namespace korvel::ui {

class KorvelPullToRefresh;

// The F5 and Ctrl+R shortcut of one window, shared by the pulls to refresh in it: a shortcut of
// its own costs each list page more than the rest of its pull. A pull joins while it is shown and
// enabled. The keys refresh the one pull that has joined; with several they refresh none, as
// separate shortcuts for the same keys would, so two pages of a stack never both answer. With
// none the shortcut is off and the keys reach the focused item.
class RefreshKeys final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RefreshKeys)

public:
    // The keys of `window`, made the first time; they live as long as the window.
    [[nodiscard]] static RefreshKeys& of(QQuickWindow& window);

    void join(KorvelPullToRefresh* pull);
    void leave(KorvelPullToRefresh* pull);

private:
    explicit RefreshKeys(QQuickWindow& window);

    void activate();

    QShortcut* m_shortcut;
    // Each pull leaves before it is destroyed.
    QList<KorvelPullToRefresh*> m_pulls;
};

}  // namespace korvel::ui
