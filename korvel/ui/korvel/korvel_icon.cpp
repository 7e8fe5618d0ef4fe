#include "ui/korvel/korvel_icon.h"

#include "ui/korvel/ui_log.h"

#include <QPainter>
#include <QQmlInfo>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvel::ui {
namespace {

constexpr qreal kBox = 24;

QString pt(qreal x, qreal y)
{
    return QString::number(x, 'g', 10) + u',' + QString::number(y, 'g', 10);
}

QString moveTo(qreal x, qreal y)
{
    return QStringLiteral("M ") + pt(x, y);
}

QString lineTo(qreal x, qreal y)
{
    return QStringLiteral(" L ") + pt(x, y);
}

// A clockwise arc of radius r to (x, y), the smaller one unless `large`.
QString arcTo(qreal r, qreal x, qreal y, bool large = false)
{
    return QStringLiteral(" A %1 0 %2 1 %3").arg(pt(r, r), large ? QStringLiteral("1") : QStringLiteral("0"), pt(x, y));
}

// A glyph's marks, each drawn on its own so that overlaps of a translucent colour show as they do
// when each stroke is drawn separately.
class Glyph {
public:
    Glyph& path(const char* data) { return add(QString::fromLatin1(data)); }
    Glyph& line(qreal x1, qreal y1, qreal x2, qreal y2) { return add(moveTo(x1, y1) + lineTo(x2, y2)); }
    Glyph& poly(QPointF a, QPointF b, QPointF c)
    {
        return add(moveTo(a.x(), a.y()) + lineTo(b.x(), b.y()) + lineTo(c.x(), c.y()));
    }
    // Two half circles, clockwise from the leftmost point.
    Glyph& circle(qreal cx, qreal cy, qreal r, bool filled = false)
    {
        return add(moveTo(cx - r, cy) + arcTo(r, cx + r, cy) + arcTo(r, cx - r, cy) + QStringLiteral(" Z"), filled);
    }
    Glyph& dot(qreal cx, qreal cy, qreal r) { return circle(cx, cy, r, true); }
    // Clockwise from the end of the top left corner's curve.
    Glyph& roundRect(qreal left, qreal top, qreal right, qreal bottom, qreal r)
    {
        return add(moveTo(left + r, top) + lineTo(right - r, top) + arcTo(r, right, top + r) + lineTo(right, bottom - r)
                   + arcTo(r, right - r, bottom) + lineTo(left + r, bottom) + arcTo(r, left, bottom - r)
                   + lineTo(left, top + r) + arcTo(r, left + r, top) + QStringLiteral(" Z"));
    }
    [[nodiscard]] std::vector<IconMark> marks() && { return std::move(m_marks); }

private:
    Glyph& add(QString data, bool filled = false)
    {
        m_marks.push_back({std::move(data), filled});
        return *this;
    }

