#include "ui/korvel/korvel_tokens.h"

#include <algorithm>

namespace korvel::ui {

KorvelTokens::KorvelTokens() : KorvelTokens(light()) {}

KorvelTokens::KorvelTokens(KorvelMode mode, const Argb& c)
    : m_mode(mode), m_background(QColor::fromRgba(c.background)), m_surface(QColor::fromRgba(c.surface)),
      m_surfaceAlt(QColor::fromRgba(c.surfaceAlt)), m_surfaceSunken(QColor::fromRgba(c.surfaceSunken)),
      m_ink(QColor::fromRgba(c.ink)), m_inkSecondary(QColor::fromRgba(c.inkSecondary)),
      m_inkMuted(QColor::fromRgba(c.inkMuted)), m_inkFaint(QColor::fromRgba(c.inkFaint)),
      m_hairline(QColor::fromRgba(c.hairline)), m_hairlineStrong(QColor::fromRgba(c.hairlineStrong)),
      m_accent(QColor::fromRgba(c.accent)), m_accentWarm(QColor::fromRgba(c.accentWarm)),
      m_positive(QColor::fromRgba(c.positive)), m_danger(QColor::fromRgba(c.danger)), m_live(QColor::fromRgba(c.live)),
      m_signal(QColor::fromRgba(c.signal)), m_onAccent(QColor::fromRgba(c.onAccent)), m_scrim(QColor::fromRgba(c.scrim))
{
}

const KorvelTokens& KorvelTokens::light()
{
    static const KorvelTokens set(KorvelMode::light,
                                  {
                                      .background = 0xFFF6F4EE,
                                      .surface = 0xFFFFFFFF,
                                      .surfaceAlt = 0xFFEFECE4,
                                      .surfaceSunken = 0xFFFFFFFF,
                                      .ink = 0xFF0A0A0A,
                                      .inkSecondary = 0xB80A0A0A,
                                      .inkMuted = 0x800A0A0A,
                                      .inkFaint = 0x4D0A0A0A,
                                      .hairline = 0x140A0A0A,
                                      .hairlineStrong = 0x240A0A0A,
                                      .accent = kAccent,
                                      .accentWarm = kAccentWarm,
                                      .positive = 0xFF1AA886,
                                      .danger = 0xFFD9364B,
                                      .live = 0xFF1AA886,
                                      .signal = 0xFF6C9B00,
                                      .onAccent = 0xFFFFFFFF,
                                      .scrim = 0x660A0A0A,
                                  });
    return set;
}

const KorvelTokens& KorvelTokens::dark()
{
    static const KorvelTokens set(KorvelMode::dark,
                                  {
                                      .background = 0xFF0A0A0A,
                                      .surface = 0xFF141414,
                                      .surfaceAlt = 0xFF1C1C1C,
                                      .surfaceSunken = 0xFF0E0E0E,
                                      .ink = 0xFFF2F3F5,
                                      .inkSecondary = 0xB8F2F3F5,
                                      .inkMuted = 0x80F2F3F5,
                                      .inkFaint = 0x4DF2F3F5,
                                      .hairline = 0x14FFFFFF,
                                      .hairlineStrong = 0x24FFFFFF,
                                      .accent = kAccent,
                                      .accentWarm = kAccentWarm,
                                      .positive = 0xFF5FE3C9,
                                      .danger = 0xFFFF4E6B,
                                      .live = 0xFF5FE3C9,
                                      .signal = 0xFFC4FF42,
                                      .onAccent = 0xFFFFFFFF,
                                      .scrim = 0x99000000,
                                  });
    return set;
}

const KorvelTokens& KorvelTokens::resolve(KorvelMode mode, bool platformDark)
{
    switch (mode) {
    case KorvelMode::dark:
        return dark();
    case KorvelMode::light:
        return light();
    case KorvelMode::system:
        break;
    }
    return platformDark ? dark() : light();
}

QColor withOpacity(QRgb color, qreal opacity)
{
    return withOpacity(QColor::fromRgb(color), opacity);
}

QColor withOpacity(const QColor& color, qreal opacity)
{
    QColor result = color;
    result.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return result;
}

}  // namespace korvel::ui
