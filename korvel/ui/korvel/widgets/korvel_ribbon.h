#pragma once

#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/themed_painted_item.h"

#include <QtQml/qqmlregistration.h>

class QPainter;

namespace korvel::ui {

// The ribbon is always drawn at this size, whatever size it is given.
inline constexpr QSizeF kRibbonSize{300, 60};

void paintRibbon(QPainter& painter, const KorvelTokens& tokens);

// The decorative ribbon of the welcome hero: an origin node, two crossing waves in the brand
// gradient, three beads and an end node. It repaints when the colour set changes.
// Not final: QML derives from the types it creates.
// The base is spelled in full: Qt 6.4's type registrar links a QML type to its base only by the
// base's qualified name.
class KorvelRibbon : public korvel::ui::ThemedPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelRibbon)

public:
    explicit KorvelRibbon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
};

}  // namespace korvel::ui