    std::vector<IconMark> m_marks;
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
            .path("M 7.5,4 L 14.5,4 L 19,8.5 L 19,17.5 A 2.5,2.5 0 0 1 16.5,20 L 7.5,20 A 2.5,2.5 0 0 1 5,17.5 "
                  "L 5,6.5 A 2.5,2.5 0 0 1 7.5,4 Z")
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
            .path("M 9,9 A 3,3 0 0 1 13,13");
    case N::lock:
        return g.roundRect(4, 11, 20, 21, 2).path("M 8,11 L 8,7 A 4,4 0 0 1 16,7 L 16,11");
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
        // The short arc up to the arrowhead at the top right, bulging towards the lower left.
        return g.path("M 21,12 A 9,9 0 0 1 18,5.3").line(21, 3, 21, 9).line(21, 9, 15, 9);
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
    case N::sun:
        return g.circle(12, 12, 4)
            .line(12, 2, 12, 4)
            .line(12, 20, 12, 22)
            .line(2, 12, 4, 12)
            .line(20, 12, 22, 12)
            .line(4.9, 4.9, 6.3, 6.3)
            .line(17.7, 17.7, 19.1, 19.1)
            .line(4.9, 19.1, 6.3, 17.7)
            .line(17.7, 6.3, 19.1, 4.9);
    case N::moon:
        // A crescent: the outer rim the long way round, the inner rim back the short way.
        return g.path("M 10,3.5 A 8.5,8.5 0 1 0 20.5,14 A 7,7 0 0 1 10,3.5 Z");
    case N::desktop:
        return g.roundRect(3, 4, 21, 16, 2).line(12, 16, 12, 20).line(8, 20, 16, 20);
    case N::play:
        return g.path("M 8,5 L 19,12 L 8,19 Z");
    case N::house:
        return g.path("M 3,11 L 12,3 L 21,11")
            .path("M 5.5,9 L 5.5,21 L 18.5,21 L 18.5,9")
            .path("M 10,21 L 10,15 L 14,15 L 14,21");
    case N::checkCircle:
        return g.circle(12, 12, 9).poly({8, 12.5}, {11, 15.5}, {16.5, 9});
    case N::info:
        return g.circle(12, 12, 9).line(12, 11, 12, 16.5).dot(12, 7.5, 1);
    case N::qr:
        return g.roundRect(3, 3, 10, 10, 1)
            .roundRect(14, 3, 21, 10, 1)
            .roundRect(3, 14, 10, 21, 1)
            .dot(6.5, 6.5, 1)
            .dot(17.5, 6.5, 1)
            .dot(6.5, 17.5, 1)
            .line(14, 14, 14, 17)
            .line(17.5, 14, 21, 14)
            .line(17.5, 17.5, 17.5, 21)
            .line(21, 17.5, 21, 21)
            .dot(14, 20.5, 1);
    case N::speedometer:
        // A half dial over its hub, the needle past the middle.
        return g.path("M 3,17 A 9,9 0 0 1 21,17").line(12, 8, 12, 10).line(12, 17, 16, 11).dot(12, 17, 1.3);
    case N::server:
        return g.roundRect(3, 4, 21, 11, 2).roundRect(3, 13, 21, 20, 2).dot(7, 7.5, 1).dot(7, 16.5, 1);
    case N::errorOutline:
        return g.circle(12, 12, 9).line(12, 7.5, 12, 13).dot(12, 16.5, 1);
    case N::bell:
        return g.path("M 6,16 L 6,11 A 6,6 0 0 1 18,11 L 18,16 L 20,18 L 4,18 L 6,16 Z")
            .path("M 10,20.5 A 2,2 0 0 0 14,20.5");
    case N::route:
        // From the start mark down, round a bend up and over, and down to the end mark.
        return g.circle(6, 5.5, 2.5)
            .path("M 6,8 L 6,15 A 3,3 0 0 0 12,15 L 12,9 A 3,3 0 0 1 18,9 L 18,16")
            .circle(18, 18.5, 2.5);
    case N::rule:
        // Two rules: one that lets through, one that does not.
        return g.poly({3, 7.5}, {5.5, 10}, {10, 5})
            .line(13, 7.5, 21, 7.5)
            .line(3.5, 14, 9, 19.5)
            .line(9, 14, 3.5, 19.5)
            .line(13, 17, 21, 17);
    case N::trash:
        return g.line(4, 6.5, 20, 6.5)
            .path("M 9,6.5 L 9,4 L 15,4 L 15,6.5")
            .path("M 6,6.5 L 7,20 L 17,20 L 18,6.5")
            .line(10, 10, 10, 16.5)
            .line(14, 10, 14, 16.5);
    case N::reload:
        // The platform's refresh: clockwise round all but the top right eighth of the circle, then
        // on along the tangent into the arrowhead's corner.
        return g.path("M 21,12 A 9,9 0 1 1 18.36,5.64 L 21,8.28").poly({21, 3.28}, {21, 8.28}, {16, 8.28});
    }
    return g;
}

