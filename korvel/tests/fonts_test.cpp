#include "platform/fonts.h"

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

}  // namespace
}  // namespace korvel
