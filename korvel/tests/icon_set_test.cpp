#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/korvel_icon.h"

#include <QImage>
#include <QMetaEnum>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace korvel::ui {
namespace {

constexpr qreal kPi = std::numbers::pi;
const qreal kHalfRoot = std::sqrt(0.5);

TEST(IconSetTest, ArcsReadAsSvgPathDataDefinesThem)
{
    const struct {
        const char* name;
        const char16_t* data;
        QPointF middle;
        qreal length;
    } cases[] = {
        {"the lock's shackle: half a circle over the top", u"M 8,7 A 4,4 0 0 1 16,7", {12, 3}, 4 * kPi},
        {"the same points sweeping the other way: under", u"M 8,7 A 4,4 0 0 0 16,7", {12, 11}, 4 * kPi},
        // A quarter of a circle round (12, 12) and of one round (21, 3): the flags pick one of four.
        {"large and clockwise: round the bottom and the left",
         u"M 21,12 A 9,9 0 1 1 12,3",
         {12 - 9 * kHalfRoot, 12 + 9 * kHalfRoot},
         9 * 1.5 * kPi},
        {"small and clockwise", u"M 21,12 A 9,9 0 0 1 12,3", {21 - 9 * kHalfRoot, 3 + 9 * kHalfRoot}, 9 * 0.5 * kPi},
        {"small and counter-clockwise",
         u"M 21,12 A 9,9 0 0 0 12,3",
         {12 + 9 * kHalfRoot, 12 - 9 * kHalfRoot},
         9 * 0.5 * kPi},
        {"large and counter-clockwise",
         u"M 21,12 A 9,9 0 1 0 12,3",
         {21 + 9 * kHalfRoot, 3 - 9 * kHalfRoot},
         9 * 1.5 * kPi},
        {"radii too small to span the points grow until they do", u"M 0,0 A 1,1 0 0 1 10,0", {5, -5}, 5 * kPi},
        {"commas, blanks and a repeated point", u"M0,0L4,0 4,3", {3.5, 0}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPainterPath path = iconPath(c.data);
        EXPECT_NEAR(path.length(), c.length, c.length / 200);
        EXPECT_NEAR(path.pointAtPercent(0.5).x(), c.middle.x(), 0.05);
        EXPECT_NEAR(path.pointAtPercent(0.5).y(), c.middle.y(), 0.05);
    }
}

TEST(IconSetTest, RefreshIsTheShortArcToItsArrowhead)
{
    const std::vector<IconMark> marks = iconMarks(KorvelIconName::refresh);
    ASSERT_EQ(marks.size(), 3U);
    const QPainterPath arc = iconPath(marks[0].path);
    // The chord from (21, 12) to (18, 5.3) spans 0.84 radians of a circle of radius 9 whose centre
    // lies to its upper right, so the arc bulges towards the lower left.
    EXPECT_NEAR(arc.length(), 9 * 2 * std::asin(std::hypot(3.0, 6.7) / 2 / 9), 0.05);
    EXPECT_NEAR(arc.pointAtPercent(0.5).x(), 18.78, 0.05);
    EXPECT_NEAR(arc.pointAtPercent(0.5).y(), 8.97, 0.05);
}

int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

QImage paint(KorvelIconName name, qreal box)
{
    QImage image{int(box), int(box), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, name, Qt::black, 1.8, box);
    return image;
}

TEST(IconSetTest, EveryGlyphDrawsInsideItsBox)
{
    const QMetaEnum names = QMetaEnum::fromType<KorvelIconName>();
    ASSERT_EQ(names.keyCount(), 47);
    for (int i = 0; i < names.keyCount(); ++i) {
        const QImage image = paint(KorvelIconName(names.value(i)), 48);
        EXPECT_GT(inkedPixels(image), 20) << names.key(i);
    }
}

// The smallest rectangle holding the inked pixels of `image`.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

TEST(IconSetTest, GlyphsThatStandForPlatformIconsSpanMostOfTheirBox)
{
    // The glyphs that settings rows and bars draw where the platform's icons would stand: each
    // reaches across at least two thirds of its box both ways, as the platform's own icons do.
    constexpr int kBoxPx = 48;
    for (const auto name : {KorvelIconName::shield, KorvelIconName::route, KorvelIconName::globe,
                            KorvelIconName::server, KorvelIconName::rule, KorvelIconName::reload,
                            KorvelIconName::desktop, KorvelIconName::bell, KorvelIconName::sun, KorvelIconName::moon}) {
        const QRect ink = inkBounds(paint(name, kBoxPx));
        const char* key = QMetaEnum::fromType<KorvelIconName>().valueToKey(int(name));
        EXPECT_GE(ink.width(), kBoxPx * 2 / 3) << key;
        EXPECT_GE(ink.height(), kBoxPx * 2 / 3) << key;
    }
}

// The glyph as an SVG document of its own marks, for a renderer that reads path data its own way.
QByteArray svgOf(KorvelIconName name)
{
    QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)";
    for (const IconMark& mark : iconMarks(name)) {
        svg += R"(<path d=")" + mark.path.toLatin1() + '"';
        svg += mark.filled ? R"( fill="black"/>)"
                           : R"( fill="none" stroke="black" stroke-width="1.8" stroke-linecap="round")"
                             R"( stroke-linejoin="round"/>)";
    }
    return svg + "</svg>";
}

TEST(IconSetTest, EveryGlyphMatchesAnSvgRendererDrawingItsPaths)
{
    constexpr int kBoxPx = 96;
    const QMetaEnum names = QMetaEnum::fromType<KorvelIconName>();
    for (int i = 0; i < names.keyCount(); ++i) {
        const auto name = KorvelIconName(names.value(i));
        SCOPED_TRACE(names.key(i));
        QSvgRenderer renderer(svgOf(name));
        ASSERT_TRUE(renderer.isValid());
        QImage reference{kBoxPx, kBoxPx, QImage::Format_ARGB32_Premultiplied};
        reference.fill(Qt::transparent);
        {
            QPainter painter(&reference);
            renderer.render(&painter, QRectF(0, 0, kBoxPx, kBoxPx));
        }
        const QImage drawn = paint(name, kBoxPx);
        int inked = 0;
        int differing = 0;
        for (int y = 0; y < kBoxPx; ++y) {
            for (int x = 0; x < kBoxPx; ++x) {
                const int a = qAlpha(reference.pixel(x, y));
                const int b = qAlpha(drawn.pixel(x, y));
                inked += std::max(a, b) > 0 ? 1 : 0;
                differing += std::abs(a - b) > 96 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 40);
        EXPECT_LE(differing, inked / 50) << "of " << inked << " inked pixels";
    }
}

TEST(IconSetTest, StrokesScaleWithTheBox)
{
    // A vertical line of `plus` drawn at two sizes: its stroke is 1.8 units of the 24-unit box.
    for (const qreal box : {24.0, 96.0}) {
        const QImage image = paint(KorvelIconName::plus, box);
        const int y = int(box * 8 / 24);
        qreal coverage = 0;
        for (int x = 0; x < image.width(); ++x)
            coverage += qAlpha(image.pixel(x, y)) / 255.0;
        EXPECT_NEAR(coverage, 1.8 * box / 24, 0.25) << box;
    }
    // The shackle of a 96-pixel lock covers (48, 12) and leaves the space under it empty.
    const QImage lock = paint(KorvelIconName::lock, 96);
    EXPECT_GT(qAlpha(lock.pixel(48, 12)), 200);
    EXPECT_EQ(qAlpha(lock.pixel(48, 30)), 0);
}

}  // namespace
}  // namespace korvel::ui
