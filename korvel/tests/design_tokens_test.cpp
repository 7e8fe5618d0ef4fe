/*
 * Pins the values that the rest of the design system builds on: the light and dark colour sets,
 * the enum names, the copy decks, the text styles and the reading of the desktop's colour scheme.
 * Most tests walk a table of inputs and expected results. The span test goes further and feeds the
 * produced markup to a QTextDocument, so that it judges the runs as laid out and not the markup
 * string.
 */
#include "ui/korvel/desktop_color_scheme.h"
#include "ui/korvel/korvel_copy.h"
#include "ui/korvel/korvel_enums.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/korvel_tokens.h"

#include <QDBusVariant>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

TEST(DesignTokensTest, TheTwoSetsDifferWhereTheyShouldAndShareTheBrandColours)
{
    const KorvelTokens& light = KorvelTokens::light();
    const KorvelTokens& dark = KorvelTokens::dark();
    EXPECT_EQ(light.mode(), KorvelMode::light);
    EXPECT_EQ(dark.mode(), KorvelMode::dark);
    EXPECT_EQ(light.background().rgba(), 0xFFF6F4EEu);
    EXPECT_EQ(dark.background().rgba(), 0xFF0A0A0Au);
    // Muted ink is the ink 0x0A0A0A at alpha 0x80, 128 of 255, so about half of the background
    // shows through.
    EXPECT_EQ(light.inkMuted().rgba(), 0x800A0A0Au);
    EXPECT_EQ(dark.hairline().rgba(), 0x14FFFFFFu);
    EXPECT_EQ(dark.signal().rgba(), 0xFFC4FF42u);
    for (const KorvelTokens* set : {&light, &dark}) {
        EXPECT_EQ(set->accent().rgba(), 0xFFFF4200u);
        EXPECT_EQ(set->accentWarm().rgba(), 0xFFFF6B35u);
        EXPECT_EQ(set->live(), set->positive());
        // The ink family is the ink at fixed alphas.
        EXPECT_EQ(set->inkSecondary().rgb(), set->ink().rgb());
        // 0xB8 is 184 of 255, about 72 per cent, and 0x4D is 77 of 255, about 30 per cent. rgb()
        // leaves the alpha out, which is why the line above can compare the two inks directly.
        EXPECT_EQ(set->inkSecondary().alpha(), 0xB8);
        EXPECT_EQ(set->inkFaint().alpha(), 0x4D);
    }
}

TEST(DesignTokensTest, ResolvesTheSetOfAMode)
{
    struct Case {
        KorvelMode mode;
        bool platformDark;
        KorvelMode expected;
    };
    // Only system mode follows the platform. The two fixed modes are each paired with the opposite
    // platform setting, so a resolver that looked at the platform anyway would fail.
    const Case cases[] = {
        {KorvelMode::system, true, KorvelMode::dark},
        {KorvelMode::system, false, KorvelMode::light},
        {KorvelMode::light, true, KorvelMode::light},
        {KorvelMode::dark, false, KorvelMode::dark},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KorvelTokens::resolve(c.mode, c.platformDark).mode(), c.expected) << enumText(c.mode).toStdString();
}

TEST(DesignTokensTest, EnumerationsHaveTheirTextAndStoredForms)
{
    EXPECT_EQ(enumText(KorvelMode::dark), "KorvelMode.dark");
    EXPECT_EQ(enumText(KorvelTone::bold), "KorvelTone.bold");
    EXPECT_EQ(enumName(KorvelMode::system), "system");
    // The stored form is the bare name, without the type in front that enumText adds.
    EXPECT_EQ(enumFromName<KorvelIconName>("eyeOff"), KorvelIconName::eyeOff);
    // Exact, unqualified names only.
    EXPECT_FALSE(enumFromName<KorvelMode>("Dark"));
    EXPECT_FALSE(enumFromName<KorvelMode>("KorvelMode::dark"));
    EXPECT_FALSE(enumFromName<KorvelMode>(""));
}

