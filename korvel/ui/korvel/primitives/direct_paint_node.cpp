#include "ui/korvel/primitives/direct_paint_node.h"

#include <QPainter>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>
#include <QThread>

namespace korvel::ui {
namespace {

class DirectNode final : public QSGRenderNode {
public:
    explicit DirectNode(QQuickPaintedItem* item) : m_item(item) {}

    void render(const RenderState*) override
    {
        QQuickWindow* window = m_item ? m_item->window() : nullptr;
        auto* painter = window ? static_cast<QPainter*>(
                            window->rendererInterface()->getResource(window, QSGRendererInterface::PainterResource))
                               : nullptr;
        if (!painter)
            return;
        painter->save();
        painter->setTransform(matrix()->toTransform(), true);
        painter->setOpacity(inheritedOpacity());
        painter->setRenderHint(QPainter::Antialiasing, m_item->antialiasing());
        const QColor fill = m_item->fillColor();
        if (fill.alpha() > 0)
            painter->fillRect(QRectF(QPointF(), m_item->size()), fill);
        m_item->paint(painter);
        painter->restore();
    }

    [[nodiscard]] StateFlags changedStates() const override { return {}; }

    [[nodiscard]] RenderingFlags flags() const override
    {
        return m_item && m_item->opaquePainting() ? BoundedRectRendering | OpaqueRendering : BoundedRectRendering;
    }

    [[nodiscard]] QRectF rect() const override { return m_item ? QRectF(QPointF(), m_item->size()) : QRectF(); }

private:
    QPointer<QQuickPaintedItem> m_item;
};

}  // namespace

QSGNode* directPaintNode(QQuickPaintedItem& item, QSGNode* old)
{
    // The item paints on the thread that renders it, so only where that is its own.
    const bool direct = item.window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software
        && QThread::currentThread() == item.thread();
    if (!direct)
        return nullptr;
    if (old) {
        old->markDirty(QSGNode::DirtyMaterial);
        return old;
    }
    return new DirectNode(&item);
}

}  // namespace korvel::ui
