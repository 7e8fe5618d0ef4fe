#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QPalette>

class QQuickItem;

namespace korvel::ui {

// The palette that the app root gives the stock controls for one colour set: the set's background
// as window colour, its surface as the base of inputs and lists, its ink on both, the brand orange
// with white on it for buttons, selections and links, and the hairline as divider colour. The
// Korvel components themselves read the set, not this palette.
[[nodiscard]] QPalette korvelMaterialTheme(const KorvelTokens& tokens);

// Sets `palette`'s colours on `root` as explicitly chosen ones, so that every control below it
// takes them over its style's own.
void applyPalette(QQuickItem& root, const QPalette& palette);

}  // namespace korvel::ui