// A few hundred small pictures at most: the glyphs in the sizes and colours the pages use.
constexpr qsizetype kIconCacheKilobytes = 2048;

// What an icon's picture depends on.
struct IconLook {
    KorvelIconName name;
    QRgb color;
    qreal stroke;
    qreal box;
    qreal devicePixelRatio;

    friend bool operator==(const IconLook&, const IconLook&) = default;
};

size_t qHash(const IconLook& look, size_t seed = 0)
{
    return qHashMulti(seed, int(look.name), look.color, look.stroke, look.box, look.devicePixelRatio);
}

// Reads SVG path data: command letters and the numbers after them, parted by blanks or commas.
class PathReader {
public:
    explicit PathReader(QStringView data) : m_data(data) {}

    [[nodiscard]] QPainterPath read()
    {
        QChar command;
        while (skipSeparators()) {
            if (m_data[m_at].isLetter())
                command = m_data[m_at++];
            else if (command.isNull())
                return failed();
            if (!segment(command))
                return failed();
            // A move's repeated points are lines.
            if (command == u'M')
                command = u'L';
        }
        return m_path;
    }

private:
    bool segment(QChar command)
    {
        if (command == u'Z') {
            m_path.closeSubpath();
            return true;
        }
        if (command == u'M' || command == u'L') {
            const auto to = point();
            if (!to)
                return false;
            command == u'M' ? m_path.moveTo(*to) : m_path.lineTo(*to);
            return true;
        }
        if (command == u'C') {
            const auto c1 = point();
            const auto c2 = point();
            const auto to = point();
            if (!c1 || !c2 || !to)
                return false;
            m_path.cubicTo(*c1, *c2, *to);
            return true;
        }
        if (command == u'A') {
            const auto rx = number();
            const auto ry = number();
            const auto rotation = number();
            const auto large = flag();
            const auto sweep = flag();
            const auto to = point();
            if (!rx || !ry || !rotation || !large || !sweep || !to)
                return false;
            arcTo(*rx, *ry, *rotation, *large, *sweep, *to);
            return true;
        }
        return false;
    }

