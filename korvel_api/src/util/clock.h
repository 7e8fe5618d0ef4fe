#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

namespace korvel {

using Duration = std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// A scheduled callback; destroying the handle cancels it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

// The one seam for time: every timed behaviour asks a Clock, so tests can run it in virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual TimePoint now() const = 0;
    [[nodiscard]] virtual QDateTime currentDateTime() const = 0;

    // Runs `callback` once after `delay`, unless the handle is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> singleShot(Duration delay, std::function<void()> callback) = 0;
    // Runs `callback` every `interval` until the handle is destroyed.
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) = 0;

    // Suspends the calling coroutine for `delay`.
    QCoro::Task<> sleep(Duration delay);

    // The real clock, backed by the event loop's timers.
    static Clock& system();
};

}  // namespace korvel
