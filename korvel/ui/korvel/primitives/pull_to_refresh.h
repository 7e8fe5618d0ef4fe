#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace korvel::ui {

struct FlickableFace;

// Pull to refresh around one Flickable or ListView (its child, which it fills and clips): pulling
// the list down past its top by `threshold` pixels with the mouse, or scrolling on past the top
// with a touchpad by as much, emits `refresh`; so do F5 and Ctrl+R while the item is shown and
// enabled. The owner sets `refreshing` while the refresh runs: an accent spinner shows over the
// top of the list meanwhile, and no further refresh starts. While the list is pulled the spinner
// slides down and fades in with `pull`; it is made only while it shows, as most pages are never
// pulled. Every list page has one, so it is one item rather than a box, watchers, a shortcut and
// a loader. The list is reached through its properties and signals by name: Qt has no public
// Flickable class.
// Not final: QML derives from the types it creates.
class KorvelPullToRefresh : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelPullToRefresh)
    Q_CLASSINFO("DefaultProperty", "flickable")
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(bool refreshing READ refreshing WRITE setRefreshing NOTIFY refreshingChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged)

public:
    explicit KorvelPullToRefresh(QQuickItem* parent = nullptr);
    ~KorvelPullToRefresh() override;

    [[nodiscard]] QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    void setRefreshing(bool refreshing);
    [[nodiscard]] qreal threshold() const { return m_threshold; }
    void setThreshold(qreal threshold);
    // How far the list is pulled past its top, by dragging or by the touchpad.
    [[nodiscard]] qreal pull() const { return m_pull; }

    // Emits `refresh` unless one runs, as a pull past the threshold does.
    void trigger();

signals:
    void flickableChanged();
    void refreshingChanged();
    void thresholdChanged();
    void pullChanged();
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private slots:
    // Connected by name to the list's signals.
    void listDraggingChanged();
    void listAtYBeginningChanged();
    void updatePull();

private:
    // How far the list is past its top (negative) or its bottom.
    [[nodiscard]] qreal overshoot() const;
    void setWheelPull(qreal pixels);
    void updateKeys(QQuickWindow* shownIn);
    void updateSpinner();
    void placeSpinner();

    QPointer<QQuickItem> m_flickable;
    const FlickableFace* m_face = nullptr;
    // The window whose F5 and Ctrl+R the pull answers.
    QPointer<QQuickWindow> m_keysWindow;
    QPointer<QQuickItem> m_spinner;
    bool m_refreshing = false;
    qreal m_threshold = 64;
    // How far past the top the touchpad has scrolled since the list last left its top.
    qreal m_wheelPull = 0;
    qreal m_pull = 0;
};

}  // namespace korvel::ui
