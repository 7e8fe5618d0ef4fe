#pragma once

#include <QtGlobal>

namespace korvel::ui {

// The middle of a length as a centred anchor takes it: on a whole pixel for a whole length. An
// item drawn in place of a centred child sits where the child would.
[[nodiscard]] inline qreal anchoredMiddle(qreal length)
{
    const int whole = int(length);
    return whole % 2 != 0 ? (length + 1) / 2 : length / 2;
}

}  // namespace korvel::ui
