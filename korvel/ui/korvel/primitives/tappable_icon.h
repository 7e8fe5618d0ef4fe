#pragma once

#include "ui/korvel/korvel_icon.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// A glyph that acts as a button, in one item: the glyph `size` pixels square, centred in the item
// as a centred child would be; `tapped` on a click inside it, and on Enter, Return or Space while
// it has the keyboard focus; the focus mark is made the first time it takes the focus. Screen
// reader roles and names are set in QML. Chrome every page
// shows (the back chevron) is made of it, where an item, a mouse area and key handlers cost far
// more to build.
// Not final: QML derives from the types it creates. The base is spelled in full: Qt 6.4's type
// registrar links a QML type to its base only by the base's qualified name.
class TappableIcon : public korvel::ui::KorvelIcon {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TappableIcon)

public:
    explicit TappableIcon(QQuickItem* parent = nullptr);

    // A screen reader's press, where the page gives none of its own: a tap.
    Q_INVOKABLE void accessiblePressAction() { emit tapped(); }

signals:
    void tapped();

protected:
    [[nodiscard]] QImage picture(qreal devicePixelRatio) const override;
    [[nodiscard]] QRectF pictureRect(const QImage& picture) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QPointer<QQuickItem> m_ring;
};

}  // namespace korvel::ui