TEST(DesignTokensTest, CopyDecksCarryTheProductWordInTheirOwnCasing)
{
    struct Case {
        KorvelTone tone;
        const char* brand;
        const char* connect;
    };
    const Case cases[] = {
        {KorvelTone::editorial, "Korvel", "Tap to connect"},
        {KorvelTone::technical, "korvel", "Connect"},
        {KorvelTone::bold, "KORVEL", "HOLD TO CONNECT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KorvelCopy::of(c.tone).brand, QString::fromLatin1(c.brand));
        EXPECT_EQ(KorvelCopy::of(c.tone).connectLabel, QString::fromLatin1(c.connect));
    }
    // The long dash and the middle dot take several bytes in UTF-8, so these texts need fromUtf8,
    // while fromLatin1 serves the plain ASCII ones above.
    EXPECT_EQ(KorvelCopy::of(KorvelTone::technical).pitch,
              QString::fromUtf8("Multi-protocol VPN, eSIM, vault, identity, agent portal \u2014 all Korvel-owned."));
    EXPECT_EQ(KorvelCopy::of(KorvelTone::technical).statusProtected,
              QString::fromUtf8("Protected \u00B7 VMess \u00B7 Cloudflare"));
}

TEST(DesignTokensTest, TextStylesSpaceLettersByAFractionOfTheSize)
{
    struct Case {
        KorvelTextStyle style;
        const char* family;
        qreal letterPx;
        bool hasLineHeight;
    };
    const QColor ink = KorvelTokens::light().ink();
    // Letter spacing is a fraction times the size: 10 * 0.24 = 2.4 pixels. Without a given
    // fraction mono uses 0.14, so 9 * 0.14 = 1.26, and sans uses -0.01, so 16 * -0.01 = -0.16.
    const Case cases[] = {
        {KorvelText::mono(ink, 10, {.letter = 0.24}), "JetBrains Mono", 2.4, false},
        {KorvelText::mono(ink, 9), "JetBrains Mono", 1.26, false},
        {KorvelText::sans(ink, 16), "Space Grotesk", -0.16, false},
        {KorvelText::sans(ink, 14, {.height = 1.2, .weight = 600}), "Space Grotesk", -0.14, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.style.font.families().value(0), QString::fromLatin1(c.family));
        // QFont keeps the spacing in 1/64 pixels.
        EXPECT_NEAR(c.style.font.letterSpacing(), c.letterPx, 1.0 / 64);
        EXPECT_EQ(c.style.font.letterSpacingType(), QFont::AbsoluteSpacing);
        // A line height is present only when the caller passes one; otherwise the optional stays
        // empty and must not be dereferenced.
        EXPECT_EQ(c.style.lineHeight.has_value(), c.hasLineHeight);
    }
    // The given height is a factor and the stored one is in pixels: 14 * 1.2 = 16.8.
    EXPECT_DOUBLE_EQ(*KorvelText::sans(ink, 14, {.height = 1.2}).lineHeight, 14 * 1.2);
    EXPECT_EQ(KorvelText::sans(ink, 14, {.weight = 600}).font.weight(), QFont::DemiBold);
    // Sizes are pixels, fractional ones included.
    EXPECT_EQ(QFontInfo(KorvelText::mono(ink, 14).font).pixelSize(), 14);
    // QFont takes only whole pixel sizes, so a fractional one has to be held in points, and pixels
    // are points * dpi / 72. At 96 dpi, 8.5 pixels are 6.375 points, and 6.375 * 96 / 72 is 8.5
    // again.
    const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
    EXPECT_NEAR(KorvelText::mono(ink, 8.5).font.pointSizeF() * dpi / 72.0, 8.5, 1e-9);
}

// A span label's runs, read back from its markup as the text engine lays them out.
TEST(DesignTokensTest, SpanMarkupKeepsEachRunsTextBlanksAndLook)
{
    const KorvelTokens& tokens = KorvelTokens::dark();
    // The second text holds tags, an ampersand and two leading blanks, which would be lost or
    // interpreted if they went into HTML unescaped. The third names an unknown tint, which must
    // fall back to the ink.
    const QVariantList spans{
        QVariantMap{{"text", "Protected. "}, {"tint", "accent"}, {"weight", 700}},
        QVariantMap{{"text", "  <b>Oslo</b> & co"}, {"italic", true}},
        QVariantMap{{"text", "x"}, {"tint", "noSuchColour"}, {"weight", 400}},
    };
    QTextDocument document;
    document.setHtml(KorvelText().spansMarkup(spans, tokens));
    // The runs join with nothing in between: the blank that ends the first and the two that start
    // the second make three.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Protected.   <b>Oslo</b> & cox"));
    const struct {
        const char* text;
        QColor color;
        int weight;
        bool italic;
    } runs[] = {
        {"Protected. ", tokens.accent(), 700, false},
        {"  <b>Oslo</b> & co", tokens.ink(), 400, true},
        {"x", tokens.ink(), 400, false},
    };
    // Iterates over the fragments of the first block. A fragment is a stretch of equal character
    // format, so the last two runs, both in ink at weight 400, stay apart only through the italic.
    auto it = document.begin().begin();
    for (const auto& run : runs) {
        // Stops the test when there are too few fragments, as an iterator at its end has none to
        // read.
        ASSERT_FALSE(it.atEnd()) << run.text;
        const QTextFragment fragment = it.fragment();
        EXPECT_EQ(fragment.text(), QString::fromUtf8(run.text));
        EXPECT_EQ(fragment.charFormat().foreground().color(), run.color) << run.text;
        EXPECT_EQ(fragment.charFormat().fontWeight(), run.weight) << run.text;
        EXPECT_EQ(fragment.charFormat().fontItalic(), run.italic) << run.text;
        ++it;
    }
    // Nothing may follow the three runs, such as a stray blank in a format of its own.
    EXPECT_TRUE(it.atEnd());
}

TEST(DesignTokensTest, ReadsTheDesktopPortalsColourScheme)
{
    struct Case {
        QVariant value;
        std::optional<bool> dark;
    };
    // 1 means dark, 2 means light and 0 no preference, which gives an empty optional and not
    // false, so the caller can tell it from light. An unknown number or a text gives an empty
    // optional as well.
    const Case cases[] = {
        {QVariant::fromValue(QDBusVariant(1u)), true},
        {QVariant::fromValue(QDBusVariant(2u)), false},
        {QVariant::fromValue(QDBusVariant(0u)), std::nullopt},
        // The older Read method wraps the value once more.
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), true},
        {QVariant(7u), std::nullopt},
        {QVariant(QStringLiteral("dark")), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portalPrefersDark(c.value), c.dark);
}

}  // namespace
}  // namespace korvel::ui
