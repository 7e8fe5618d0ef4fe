#pragma once

#include "util/clock.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QObject>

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

// A wait whose owner went (or ended its life) first. Nothing the owner holds is touched on its
// way out, and nothing of the owner is left to read it.
class AbandonedError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

// Resumes `handle` from the event loop rather than inside the destructor that ended its wait.
void resumeFromEventLoop(std::coroutine_handle<> handle);

template<typename T>
struct TimeoutRace {
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    bool abandoned = false;
    std::coroutine_handle<> waiter;
    std::unique_ptr<TimerHandle> timer;
    QMetaObject::Connection ownerGone;

    TimeoutRace() = default;
    TimeoutRace(const TimeoutRace&) = delete;
    TimeoutRace& operator=(const TimeoutRace&) = delete;
    ~TimeoutRace() { QObject::disconnect(ownerGone); }

    void wake()
    {
        if (waiter)
            std::exchange(waiter, {}).resume();
    }

    // The owner went: the timer goes at once, and the waiting coroutine ends with AbandonedError.
    void abandon()
    {
        if (settled)
            return;
        settled = true;
        abandoned = true;
        timer.reset();
        QObject::disconnect(ownerGone);
        if (waiter)
            resumeFromEventLoop(std::exchange(waiter, {}));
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
        if (race->abandoned)
            throw AbandonedError(what);
        if (race->timedOut)
            throw TimeoutError(what);
        if (race->error)
            std::rethrow_exception(race->error);
        return std::move(*race->value);
    }
};

template<typename T>
QCoro::Task<T> boundedWait(const QObject* owner, Clock& clock, Duration limit, QCoro::Task<T> task, std::string what)
{
    auto race = std::make_shared<TimeoutRace<T>>();
    std::weak_ptr<TimeoutRace<T>> weak = race;
    if (owner) {
        race->ownerGone = QObject::connect(owner, &QObject::destroyed, [weak] {
            if (auto r = weak.lock())
                r->abandon();
        });
        race->timer = clock.singleShot(limit, [weak] {
            auto r = weak.lock();
            if (!r || r->settled)
                return;
            r->settled = true;
            r->timedOut = true;
            QObject::disconnect(r->ownerGone);
            r->wake();
        });
    } else {
        race->abandon();
    }
    // Eagerly started and self-destroying when done: it keeps the race alive until the task ends,
    // which is what it writes into. Only the waiting coroutine reads the race.
    [](std::shared_ptr<TimeoutRace<T>> r, QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            r->value.emplace(co_await std::move(inner));
        } catch (...) {
            r->error = std::current_exception();
        }
        if (r->settled)
            co_return;
        r->settled = true;
        r->timer.reset();
        QObject::disconnect(r->ownerGone);
        r->wake();
    }(race, std::move(task));
    // A named awaiter: GCC 12 destroys a temporary one in a co_await expression twice.
    TimeoutRaceAwaiter<T> settled{race, std::move(what)};
    co_return co_await settled;
}

}  // namespace detail

// Waits for `task` at most `limit` on `clock`; throws TimeoutError(`what`) when the time runs out.
// A task that ran out of time is abandoned, not cancelled: it finishes in the background and its
// result is dropped.
//
// The time-out belongs to `owner`, whose work the wait is: once the owner goes (or its life
// ends), the timer goes with it, and the waiting coroutine ends with AbandonedError, resumed from
// the event loop. No timer outlives its owner, and none resumes work into an owner that is gone.
template<typename T>
QCoro::Task<T> withTimeout(const Lifespan& owner, Clock& clock, Duration limit, QCoro::Task<T> task, std::string what)
{
    return detail::boundedWait(owner.marker(), clock, limit, std::move(task), std::move(what));
}

template<typename T>
QCoro::Task<T> withTimeout(const QObject& owner, Clock& clock, Duration limit, QCoro::Task<T> task, std::string what)
{
    return detail::boundedWait(&owner, clock, limit, std::move(task), std::move(what));
}

}  // namespace korvel