    // The arc from the current point to `to`, as SVG's implementation notes convert an arc from its
    // end points to its centre, drawn as cubic curves of at most a quarter turn each.
    void arcTo(qreal rx, qreal ry, qreal rotationDeg, bool large, bool sweep, QPointF to)
    {
        const QPointF from = m_path.currentPosition();
        if (from == to)
            return;
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0 || ry == 0) {
            m_path.lineTo(to);
            return;
        }
        const qreal phi = rotationDeg * std::numbers::pi / 180;
        const qreal cosPhi = std::cos(phi);
        const qreal sinPhi = std::sin(phi);
        const qreal hx = (from.x() - to.x()) / 2;
        const qreal hy = (from.y() - to.y()) / 2;
        const qreal x1 = cosPhi * hx + sinPhi * hy;
        const qreal y1 = -sinPhi * hx + cosPhi * hy;
        // Radii too small to span the two points grow, keeping their ratio, until they just do.
        const qreal lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const qreal spread = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        const qreal coefficient =
            std::sqrt(std::max(0.0, (rx * rx * ry * ry - spread) / spread)) * (large == sweep ? -1 : 1);
        const qreal cx1 = coefficient * rx * y1 / ry;
        const qreal cy1 = -coefficient * ry * x1 / rx;
        const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2,
                             sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2);
        const qreal start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        qreal turn = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
        if (sweep && turn < 0)
            turn += 2 * std::numbers::pi;
        if (!sweep && turn > 0)
            turn -= 2 * std::numbers::pi;
        const auto onEllipse = [&](qreal x, qreal y) {
            return centre + QPointF(rx * cosPhi * x - ry * sinPhi * y, rx * sinPhi * x + ry * cosPhi * y);
        };
        const int pieces = std::max(1, int(std::ceil(std::abs(turn) / (std::numbers::pi / 2) - 1e-9)));
        const qreal step = turn / pieces;
        const qreal handle = 4.0 / 3.0 * std::tan(step / 4);
        for (int i = 0; i < pieces; ++i) {
            const qreal a = start + i * step;
            const qreal b = a + step;
            const QPointF end = i + 1 == pieces ? to : onEllipse(std::cos(b), std::sin(b));
            m_path.cubicTo(onEllipse(std::cos(a) - handle * std::sin(a), std::sin(a) + handle * std::cos(a)),
                           onEllipse(std::cos(b) + handle * std::sin(b), std::sin(b) - handle * std::cos(b)), end);
        }
    }

    // Skips blanks and commas; false at the end of the data.
    bool skipSeparators()
    {
        while (m_at < m_data.size() && (m_data[m_at].isSpace() || m_data[m_at] == u','))
            ++m_at;
        return m_at < m_data.size();
    }

    std::optional<qreal> number()
    {
        if (!skipSeparators())
            return std::nullopt;
        qsizetype end = m_at;
        const auto digits = [&] {
            while (end < m_data.size() && m_data[end].isDigit())
                ++end;
        };
        if (m_data[end] == u'-' || m_data[end] == u'+')
            ++end;
        digits();
        if (end < m_data.size() && m_data[end] == u'.') {
            ++end;
            digits();
        }
        if (end < m_data.size() && (m_data[end] == u'e' || m_data[end] == u'E')) {
            ++end;
            if (end < m_data.size() && (m_data[end] == u'-' || m_data[end] == u'+'))
                ++end;
            digits();
        }
        bool ok = false;
        const qreal value = m_data.mid(m_at, end - m_at).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        m_at = end;
        return value;
    }

    // A flag is one digit, 0 or 1, which may stand right before the next number.
    std::optional<bool> flag()
    {
        if (!skipSeparators() || (m_data[m_at] != u'0' && m_data[m_at] != u'1'))
            return std::nullopt;
        return m_data[m_at++] == u'1';
    }

    std::optional<QPointF> point()
    {
        const auto x = number();
        const auto y = number();
        if (!x || !y)
            return std::nullopt;
        return QPointF(*x, *y);
    }

    QPainterPath failed()
    {
        qCWarning(lcUi) << "icon path data does not read at" << m_at << ":" << m_data;
        return m_path;
    }

    QStringView m_data;
    qsizetype m_at = 0;
    QPainterPath m_path;
};

}  // namespace

QPainterPath iconPath(QStringView data)
{
    return PathReader(data).read();
}

std::vector<IconMark> iconMarks(KorvelIconName name)
{
    return glyph(name).marks();
}

void paintIcon(QPainter& painter, KorvelIconName name, const QColor& color, qreal stroke, qreal box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(box / kBox, box / kBox);
    const QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (const IconMark& mark : iconMarks(name)) {
        const QPainterPath path = iconPath(mark.path);
        if (mark.filled) {
            painter.fillPath(path, color);
        } else {
            painter.strokePath(path, pen);
        }
    }
    painter.restore();
}

QImage iconPicture(KorvelIconName name, const QColor& color, qreal stroke, qreal box, qreal devicePixelRatio)
{
    // Every page shows icons, so the look is looked up by its numbers rather than by a key text.
    const IconLook look{name, color.rgba(), stroke, box, devicePixelRatio};
    static PictureCache<IconLook> pictures(kIconCacheKilobytes);
    return pictures.picture(look, [&] {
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
    repicture();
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
    return glyphPicture(width(), devicePixelRatio);
}

QImage KorvelIcon::glyphPicture(qreal box, qreal devicePixelRatio) const
{
    if (!m_glyph || box <= 0)
        return {};
    return iconPicture(*m_glyph, m_color, m_stroke, box, devicePixelRatio);
}

QRectF KorvelIcon::pictureRect(const QImage& picture) const
{
    return {QPointF(0, 0), picture.deviceIndependentSize()};
}

}  // namespace korvel::ui
