#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QObject>
#include <QPalette>
#include <QVariantAnimation>

class QQuickItem;

namespace korvel::ui {

// The palette that the app root gives the stock controls for one colour set: the set's background
// as window colour, its surface as the base of inputs and lists, its ink on both, the brand orange
// with white on it for buttons, selections and links, and the hairline as divider colour. The
// Korvel components themselves read the set, not this palette.
[[nodiscard]] QPalette korvelMaterialTheme(const KorvelTokens& tokens);

// Keeps the palette of one root item, and so of every stock control below it, on the palette it
// is shown: the initial one at once, later ones blended in from the colours on screen over 200 ms.
class MaterialThemeTransition final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MaterialThemeTransition)

public:
    static constexpr int kDurationMs = 200;

    // A child of `root`, which shows `initial` from the start.
    MaterialThemeTransition(QQuickItem& root, const QPalette& initial);

    void show(const QPalette& target);

private:
    void apply(const QPalette& palette);

    QQuickItem& m_root;
    QVariantAnimation m_animation;
    QPalette m_from;
    QPalette m_to;
    QPalette m_shown;
};

}  // namespace korvel::ui
