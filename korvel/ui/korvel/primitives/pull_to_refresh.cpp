#include "ui/korvel/primitives/pull_to_refresh.h"

#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/primitives/anchored_middle.h"
#include "ui/korvel/primitives/kept_component.h"
#include "ui/korvel/primitives/refresh_keys.h"
#include "ui/korvel/primitives/touchpad_overscroll.h"

#include <QMetaProperty>
#include <QQmlInfo>
#include <QQmlProperty>
#include <QQuickWindow>

#include <algorithm>

namespace korvel::ui {

// What the item reads and follows of a Flickable, looked up once by the names of its QML interface.
struct FlickableFace {
    QMetaProperty dragging;
    QMetaProperty atYBeginning;
    QMetaProperty verticalOvershoot;
};

namespace {

// The face of `item`'s class, or null when it is no Flickable.
const FlickableFace* faceOf(const QQuickItem& item)
{
    const QMetaObject* type = item.metaObject();
    while (type && qstrcmp(type->className(), "QQuickFlickable") != 0)
        type = type->superClass();
    if (!type)
        return nullptr;
    static const FlickableFace face{
        type->property(type->indexOfProperty("dragging")),
        type->property(type->indexOfProperty("atYBeginning")),
        type->property(type->indexOfProperty("verticalOvershoot")),
    };
    return &face;
}

}  // namespace

KorvelPullToRefresh::KorvelPullToRefresh(QQuickItem* parent) : QQuickItem(parent)
{
    setClip(true);
}

KorvelPullToRefresh::~KorvelPullToRefresh()
{
    if (m_keysWindow)
        RefreshKeys::of(*m_keysWindow).leave(this);
}

void KorvelPullToRefresh::setFlickable(QQuickItem* flickable)
{
    if (flickable == m_flickable)
        return;
    const FlickableFace* face = flickable ? faceOf(*flickable) : nullptr;
    if (flickable && !face) {
        qmlWarning(this) << "holds a Flickable or a ListView, not a " << flickable->metaObject()->className();
        return;
    }
    if (m_flickable) {
        m_flickable->removeEventFilter(this);
        disconnect(m_flickable, nullptr, this, nullptr);
    }
    m_flickable = flickable;
    m_face = face;
    if (flickable) {
        flickable->setParentItem(this);
        if (m_spinner)
            flickable->stackBefore(m_spinner);
        flickable->setPosition(QPointF());
        flickable->setSize(size());
        flickable->installEventFilter(this);
        // By index: a connection by signature or by QMetaMethod costs more than the rest of the item.
        static const int draggingChanged = staticMetaObject.indexOfSlot("listDraggingChanged()");
        static const int atYBeginningChanged = staticMetaObject.indexOfSlot("listAtYBeginningChanged()");
        static const int overshootChanged = staticMetaObject.indexOfSlot("updatePull()");
        QMetaObject::connect(flickable, face->dragging.notifySignalIndex(), this, draggingChanged);
        QMetaObject::connect(flickable, face->atYBeginning.notifySignalIndex(), this, atYBeginningChanged);
        QMetaObject::connect(flickable, face->verticalOvershoot.notifySignalIndex(), this, overshootChanged);
    }
    updatePull();
    emit flickableChanged();
}

void KorvelPullToRefresh::setRefreshing(bool refreshing)
{
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    if (m_spinner)
        m_spinner->setProperty("running", refreshing);
    updateSpinner();
    emit refreshingChanged();
}

void KorvelPullToRefresh::setThreshold(qreal threshold)
{
    if (qFuzzyCompare(threshold, m_threshold))
        return;
    m_threshold = threshold;
    placeSpinner();
    emit thresholdChanged();
}

bool KorvelPullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_flickable)
        return false;
    // A touchpad reports pixel deltas: past the top they add up until the threshold.
    if (const std::optional<qreal> pixels = touchpadOverscroll(*event, *m_flickable)) {
        if (*pixels > 0) {
            setWheelPull(m_wheelPull + *pixels);
            if (m_wheelPull >= m_threshold)
                trigger();
        } else {
            setWheelPull(0);
        }
    }
    return false;
}

void KorvelPullToRefresh::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_flickable)
        m_flickable->setSize(newGeometry.size());
    placeSpinner();
}

void KorvelPullToRefresh::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemEnabledHasChanged)
        updateKeys(change == ItemSceneChange ? value.window : window());
}

void KorvelPullToRefresh::listDraggingChanged()
{
    if (!m_face->dragging.read(m_flickable).toBool() && -overshoot() >= m_threshold)
        trigger();
}

void KorvelPullToRefresh::listAtYBeginningChanged()
{
    if (!m_face->atYBeginning.read(m_flickable).toBool())
        setWheelPull(0);
}

void KorvelPullToRefresh::updatePull()
{
    const qreal pull = m_flickable ? std::max({-overshoot(), m_wheelPull, qreal(0)}) : 0;
    if (pull == m_pull)
        return;
    m_pull = pull;
    updateSpinner();
    emit pullChanged();
}

qreal KorvelPullToRefresh::overshoot() const
{
    return m_face->verticalOvershoot.read(m_flickable).toReal();
}

void KorvelPullToRefresh::trigger()
{
    setWheelPull(0);
    if (!m_refreshing)
        emit refresh();
}

void KorvelPullToRefresh::setWheelPull(qreal pixels)
{
    if (pixels == m_wheelPull)
        return;
    m_wheelPull = pixels;
    updatePull();
}

// Only a shown, enabled pull answers the keys, so of the pages in a stack only the one on top does.
void KorvelPullToRefresh::updateKeys(QQuickWindow* shownIn)
{
    QQuickWindow* answersIn = shownIn && isVisible() && isEnabled() ? shownIn : nullptr;
    if (answersIn == m_keysWindow)
        return;
    if (m_keysWindow)
        RefreshKeys::of(*m_keysWindow).leave(this);
    m_keysWindow = answersIn;
    if (answersIn)
        RefreshKeys::of(*answersIn).join(this);
}

void KorvelPullToRefresh::updateSpinner()
{
    const bool shows = m_refreshing || m_pull > 0;
    if (!shows && m_spinner) {
        m_spinner->setParentItem(nullptr);
        m_spinner->deleteLater();
        m_spinner = nullptr;
    } else if (shows && !m_spinner) {
        m_spinner = makeKeptChild(*this, QStringLiteral("qrc:/Korvel/ui/korvel/primitives/KorvelSpinner.qml"),
                                  [this](QQuickItem& spinner) {
                                      spinner.setObjectName(QStringLiteral("pullToRefresh.spinner"));
                                      QQmlProperty::write(&spinner, QStringLiteral("running"), m_refreshing);
                                  });
    }
    placeSpinner();
}

// The spinner slides down into place and fades in as the pull grows to the threshold, and stays
// in place while the refresh runs.
void KorvelPullToRefresh::placeSpinner()
{
    if (!m_spinner)
        return;
    const qreal shown = m_threshold > 0 ? std::min(m_pull / m_threshold, qreal(1)) : 1;
    m_spinner->setX(anchoredMiddle(width()) - anchoredMiddle(m_spinner->width()));
    m_spinner->setY(KorvelSizes::spaceMd() + (m_refreshing ? 0 : std::min(m_pull, m_threshold) - m_threshold));
    m_spinner->setOpacity(m_refreshing ? 1 : shown);
}

}  // namespace korvel::ui
