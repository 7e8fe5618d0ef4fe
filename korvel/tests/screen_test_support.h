#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>

namespace korvel::testing {

// Runs the event loop (network answers included) until `done` holds; false when the guard ran out.
inline bool eventually(const std::function<bool()>& done, int guardMs = 10000)
{
    QDeadlineTimer guard(guardMs);
    QTimer wake;
    wake.start(guardMs);
    while (!done() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Whether two JSON texts hold the same value, whatever the order of their members.
inline bool sameJson(const std::string& a, const std::string& b)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(a))
        == QJsonDocument::fromJson(QByteArray::fromStdString(b));
}

// Scrolls the list holding `item` until the item is inside it, as a user scrolls before a click;
// the item itself, for the click.
inline QQuickItem* scrolledTo(QQuickItem* item)
{
    for (QQuickItem* list = item ? item->parentItem() : nullptr; list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal shown = list->height();
        const qreal y = list->property("contentY").toReal();
        if (top < y || top + item->height() > y + shown) {
            const qreal origin = list->property("originY").toReal();
            const qreal last = origin + std::max<qreal>(0, list->property("contentHeight").toReal() - shown);
            list->setProperty("contentY", std::clamp(top + item->height() / 2 - shown / 2, origin, last));
        }
        break;
    }
    return item;
}

// Local times read in a fixed zone while it lives, so date forms are the same on every machine.
class PinnedZone final {
public:
    explicit PinnedZone(const char* zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~PinnedZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;

private:
    QByteArray m_previous;
};

}  // namespace korvel::testing
