#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// Watches a Flickable's wheel events without taking them: a touchpad scrolling on upwards while
// the Flickable is at its top reports the pixels as `pulled`; any other touchpad scrolling
// reports `scrolled`. The Flickable still gets every event, so it scrolls as ever.
// Not final: QML derives from the types it creates.
class TouchpadOverscroll : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TouchpadOverscroll)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)

public:
    explicit TouchpadOverscroll(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);

signals:
    void targetChanged();
    void pulled(qreal pixels);
    void scrolled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> m_target;
};

}  // namespace korvel::ui
