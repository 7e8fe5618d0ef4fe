#include "ui/korvel/primitives/korvel_emoji.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

bool drawsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// One picture per text, size and pixel ratio, made once and shared by every item showing it.
TEST(KorvelEmojiTest, OnePictureServesEveryItemOfTheSameTextAndSize)
{
    const QString flag = QString::fromUtf8("🇹🇭");
    const QImage first = KorvelEmoji::image(flag, 21.6, 1);
    EXPECT_TRUE(drawsSomething(first));
    EXPECT_EQ(KorvelEmoji::image(flag, 21.6, 1).cacheKey(), first.cacheKey()) << "drawn once";

    const QImage larger = KorvelEmoji::image(flag, 28.8, 1);
    EXPECT_NE(larger.cacheKey(), first.cacheKey());
    EXPECT_GT(larger.height(), first.height());

    const QImage sharp = KorvelEmoji::image(flag, 21.6, 2);
    EXPECT_EQ(sharp.devicePixelRatio(), 2);
    EXPECT_NEAR(sharp.deviceIndependentSize().width(), first.deviceIndependentSize().width(), 0.5)
        << "the same size on screen";
    EXPECT_NEAR(sharp.deviceIndependentSize().height(), first.deviceIndependentSize().height(), 0.5);
    EXPECT_NE(KorvelEmoji::image(QString::fromUtf8("🇫🇷"), 21.6, 1).cacheKey(), first.cacheKey());
}

bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > 0 && c.hsvSaturation() > 64)
                return true;
    return false;
}

// Globes have one-colour faces too, which the text style's fallback would pick; they would draw
// black on the dark theme.
TEST(KorvelEmojiTest, EmojiDrawInColour)
{
    for (const char* emoji : {"🌍", "🌏", "🌎", "🇯🇵"})
        EXPECT_TRUE(hasColour(KorvelEmoji::image(QString::fromUtf8(emoji), 22, 1))) << emoji;
}

}  // namespace
}  // namespace korvel::ui
