#include "ui/korvel/primitives/tag_row.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

// Tags go one after another and start a new line when the next does not fit.
TEST(TagRowTest, BoxesWrapWhenTheWidthRunsOut)
{
    const struct {
        const char* name;
        QList<qreal> widths;
        qreal width;
        QList<QRectF> boxes;
    } cases[] = {
        {"none", {}, 100, {}},
        {"one line", {30, 40}, 100, {{0, 0, 30, 10}, {34, 0, 40, 10}}},
        {"exactly full", {48, 48}, 100, {{0, 0, 48, 10}, {52, 0, 48, 10}}},
        {"wraps", {60, 50, 30}, 100, {{0, 0, 60, 10}, {0, 14, 50, 10}, {54, 14, 30, 10}}},
        {"wider than the row", {150, 20}, 100, {{0, 0, 150, 10}, {0, 14, 20, 10}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagRow::boxes(c.widths, 10, c.width, 4), c.boxes) << c.name;
}

TEST(TagRowTest, HeightFollowsTheWidthAndTheLabelsReadAsOneText)
{
    QFont font;
    font.setPixelSize(10);
    TagRow tags;
    tags.setTags({{QStringLiteral("5G")}, {QStringLiteral("Data-only"), TagRow::Look::muted}}, font);
    EXPECT_EQ(tags.text(), QStringLiteral("5G, DATA-ONLY"));
    tags.layout(0, 4);
    const qreal oneLine = tags.height();
    ASSERT_GT(oneLine, 0);
    tags.layout(tags.oneLineWidth(), 4);
    EXPECT_EQ(tags.height(), oneLine);
    tags.layout(tags.oneLineWidth() - 1, 4);
    EXPECT_EQ(tags.height(), 2 * oneLine + 4) << "the second tag moves to a second line";
}

// Widths are kept per font: a font that differs only in its letter spacing measures anew.
TEST(TagRowTest, ATagIsMeasuredInTheFontItIsDrawnIn)
{
    const QList<TagRow::Tag> labels{{QStringLiteral("Hotspot")}};
    QFont tight;
    tight.setPixelSize(10);
    QFont loose = tight;
    loose.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    TagRow first;
    first.setTags(labels, tight);
    first.layout(0, 4);
    TagRow second;
    second.setTags(labels, loose);
    second.layout(0, 4);
    EXPECT_NEAR(second.oneLineWidth() - first.oneLineWidth(), 2 * 7, 1) << "seven letters, two pixels apart";
}

}  // namespace
}  // namespace korvel::ui
