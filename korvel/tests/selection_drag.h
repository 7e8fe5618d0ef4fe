#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace korvel::testing {

// Drags the mouse across `item` from its leading to its trailing edge, as a user selects a text.
inline void dragAcross(QQuickItem& item)
{
    QQuickWindow* window = item.window();
    const QPointF from = item.mapToScene(QPointF(1, item.height() / 2));
    const QPointF to = item.mapToScene(QPointF(item.width() - 1, item.height() / 2));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    QTest::mouseMove(window, to.toPoint());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to.toPoint());
}

}  // namespace korvel::testing
