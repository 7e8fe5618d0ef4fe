#pragma once

#include "util/clock.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvel {

// A wait that ran out of time: one transport attempt until the response head, or a whole call.
class TimeoutError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template<typename T>
struct TimeoutRace {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiter;
    std::unique_ptr<TimerHandle> timer;

    void wake()
    {
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

template<typename T>
struct TimeoutRaceAwaiter {
    std::shared_ptr<TimeoutRace<T>> race;
    std::string what;

    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race->waiter = handle; }
    T await_resume()
    {
        if (race->timedOut)
            throw TimeoutError(what);
        if (race->error)
            std::rethrow_exception(race->error);
        return std::move(*race->value);
    }
};

}  // namespace detail

// Waits for `task` at most `limit` on `clock`; throws TimeoutError(`what`) when the time runs out.
// A task that ran out of time is abandoned, not cancelled: it finishes in the background and its
// result is dropped.
template<typename T>
QCoro::Task<T> withTimeout(Clock& clock, Duration limit, QCoro::Task<T> task, std::string what)
{
    auto race = std::make_shared<detail::TimeoutRace<T>>();
    std::weak_ptr<detail::TimeoutRace<T>> weak = race;
    race->timer = clock.singleShot(limit, [weak] {
        auto r = weak.lock();
        if (!r || r->settled)
            return;
        r->settled = true;
        r->timedOut = true;
        r->wake();
    });
    // Eagerly started and self-destroying when done: it keeps the race alive until the task ends.
    [](std::shared_ptr<detail::TimeoutRace<T>> r, QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            r->value.emplace(co_await std::move(inner));
        } catch (...) {
            r->error = std::current_exception();
        }
        if (r->settled)
            co_return;
        r->settled = true;
        r->timer.reset();
        r->wake();
    }(race, std::move(task));
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    detail::TimeoutRaceAwaiter<T> settled{race, std::move(what)};
    co_return co_await settled;
}

}  // namespace korvel
