#pragma once

#include <QKeyEvent>

namespace korvel::ui {

// Whether `event` presses the control that has the keyboard focus: Enter, Return or Space.
[[nodiscard]] inline bool isActivationKey(const QKeyEvent& event)
{
    const int key = event.key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace korvel::ui
