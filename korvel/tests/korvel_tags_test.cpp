/*
 * Checks how a row of tags is laid out and measured. The wrapping arithmetic runs on bare widths
 * through a static call, while the other tests build whole items to see their implicit size follow
 * the width and font they are given.
 */
#include "ui/korvel/primitives/korvel_tags.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

// Tags go one after another and start a new line when the next does not fit.
TEST(KorvelTagsTest, BoxesWrapWhenTheWidthRunsOut)
{
    const struct {
        const char* name;
        QList<qreal> widths;
        qreal width;
        // The row height is 10 and the gap 4, so a second line starts at y = 14. A sum equal to
        // the width still fits (48 + 4 + 48 = 100), while 60 + 4 + 50 = 114 wraps.
        QList<QRectF> boxes;
    } cases[] = {
        {"none", {}, 100, {}},
        {"one line", {30, 40}, 100, {{0, 0, 30, 10}, {34, 0, 40, 10}}},
        {"exactly full", {48, 48}, 100, {{0, 0, 48, 10}, {52, 0, 48, 10}}},
        {"wraps", {60, 50, 30}, 100, {{0, 0, 60, 10}, {0, 14, 50, 10}, {54, 14, 30, 10}}},
        {"wider than the row", {150, 20}, 100, {{0, 0, 150, 10}, {0, 14, 20, 10}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KorvelTags::boxes(c.widths, 10, c.width, 4), c.boxes) << c.name;
}

TEST(KorvelTagsTest, HeightFollowsTheWidthAndTheLabelsReadAsOneText)
{
    KorvelTags tags;
    tags.setTags({QVariantMap{{QStringLiteral("label"), QStringLiteral("5G")}},
                  QVariantMap{{QStringLiteral("label"), QStringLiteral("Data-only")},
                              {QStringLiteral("look"), QStringLiteral("muted")}}});
    EXPECT_EQ(tags.text(), QStringLiteral("5G, DATA-ONLY"));
    const qreal oneLine = tags.implicitHeight();
    ASSERT_GT(oneLine, 0);
    tags.setWidth(tags.implicitWidth());
    EXPECT_EQ(tags.implicitHeight(), oneLine);
    tags.setWidth(tags.implicitWidth() - 1);
    EXPECT_EQ(tags.implicitHeight(), 2 * oneLine + tags.spacing()) << "the second tag moves to a second line";
}

// Widths are kept per font: a font that differs only in its letter spacing measures anew.
TEST(KorvelTagsTest, ATagIsMeasuredInTheFontItIsDrawnIn)
{
    const QVariantList labels{QVariantMap{{QStringLiteral("label"), QStringLiteral("Hotspot")}}};
    // Both fonts share a pixel size, so widths kept by size alone would make the difference below
    // 0 instead of 14.
    QFont tight;
    tight.setPixelSize(10);
    QFont loose = tight;
    loose.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    KorvelTags first;
    first.setFont(tight);
    first.setTags(labels);
    KorvelTags second;
    second.setFont(loose);
    second.setTags(labels);
    EXPECT_NEAR(second.implicitWidth() - first.implicitWidth(), 2 * 7, 1) << "seven letters, two pixels apart";
}

}  // namespace
}  // namespace korvel::ui
