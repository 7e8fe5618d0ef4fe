#pragma once

#include "ui/korvel/korvel_enums.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel::ui {

// One of the two constant colour sets. Components never build one: they read the set that the
// nearest KorvelTheme holder resolved.
class KorvelTokens {
    Q_GADGET
    QML_VALUE_TYPE(korvelTokens)
    Q_PROPERTY(korvel::ui::KorvelMode mode READ mode CONSTANT)
    Q_PROPERTY(bool dark READ isDark CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceAlt READ surfaceAlt CONSTANT)
    Q_PROPERTY(QColor surfaceSunken READ surfaceSunken CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor inkSecondary READ inkSecondary CONSTANT)
    Q_PROPERTY(QColor inkMuted READ inkMuted CONSTANT)
    Q_PROPERTY(QColor inkFaint READ inkFaint CONSTANT)
    Q_PROPERTY(QColor hairline READ hairline CONSTANT)
    Q_PROPERTY(QColor hairlineStrong READ hairlineStrong CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentWarm READ accentWarm CONSTANT)
    Q_PROPERTY(QColor positive READ positive CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor live READ live CONSTANT)
    Q_PROPERTY(QColor signal READ signal CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer READ tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer READ onTertiaryContainer CONSTANT)

public:
    // The light set; a value type needs a default.
    KorvelTokens();

    [[nodiscard]] static const KorvelTokens& light();
    [[nodiscard]] static const KorvelTokens& dark();
    // `system` follows the platform's brightness; the other modes name their set.
    [[nodiscard]] static const KorvelTokens& resolve(KorvelMode mode, bool platformDark);

    [[nodiscard]] KorvelMode mode() const { return m_mode; }
    [[nodiscard]] bool isDark() const { return m_mode == KorvelMode::dark; }
    [[nodiscard]] QColor background() const { return m_background; }
    [[nodiscard]] QColor surface() const { return m_surface; }
    [[nodiscard]] QColor surfaceAlt() const { return m_surfaceAlt; }
    [[nodiscard]] QColor surfaceSunken() const { return m_surfaceSunken; }
    [[nodiscard]] QColor ink() const { return m_ink; }
    [[nodiscard]] QColor inkSecondary() const { return m_inkSecondary; }
    [[nodiscard]] QColor inkMuted() const { return m_inkMuted; }
    [[nodiscard]] QColor inkFaint() const { return m_inkFaint; }
    [[nodiscard]] QColor hairline() const { return m_hairline; }
    [[nodiscard]] QColor hairlineStrong() const { return m_hairlineStrong; }
    [[nodiscard]] QColor accent() const { return m_accent; }
    [[nodiscard]] QColor accentWarm() const { return m_accentWarm; }
    [[nodiscard]] QColor positive() const { return m_positive; }
    [[nodiscard]] QColor danger() const { return m_danger; }
    [[nodiscard]] QColor live() const { return m_live; }
    [[nodiscard]] QColor signal() const { return m_signal; }
    // Text and marks drawn on the accent (selected text, filled buttons).
    [[nodiscard]] QColor onAccent() const { return m_onAccent; }
    // The veil over the window behind a sheet or dialog.
    [[nodiscard]] QColor scrim() const { return m_scrim; }
    // The colour scheme's tertiary container and what is drawn on it: the scheme names no tertiary
    // colours, so they follow its secondary, `positive`, with near-black on it.
    [[nodiscard]] QColor tertiaryContainer() const { return m_positive; }
    [[nodiscard]] QColor onTertiaryContainer() const { return QColor::fromRgba(kOnSecondary); }

    // Two sets are the same when they were made for the same mode.
    friend bool operator==(const KorvelTokens& a, const KorvelTokens& b) { return a.m_mode == b.m_mode; }

private:
    static constexpr QRgb kOnSecondary = 0xFF0B0D10;

    struct Argb {
        QRgb background, surface, surfaceAlt, surfaceSunken, ink, inkSecondary, inkMuted, inkFaint, hairline,
            hairlineStrong, accent, accentWarm, positive, danger, live, signal, onAccent, scrim;
    };
    KorvelTokens(KorvelMode mode, const Argb& c);

    KorvelMode m_mode;
    QColor m_background, m_surface, m_surfaceAlt, m_surfaceSunken, m_ink, m_inkSecondary, m_inkMuted, m_inkFaint,
        m_hairline, m_hairlineStrong, m_accent, m_accentWarm, m_positive, m_danger, m_live, m_signal, m_onAccent,
        m_scrim;
};

// The brand colours, the same in both sets; components use them directly.
inline constexpr QRgb kAccent = 0xFFFF4200;
inline constexpr QRgb kAccentWarm = 0xFFFF6B35;

// `color` with its alpha replaced by `opacity` (0 to 1).
[[nodiscard]] QColor withOpacity(QRgb color, qreal opacity);
[[nodiscard]] QColor withOpacity(const QColor& color, qreal opacity);

}  // namespace korvel::ui
