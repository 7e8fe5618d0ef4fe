#pragma once

#include <QCoroTask>

namespace korvel::ui {

// Completes when `next` does, successfully or not: a pull-to-refresh ends on the new value
// whatever it is, and a failure shows through the screen's own error state.
template<typename T>
QCoro::Task<> settled(QCoro::Task<T> next)
{
    try {
        co_await std::move(next);
    } catch (...) {
        // Shown by the screen's error state.
    }
}

}  // namespace korvel::ui
