#pragma once

#include "ui/korvel/shared_picture_item.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace korvel::ui {

// An emoji in the sans text style at `size` pixels, drawn once into a picture that every item
// showing the same text at the same pixel size shares. Colour glyphs are decoded from their
// bitmaps again whenever a text holding them is laid out, which a list of many rows pays for
// row after row. The item is as wide as the text's advance and `size` high, with the glyphs
// where a one-line label of that line height draws them.
// Not final: QML derives from the types it creates.
class KorvelEmoji : public korvel::ui::SharedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelEmoji)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal size READ pixelSize WRITE setPixelSize NOTIFY sizeChanged)

public:
    explicit KorvelEmoji(QQuickItem* parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString& text);
    [[nodiscard]] qreal pixelSize() const { return m_size; }
    void setPixelSize(qreal size);

    // The shared drawing of `text` at `size` logical pixels for a screen of `devicePixelRatio`.
    [[nodiscard]] static QImage image(const QString& text, qreal size, qreal devicePixelRatio);
    // How wide `text` is at `size`, as the item is.
    [[nodiscard]] static qreal advance(const QString& text, qreal size);
    // Draws `text` at `size` as the item does, the item's box at `topLeft`.
    static void draw(QPainter& painter, QPointF topLeft, const QString& text, qreal size, qreal devicePixelRatio);

signals:
    void textChanged();
    void sizeChanged();

protected:
    [[nodiscard]] QImage picture(qreal devicePixelRatio) const override;
    [[nodiscard]] QRectF pictureRect(const QImage& picture) const override;

private:
    void relayout();

    QString m_text;
    qreal m_size = 14;
};

}  // namespace korvel::ui
