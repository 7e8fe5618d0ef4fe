#pragma once

#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/shared_picture_item.h"

#include <QColor>
#include <QPainterPath>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPainter;

namespace korvel::ui {

// An arc of the icon set's paths: the smaller of the two arcs of `radius` from one point to
// another, drawn clockwise on screen (y grows downwards), without rotation. Angles are in
// degrees in screen coordinates: 0 points right, 90 down; a positive sweep turns clockwise.
struct IconArc {
    QPointF centre;
    qreal radius = 0;
    qreal startDeg = 0;
    qreal sweepDeg = 0;
};
[[nodiscard]] IconArc iconArc(QPointF from, QPointF to, qreal radius);

// A path from its commands on the 24-unit box: "M x,y", "L x,y", "C x1,y1 x2,y2 x,y",
// "A x,y r R" (an arc as above to x,y) and "Z".
[[nodiscard]] QPainterPath iconPath(QStringView commands);

// Paints a glyph into a square of `box` pixels at the painter's origin: strokes `stroke` units
// wide (of the 24-unit box) with round caps and joins; filled dots in the same colour.
void paintIcon(QPainter& painter, KorvelIconName name, const QColor& color, qreal stroke, qreal box);
// The same glyph as a picture for a screen of `devicePixelRatio`, drawn once per look and shared.
[[nodiscard]] QImage iconPicture(KorvelIconName name, const QColor& color, qreal stroke, qreal box,
                                 qreal devicePixelRatio);

// A line icon of the set, size × size pixels, in one colour. `name` is the glyph's name
// ("shield", "chevLeft", …). Every icon of the same glyph, size, colour and stroke shares one
// drawing.
// Not final: QML derives from the types it creates.
class KorvelIcon : public korvel::ui::SharedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(KorvelIcon)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(qreal size READ boxSize WRITE setBoxSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal stroke READ stroke WRITE setStroke NOTIFY strokeChanged)

public:
    // The set's stroke width, in units of the 24-unit box.
    static constexpr qreal kStroke = 1.8;

    explicit KorvelIcon(QQuickItem* parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] qreal boxSize() const { return m_size; }
    void setBoxSize(qreal size);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal stroke() const { return m_stroke; }
    void setStroke(qreal stroke);

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void strokeChanged();

protected:
    [[nodiscard]] QImage picture(qreal devicePixelRatio) const override;
    [[nodiscard]] QRectF pictureRect(const QImage& picture) const override;

private:
    QString m_name;
    std::optional<KorvelIconName> m_glyph;
    qreal m_size = 24;
    QColor m_color = Qt::black;
    qreal m_stroke = kStroke;
};

}  // namespace korvel::ui
