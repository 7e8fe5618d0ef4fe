#pragma once

#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/themed_painted_item.h"

#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The base of list rows that lay out and draw themselves in one item, for lists that can run to
// hundreds of rows. A row drawn as a card is opaque on the `surface` colour and takes taps and
// clicks, and Enter, Return or Space while it has the keyboard focus, emitting `clicked`; any
// other row is text on the page. `mirrored` is bound to the layout's mirroring. For assistive
// technologies a card is a button that a press clicks, and any row is named by what it draws
// (each row lists that in its `drawnTexts`). The base is spelled in full: Qt 6.4's type registrar links a QML type to
// its base only by the base's qualified name.
class DrawnRow : public korvel::ui::ThemedPaintedItem, public DrawsTexts {
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(DrawnRow)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

public:
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);

    [[nodiscard]] QAccessible::Role drawnRole() const override
    {
        return m_card ? QAccessible::Button : QAccessible::StaticText;
    }
    // A screen reader's press: a click on a card.
    Q_INVOKABLE void accessiblePressAction();

signals:
    void mirroredChanged();
    void clicked();

protected:
    explicit DrawnRow(QQuickItem* parent);

    // Whether the row is drawn as a card.
    void setCard(bool card);
    // `box`, given in left-to-right coordinates, where it goes in the row.
    [[nodiscard]] QRectF placed(QRectF box) const;

    void componentComplete() override;
    void applyTokens() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_card = true;
    bool m_mirrored = false;
};

}  // namespace korvel::ui
