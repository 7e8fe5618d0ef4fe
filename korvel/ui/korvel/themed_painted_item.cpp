#include "ui/korvel/themed_painted_item.h"

#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/primitives/direct_paint_node.h"

namespace korvel::ui {

ThemedPaintedItem::ThemedPaintedItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

KorvelTokens ThemedPaintedItem::tokens()
{
    return theme()->tokens();
}

void ThemedPaintedItem::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    theme();
}

QSGNode* ThemedPaintedItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data)
{
    if (QSGNode* direct = m_paintsDirectly ? directPaintNode(*this, old) : nullptr)
        return direct;
    return QQuickPaintedItem::updatePaintNode(old, data);
}

KorvelTheme* ThemedPaintedItem::theme()
{
    if (!m_theme) {
        m_theme = KorvelTheme::attachedTo(this);
        connect(m_theme, &KorvelTheme::tokensChanged, this, [this] { applyTokens(); });
    }
    return m_theme;
}

}  // namespace korvel::ui
