#pragma once

#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/primitives/painted_card.h"
#include "ui/korvel/primitives/tappable_icon.h"
#include "ui/korvel/themed_painted_item.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// The top bar of every page, in one item: it draws the centred title itself and places the back
// chevron (`backButton`, shown with `showBack`) and the optional `trailing` element; the side
// without an element keeps 40 pixels of space. Within 8 pixels of side margin and 4 of top and
// bottom, the leading piece sits at the start, the trailing one at the end at its own size and the
// title between them, each centred on a whole pixel, mirrored with `mirrored`. Every page opens
// with one, so it does in C++ what a row of QML items would.
// The base is spelled in full: Qt 6.4's type registrar links a QML type to its base only by the
// base's qualified name.
class NavBarFrame : public korvel::ui::ThemedPaintedItem, public DrawsTexts {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(NavBarFrame)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool showBack READ showBack WRITE setShowBack NOTIFY showBackChanged)
    Q_PROPERTY(QQuickItem* trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)
    Q_PROPERTY(korvel::ui::TappableIcon* backButton READ backButton WRITE setBackButton NOTIFY backButtonChanged)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)
    // What the bar draws as text: the page's heading for assistive technologies.
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY titleChanged)

public:
    explicit NavBarFrame(QQuickItem* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] bool showBack() const { return m_showBack; }
    void setShowBack(bool show);
    [[nodiscard]] QQuickItem* trailing() const { return m_trailing; }
    void setTrailing(QQuickItem* item);
    [[nodiscard]] TappableIcon* backButton() const { return m_back; }
    void setBackButton(TappableIcon* button);
    [[nodiscard]] bool mirrored() const { return m_mirrored; }
    void setMirrored(bool mirrored);
    [[nodiscard]] QStringList drawnTexts() const override;
    [[nodiscard]] QAccessible::Role drawnRole() const override { return QAccessible::Heading; }

    void paint(QPainter* painter) override;

signals:
    void titleChanged();
    void showBackChanged();
    void trailingChanged();
    void backButtonChanged();
    void mirroredChanged();
    void back();

protected:
    void componentComplete() override;
    void applyTokens() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    // Sizes the bar and puts its pieces in place.
    void arrange();
    void styleBack();
    void nameBack();

    QString m_title;
    bool m_showBack = false;
    bool m_mirrored = false;
    QPointer<QQuickItem> m_trailing;
    QPointer<TappableIcon> m_back;
    // Where the title goes in left-to-right coordinates, and the title as drawn there.
    QRectF m_titleBox;
    ShapedLine m_titleLine;
};

}  // namespace korvel::ui
