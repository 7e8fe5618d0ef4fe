#include "ui/korvel/themed_painted_item.h"

#include "ui/korvel/korvel_theme.h"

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

KorvelTheme* ThemedPaintedItem::theme()
{
    if (!m_theme) {
        m_theme = KorvelTheme::attachedTo(this);
        connect(m_theme, &KorvelTheme::tokensChanged, this, [this] { applyTokens(); });
    }
    return m_theme;
}

}  // namespace korvel::ui
