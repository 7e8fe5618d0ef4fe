#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/korvel_icon.h"

#include <QImage>
#include <QMetaEnum>
#include <QPainter>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

TEST(IconSetTest, ArcsAreTheSmallerArcDrawnClockwise)
{
    struct Case {
        const char* name;
        QPointF from;
        QPointF to;
        qreal radius;
        QPointF centre;
        qreal startDeg;
        qreal sweepDeg;
    };
    const Case cases[] = {
        // The lock's shackle: a half circle over the top.
        {"lock", {8, 7}, {16, 7}, 4, {12, 7}, 180, 180},
        // The SIM card's rounded lower right corner.
        {"sim corner", {19, 17.5}, {16.5, 20}, 2.5, {16.5, 17.5}, 0, 90},
        // Refresh: a short arc, not a nearly full circle.
        {"refresh", {21, 12}, {18, 5.3}, 9, {27.0, 5.29}, 131.8, 48.2},
    };
    for (const Case& c : cases) {
        const IconArc arc = iconArc(c.from, c.to, c.radius);
        EXPECT_NEAR(arc.centre.x(), c.centre.x(), 0.01) << c.name;
        EXPECT_NEAR(arc.centre.y(), c.centre.y(), 0.01) << c.name;
        EXPECT_NEAR(std::fmod(arc.startDeg + 360, 360), c.startDeg, 0.1) << c.name;
        EXPECT_NEAR(arc.sweepDeg, c.sweepDeg, 0.1) << c.name;
        EXPECT_LE(arc.sweepDeg, 180.0001) << c.name;
    }
}

TEST(IconSetTest, PathsFollowTheirArcs)
{
    // The shackle passes through (12, 3); the refresh arc bulges to the lower left of its chord.
    const QPainterPath lock = iconPath(u"M 8,11 L 8,7 A 16,7 r 4 L 16,11");
    EXPECT_NEAR(lock.pointAtPercent(0.5).x(), 12, 0.05);
    EXPECT_NEAR(lock.pointAtPercent(0.5).y(), 3, 0.05);
    EXPECT_NEAR(lock.currentPosition().x(), 16, 1e-9);

    const QPainterPath refresh = iconPath(u"M 21,12 A 18,5.3 r 9");
    const QPointF middle = refresh.pointAtPercent(0.5);
    EXPECT_LT(middle.x(), 19.5);
    EXPECT_GT(middle.y(), 8.65);
    EXPECT_LT(refresh.length(), 8.0);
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
    ASSERT_EQ(names.keyCount(), 31);
    for (int i = 0; i < names.keyCount(); ++i) {
        const QImage image = paint(KorvelIconName(names.value(i)), 48);
        EXPECT_GT(inkedPixels(image), 20) << names.key(i);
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
