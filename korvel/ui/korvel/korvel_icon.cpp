#include "ui/korvel/korvel_icon.h"

#include <QPainter>
#include <QQmlInfo>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvel::ui {
namespace {

constexpr qreal kBox = 24;

qreal degrees(qreal radians)
{
    return radians * 180.0 / std::numbers::pi;
}

QPointF point(QStringView token)
{
    const qsizetype comma = token.indexOf(u',');
    return {token.left(comma).toDouble(), token.mid(comma + 1).toDouble()};
}

// One stroke or dot of a glyph, drawn on its own so that overlaps of a translucent colour show
// as they do when each stroke is drawn separately.
struct Mark {
    QPainterPath path;
    bool filled = false;
};

class Glyph {
public:
    Glyph& path(const char* commands)
    {
        m_marks.push_back({iconPath(QString::fromLatin1(commands)), false});
        return *this;
    }
    Glyph& line(qreal x1, qreal y1, qreal x2, qreal y2)
    {
        QPainterPath p({x1, y1});
        p.lineTo(x2, y2);
        m_marks.push_back({p, false});
        return *this;
    }
    Glyph& poly(QPointF a, QPointF b, QPointF c)
    {
        QPainterPath p(a);
        p.lineTo(b);
        p.lineTo(c);
        m_marks.push_back({p, false});
        return *this;
    }
    Glyph& circle(qreal cx, qreal cy, qreal r, bool filled = false)
    {
        QPainterPath p;
        p.addEllipse({cx, cy}, r, r);
        m_marks.push_back({p, filled});
        return *this;
    }
    Glyph& dot(qreal cx, qreal cy, qreal r) { return circle(cx, cy, r, true); }
    Glyph& roundRect(qreal left, qreal top, qreal right, qreal bottom, qreal r)
    {
        QPainterPath p;
        p.addRoundedRect(QRectF(left, top, right - left, bottom - top), r, r);
        m_marks.push_back({p, false});
        return *this;
    }
    [[nodiscard]] const std::vector<Mark>& marks() const { return m_marks; }

private:
    std::vector<Mark> m_marks;
};

Glyph glyph(KorvelIconName name)
{
    using N = KorvelIconName;
    Glyph g;
    switch (name) {
    case N::shield:
        return g.path("M 12,3 L 20,6 L 20,12 C 20,17 16.5,20 12,21 C 7.5,20 4,17 4,12 L 4,6 Z");
    case N::sim:
        return g
            .path("M 7.5,4 L 14.5,4 L 19,8.5 L 19,17.5 A 16.5,20 r 2.5 L 7.5,20 A 5,17.5 r 2.5 L 5,6.5 "
                  "A 7.5,4 r 2.5 Z")
            .roundRect(8.5, 9, 15.5, 16, 1.5)
            .line(12, 9, 12, 16)
            .line(8.5, 12.5, 15.5, 12.5);
    case N::key:
        return g.circle(8, 15, 4).line(11, 12, 20, 3).line(17, 6, 20, 9).line(14, 9, 17, 12);
    case N::mask:
        return g.path("M 4,10 C 4,15 7.5,19 12,19 C 16.5,19 20,15 20,10 C 20,8 18,7 16,7 L 8,7 C 6,7 4,8 4,10 Z")
            .dot(9, 12, 1.3)
            .dot(15, 12, 1.3);
    case N::bot:
        return g.roundRect(4, 8, 20, 20, 2)
            .line(12, 4, 12, 8)
            .line(8, 2, 8, 4)
            .line(16, 2, 16, 4)
            .dot(9, 14, 1.2)
            .dot(15, 14, 1.2);
    case N::globe:
        return g.circle(12, 12, 9)
            .line(3, 12, 21, 12)
            .path("M 12,3 C 15,6 15,18 12,21")
            .path("M 12,3 C 9,6 9,18 12,21");
    case N::settings:
        return g.circle(12, 12, 3)
            .line(12, 2, 12, 5)
            .line(12, 19, 12, 22)
            .line(4.2, 4.2, 6.3, 6.3)
            .line(17.7, 17.7, 19.8, 19.8)
            .line(2, 12, 5, 12)
            .line(19, 12, 22, 12)
            .line(4.2, 19.8, 6.3, 17.7)
            .line(17.7, 6.3, 19.8, 4.2);
    case N::chevRight:
        return g.poly({9, 5}, {16, 12}, {9, 19});
    case N::chevLeft:
        return g.poly({15, 5}, {8, 12}, {15, 19});
    case N::chevDown:
        return g.poly({5, 9}, {12, 16}, {19, 9});
    case N::check:
        return g.poly({4, 12}, {9, 17}, {20, 5});
    case N::plus:
        return g.line(12, 5, 12, 19).line(5, 12, 19, 12);
    case N::x:
        return g.line(5, 5, 19, 19).line(19, 5, 5, 19);
    case N::copy:
        return g.roundRect(9, 9, 21, 21, 2).path("M 5,15 L 5,5 C 5,4 6,3 7,3 L 17,3");
    case N::search:
        return g.circle(11, 11, 7).line(20, 20, 16, 16);
    case N::dot:
        return g.dot(12, 12, 5);
    case N::eye:
        return g.path("M 2,12 C 5.5,5 12,5 12,5 C 12,5 22,5 22,12 C 18.5,19 12,19 12,19 C 12,19 2,19 2,12 Z")
            .circle(12, 12, 3);
    case N::eyeOff:
        return g.line(2, 2, 22, 22)
            .path("M 6,6 C 3.5,8 2,12 2,12 C 2,12 5.5,19 12,19 C 14,19 15.8,18.4 17.3,17.5")
            .path("M 9.5,4.5 C 10.3,4.2 11.1,4 12,4 C 18.5,4 22,11 22,11 C 21.4,12 20.7,13 19.8,14")
            .path("M 9,9 A 13,13 r 3");
    case N::lock:
        return g.roundRect(4, 11, 20, 21, 2).path("M 8,11 L 8,7 A 16,7 r 4 L 16,11");
    case N::user:
        return g.circle(12, 8, 4).path("M 4,21 C 5,17 8,15 12,15 C 16,15 19,17 20,21");
    case N::mail:
        return g.roundRect(3, 5, 21, 19, 2).poly({3, 7}, {12, 13}, {21, 7});
    case N::phone:
        return g.path("M 5,4 L 9,4 L 11,9 L 8,11 C 9,14 11,16 14,17 L 16,14 L 21,16 L 21,20 C 21,21 20,22 19,22 "
                      "C 11,22 3,14 3,6 C 3,5 4,4 5,4 Z");
    case N::card:
        return g.roundRect(3, 5, 21, 19, 2).line(3, 10, 21, 10).line(7, 15, 10, 15);
    case N::zap:
        return g.path("M 13,2 L 4,14 L 11,14 L 10,22 L 19,10 L 12,10 L 13,2 Z");
    case N::refresh:
        return g.path("M 21,12 A 18,5.3 r 9").line(21, 3, 21, 9).line(21, 9, 15, 9);
    case N::signal:
        return g.dot(4, 18, 1).dot(8, 14, 1).dot(12, 10, 1).dot(16, 6, 1).dot(20, 2, 1);
    case N::share:
        return g.circle(7, 12, 2.6)
            .circle(17, 6, 2.6)
            .circle(17, 18, 2.6)
            .line(9.23, 10.66, 14.77, 7.34)
            .line(9.23, 13.34, 14.77, 16.66);
    case N::more:
        return g.dot(5, 12, 1.2).dot(12, 12, 1.2).dot(19, 12, 1.2);
    case N::warning:
        return g.path("M 12,3 L 22,20 L 2,20 Z").line(12, 9, 12, 14).dot(12, 17, 1);
    case N::split:
        return g.line(12, 21, 12, 12)
            .path("M 12,12 L 6,5")
            .path("M 12,12 L 18,5")
            .poly({6, 9}, {6, 5}, {10, 5})
            .poly({14, 5}, {18, 5}, {18, 9});
    case N::help:
        return g.circle(12, 12, 9).path("M 9.5,9.5 C 9.5,7 14.5,7 14.5,9.5 C 14.5,11.5 12,11.5 12,14").dot(12, 17, 1);
    }
    return g;
}

}  // namespace

