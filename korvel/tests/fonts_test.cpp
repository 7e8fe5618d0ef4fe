#include "platform/fonts.h"
#include "ui/korvel/korvel_text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(FontsTest, BundledFamiliesAreAvailableAfterLoading)
{
    const QStringList families = loadBundledFonts();
    for (const char* family : {"JetBrains Mono", "Space Grotesk"}) {
        EXPECT_TRUE(families.contains(QLatin1String(family))) << family;
        EXPECT_EQ(QFontInfo(QFont(QLatin1String(family))).family(), QLatin1String(family)) << family;
    }
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Space Grotesk")).contains(QStringLiteral("Bold")));
}

// The styles ask for the families by the names the font files register, so no text falls back to
// another typeface (the wordmark's initial once did, asking for a family name that no file has).
TEST(FontsTest, TextStylesResolveToTheBundledFamilies)
{
    loadBundledFonts();
    const ui::KorvelText text;
    struct Case {
        const char* name;
        QFont font;
        const char* family;
    };
    const Case cases[] = {
        {"mono style", ui::KorvelText::mono({}, 12).font, "JetBrains Mono"},
        {"sans style", ui::KorvelText::sans({}, 12).font, "Space Grotesk"},
        {"QML mono font", text.monoFont(10), "JetBrains Mono"},
        {"QML sans font", text.sansFont(15, 0, 600), "Space Grotesk"},
        {"wordmark initial (its own face is not bundled)", text.wordmarkInitialFont(), "JetBrains Mono"},
        {"wordmark", text.wordmarkFont(), "JetBrains Mono"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QFontInfo(c.font).family(), QLatin1String(c.family)) << c.name;
}

}  // namespace
}  // namespace korvel
