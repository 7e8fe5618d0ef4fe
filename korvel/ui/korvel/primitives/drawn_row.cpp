#include "ui/korvel/primitives/drawn_row.h"

#include "ui/korvel/primitives/activation_keys.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QThread>

namespace korvel::ui {
namespace {

// Draws its row straight into the frame. The software renderer would otherwise draw each row
// into a picture of its own, copy that picture once more as it paints it and then copy it into
// the frame, which for a list of rows costs more than the drawing. The renderer sets the clip and
// the row's place; the row paints on the thread that renders it, so only where that is its own.
class DirectNode final : public QSGRenderNode {
public:
    explicit DirectNode(DrawnRow* row) : m_row(row) {}

    void render(const RenderState*) override
    {
        QQuickWindow* window = m_row ? m_row->window() : nullptr;
        auto* painter = window ? static_cast<QPainter*>(
                            window->rendererInterface()->getResource(window, QSGRendererInterface::PainterResource))
                               : nullptr;
        if (!painter)
            return;
        painter->save();
        painter->setTransform(matrix()->toTransform(), true);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing, m_row->antialiasing());
        const QColor fill = m_row->fillColor();
        if (fill.alpha() > 0)
            painter->fillRect(QRectF(QPointF(), m_row->size()), fill);
        m_row->paint(painter);
        painter->restore();
    }

    [[nodiscard]] StateFlags changedStates() const override { return {}; }

    [[nodiscard]] RenderingFlags flags() const override
    {
        return m_row && m_row->opaquePainting() ? BoundedRectRendering | OpaqueRendering : BoundedRectRendering;
    }

    [[nodiscard]] QRectF rect() const override { return m_row ? QRectF(QPointF(), m_row->size()) : QRectF(); }

private:
    QPointer<DrawnRow> m_row;
};

}  // namespace

DrawnRow::DrawnRow(QQuickItem* parent) : ThemedPaintedItem(parent)
{
    setOpaquePainting(true);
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
    if (isComponentComplete())
        applyTokens();
}

QRectF DrawnRow::placed(QRectF box) const
{
    if (m_mirrored)
        box.moveLeft(width() - box.right());
    return box;
}

void DrawnRow::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    applyTokens();
}

// A card's surface is the fill its picture starts from, so the row paints no background itself.
void DrawnRow::applyTokens()
{
    setFillColor(m_card ? tokens().surface() : QColor(Qt::transparent));
    update();
}

QSGNode* DrawnRow::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    const bool direct = window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
        && QThread::currentThread() == thread();
    if (!direct)
        return ThemedPaintedItem::updatePaintNode(old, data);
    if (old) {
        old->markDirty(QSGNode::DirtyMaterial);
        return old;
    }
    return new DirectNode(this);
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