IconArc iconArc(QPointF from, QPointF to, qreal radius)
{
    // The centre lies on the chord's perpendicular bisector; of its two places, the one that makes
    // the smaller arc run clockwise lies to the right of the chord's direction on screen.
    const QPointF mid = (from + to) / 2;
    const QPointF half = (to - from) / 2;
    const qreal halfChord = std::hypot(half.x(), half.y());
    if (halfChord == 0)
        return {from, radius, 0, 0};
    const qreal r = std::max(radius, halfChord);
    const qreal offset = std::sqrt(std::max(0.0, r * r - halfChord * halfChord));
    const QPointF right(-half.y() / halfChord, half.x() / halfChord);
    const QPointF centre = mid + right * offset;
    const qreal start = degrees(std::atan2(from.y() - centre.y(), from.x() - centre.x()));
    const qreal end = degrees(std::atan2(to.y() - centre.y(), to.x() - centre.x()));
    qreal sweep = end - start;
    while (sweep < 0)
        sweep += 360;
    while (sweep >= 360)
        sweep -= 360;
    return {centre, r, start, sweep};
}

QPainterPath iconPath(QStringView commands)
{
    QPainterPath path;
    const QList<QStringView> tokens = commands.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QStringView command = tokens[i];
        if (command == u"M") {
            path.moveTo(point(tokens[++i]));
        } else if (command == u"L") {
            path.lineTo(point(tokens[++i]));
        } else if (command == u"C") {
            const QPointF c1 = point(tokens[++i]);
            const QPointF c2 = point(tokens[++i]);
            path.cubicTo(c1, c2, point(tokens[++i]));
        } else if (command == u"A") {
            const QPointF to = point(tokens[++i]);
            ++i;  // the "r" marker
            const IconArc arc = iconArc(path.currentPosition(), to, tokens[++i].toDouble());
            const QRectF bounds(arc.centre.x() - arc.radius, arc.centre.y() - arc.radius, 2 * arc.radius,
                                2 * arc.radius);
            // QPainterPath measures angles counter-clockwise on screen.
            path.arcTo(bounds, -arc.startDeg, -arc.sweepDeg);
        } else if (command == u"Z") {
            path.closeSubpath();
        }
    }
    return path;
}

