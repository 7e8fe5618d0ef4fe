#pragma once

#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/shared_picture_item.h"

#include <QColor>
#include <QPainterPath>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class QPainter;

namespace korvel::ui {

// A path in SVG path data on the 24-unit box, in absolute commands: "M x,y", "L x,y",
// "C x1,y1 x2,y2 x,y", "A rx,ry rotation large-arc sweep x,y" and "Z"; numbers are parted by
// blanks or commas, and a command's numbers may repeat for a further segment of the same kind.
// An arc reads as SVG defines it: its radii grow until they span the two points, and the flags pick
// which of the four possible arcs it is (sweep 1 turns clockwise on screen, y growing downwards).
// Path data that does not read ends the path where it stopped, with a warning.
[[nodiscard]] QPainterPath iconPath(QStringView data);

// One stroke or dot of a glyph, as SVG path data; dots are filled, strokes are stroked.
struct IconMark {
    QString path;
    bool filled = false;
};
// The strokes and dots of a glyph, in drawing order.
[[nodiscard]] std::vector<IconMark> iconMarks(KorvelIconName name);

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
    // The glyph in the current look, `box` pixels square; null without a known glyph.
    [[nodiscard]] QImage glyphPicture(qreal box, qreal devicePixelRatio) const;

private:
    QString m_name;
    std::optional<KorvelIconName> m_glyph;
    qreal m_size = 24;
    QColor m_color = Qt::black;
    qreal m_stroke = kStroke;
};

}  // namespace korvel::ui
