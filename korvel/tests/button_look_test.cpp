/*
 * Pins the look of the buttons in tables of expected values: colours per variant and colour set,
 * opacity and scale per state, and sizes and captions per size and tone. The first three tests
 * call the free functions directly. The last sets the same inputs on KorvelBtnLook one by one and
 * checks that its outputs keep up after each change.
 */
#include "ui/korvel/primitives/korvel_btn_look.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

// Stands for any colour with alpha 0, whatever its red, green and blue are.
constexpr QRgb kNone = 0x00000000;

TEST(ButtonLookTest, VariantColoursInBothSets)
{
    struct Case {
        KorvelBtnVariant variant;
        bool dark;
        QRgb fill;
        QRgb border;
        QRgb foreground;
    };
    // Colours are 0xAARRGGBB. The light tonal fill 0x14FF4200 is the accent at alpha 0x14, that is
    // 20 of 255 or about 8 per cent, and the dark one uses 0x24, about 14 per cent.
    const Case cases[] = {
        {KorvelBtnVariant::primary, false, 0xFFFF4200, kNone, 0xFFFFFFFF},
        {KorvelBtnVariant::primary, true, 0xFFFF4200, kNone, 0xFFFFFFFF},
        {KorvelBtnVariant::secondary, false, 0xFFFFFFFF, 0x140A0A0A, 0xFF0A0A0A},
        {KorvelBtnVariant::secondary, true, 0xFF141414, 0x14FFFFFF, 0xFFF2F3F5},
        {KorvelBtnVariant::ghost, true, kNone, 0x14FFFFFF, 0xFFF2F3F5},
        {KorvelBtnVariant::outline, false, kNone, 0xFFFF4200, 0xFFFF4200},
        {KorvelBtnVariant::danger, false, kNone, 0xFFD9364B, 0xFFD9364B},
        {KorvelBtnVariant::danger, true, kNone, 0xFFFF4E6B, 0xFFFF4E6B},
        {KorvelBtnVariant::tonal, false, 0x14FF4200, 0x4DFF4200, 0xFFFF4200},
        {KorvelBtnVariant::tonal, true, 0x24FF4200, 0x4DFF4200, 0xFFFF4200},
        {KorvelBtnVariant::dangerFilled, false, 0xFFD9364B, kNone, 0xFFFFFFFF},
        {KorvelBtnVariant::dangerFilled, true, 0xFFFF4E6B, kNone, 0xFFFFFFFF},
        {KorvelBtnVariant::dangerQuiet, false, kNone, 0x140A0A0A, 0xFFD9364B},
        {KorvelBtnVariant::dangerQuiet, true, kNone, 0x14FFFFFF, 0xFFFF4E6B},
    };
    for (const Case& c : cases) {
        const BtnStyle style = variantStyle(c.dark ? KorvelTokens::dark() : KorvelTokens::light(), c.variant);
        const std::string name = enumText(c.variant).toStdString() + (c.dark ? " dark" : " light");
        // A fully transparent colour may carry any red, green and blue, so it is folded to kNone
        // before comparing; otherwise two invisible fills could count as different.
        EXPECT_EQ(style.fill.alpha() == 0 ? kNone : style.fill.rgba(), c.fill) << name;
        EXPECT_EQ(style.border.alpha() == 0 ? kNone : style.border.rgba(), c.border) << name;
        // The foreground is compared as it is, because no variant in the table has an invisible
        // caption.
        EXPECT_EQ(style.foreground.rgba(), c.foreground) << name;
    }
}

TEST(ButtonLookTest, StatesDimAndShrink)
{
    struct Case {
        bool disabled;
        bool pressed;
        qreal opacity;
        qreal scale;
    };
    const Case cases[] = {
        {false, false, 1.0, 1.0},
        {false, true, 1.0, 0.98},
        {true, false, 0.45, 1.0},
        // A disabled button never shows the pressed scale.
        {true, true, 0.45, 1.0},
    };
    for (const Case& c : cases) {
        const BtnState state = btnState(c.disabled, c.pressed);
        EXPECT_DOUBLE_EQ(state.opacity, c.opacity);
        EXPECT_DOUBLE_EQ(state.scale, c.scale);
    }
}

TEST(ButtonLookTest, SizesAndTones)
{
    EXPECT_EQ(btnMetrics(KorvelBtnSize::lg).height, 50);
    EXPECT_EQ(btnMetrics(KorvelBtnSize::lg).fontSize, 14);
    EXPECT_EQ(btnMetrics(KorvelBtnSize::md).height, 42);
    EXPECT_EQ(btnMetrics(KorvelBtnSize::sm).height, 36);
    // Only the bold tone turns the caption to capitals; the technical one leaves it as given.
    EXPECT_EQ(btnCaption("Connect", KorvelTone::bold), "CONNECT");
    EXPECT_EQ(btnCaption("Connect", KorvelTone::technical), "Connect");
    // The bold tone widens the caption: 0.84 pixels at size 14.
    EXPECT_NEAR(btnLetter(KorvelTone::bold) * btnMetrics(KorvelBtnSize::lg).fontSize, 0.84, 1e-9);
    // btnLetter gives a fraction of the font size, not pixels: -0.01 times 14 is -0.14 here, and
    // 0.06 times 14 is the 0.84 above.
    EXPECT_NEAR(btnLetter(KorvelTone::editorial) * 14, -0.14, 1e-9);
}

TEST(ButtonLookTest, TheViewModelFollowsItsInputs)
{
    // The variant is set before the tokens and the tone before the label, so each later setter has
    // to work with what is already there. Tonal on the dark set must end at 0x24FF4200, not at the
    // light set's 0x14FF4200.
    KorvelBtnLook look;
    look.setVariant("tonal");
    look.setTokens(KorvelTokens::dark());
    look.setTone("bold");
    look.setLabel("Sign in");
    look.setPressed(true);
    EXPECT_EQ(look.fill().rgba(), 0x24FF4200u);
    EXPECT_EQ(look.caption(), "SIGN IN");
    EXPECT_DOUBLE_EQ(look.scale(), 0.98);
    // Pressed stays true here, so the scale must go from 0.98 back to 1.0 because disabled wins
    // over pressed.
    look.setDisabled(true);
    EXPECT_DOUBLE_EQ(look.scale(), 1.0);
    EXPECT_DOUBLE_EQ(look.opacity(), 0.45);
}

}  // namespace
}  // namespace korvel::ui