void paintIcon(QPainter& painter, KorvelIconName name, const QColor& color, qreal stroke, qreal box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(box / kBox, box / kBox);
    const QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const Glyph marks = glyph(name);
    for (const Mark& mark : marks.marks()) {
        if (mark.filled) {
            painter.fillPath(mark.path, color);
        } else {
            painter.strokePath(mark.path, pen);
        }
    }
    painter.restore();
}

QImage iconPicture(KorvelIconName name, const QColor& color, qreal stroke, qreal box, qreal devicePixelRatio)
{
    const QString key = QStringLiteral("icon:%1:%2:%3:%4")
                            .arg(int(name))
                            .arg(box, 0, 'f', 2)
                            .arg(color.rgba(), 0, 16)
                            .arg(stroke, 0, 'f', 2);
    return SharedPictureItem::sharedPicture(key, devicePixelRatio, [&] {
        return SharedPictureItem::paintedPicture(QSizeF(box, box), devicePixelRatio, [&](QPainter& painter) {
            paintIcon(painter, name, color, stroke, box);
        });
    });
}

KorvelIcon::KorvelIcon(QQuickItem* parent) : SharedPictureItem(parent)
{
    setImplicitSize(m_size, m_size);
}

void KorvelIcon::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_glyph = enumFromName<KorvelIconName>(name);
    if (!m_glyph && !name.isEmpty())
        qmlWarning(this) << "unknown icon name " << name;
    emit nameChanged();
    repicture();
}

void KorvelIcon::setBoxSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    setImplicitSize(size, size);
    emit sizeChanged();
}

void KorvelIcon::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    repicture();
}

void KorvelIcon::setStroke(qreal stroke)
{
    if (stroke == m_stroke)
        return;
    m_stroke = stroke;
    emit strokeChanged();
    repicture();
}

QImage KorvelIcon::picture(qreal devicePixelRatio) const
{
    // The glyph fills the item's width, as wide as the layout makes it.
    const qreal box = width();
    if (!m_glyph || box <= 0)
        return {};
    return iconPicture(*m_glyph, m_color, m_stroke, box, devicePixelRatio);
}

QRectF KorvelIcon::pictureRect(const QImage& picture) const
{
    return {QPointF(0, 0), picture.deviceIndependentSize()};
}

}  // namespace korvel::ui
