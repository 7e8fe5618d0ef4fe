#include "ui/korvel/primitives/drawn_row.h"

#include "ui/korvel/primitives/activation_keys.h"

#include <QCursor>
#include <QMouseEvent>

namespace korvel::ui {

DrawnRow::DrawnRow(QQuickItem* parent) : ThemedPaintedItem(parent)
{
    setOpaquePainting(true);
    setPaintsDirectly(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(QCursor(Qt::PointingHandCursor));
}

void DrawnRow::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    update();
    emit mirroredChanged();
}

void DrawnRow::setCard(bool card)
{
    if (card == m_card)
        return;
    m_card = card;
    setOpaquePainting(card);
    setAcceptedMouseButtons(card ? Qt::LeftButton : Qt::NoButton);
    setCursor(QCursor(card ? Qt::PointingHandCursor : Qt::ArrowCursor));
    if (isComponentComplete()) {
        applyTokens();
        carryDrawnTexts(*this);
    }
}

QRectF DrawnRow::placed(QRectF box) const
{
    if (m_mirrored)
        box.moveLeft(width() - box.right());
    return box;
}

void DrawnRow::accessiblePressAction()
{
    if (m_card)
        emit clicked();
}

void DrawnRow::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    applyTokens();
    carryDrawnTexts(*this);
}

// A card's surface is the fill its picture starts from, so the row paints no background itself.
void DrawnRow::applyTokens()
{
    setFillColor(m_card ? tokens().surface() : QColor(Qt::transparent));
    update();
}

void DrawnRow::keyPressEvent(QKeyEvent* event)
{
    if (!m_card || !isActivationKey(*event)) {
        event->ignore();
        return;
    }
    event->accept();
    emit clicked();
}

void DrawnRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void DrawnRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (contains(event->position()))
        emit clicked();
}

}  // namespace korvel::ui
