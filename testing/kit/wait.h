#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace korvel::testing {

// Runs the event loop until `done` holds or `guardMs` of real time have passed; whether it holds.
// The thread sleeps while nothing happens: `done` is checked every `checkMs`, which also sees what
// changes without an event of this thread's (another thread's state, a file another process
// writes). A loop of its own, as the app's, so objects deleted later go meanwhile.
inline bool waitUntil(const std::function<bool()>& done, int guardMs = 20000, int checkMs = 10)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    check.start(checkMs);
    loop.exec();
    return done();
}

// Runs the event loop until `task` finishes and gives its result, rethrowing its exception
// (QCoro's own waitFor hangs when the task throws). `guardMs` only stops a broken test from
// hanging; timed behaviour itself runs on the fake clock.
template<typename T>
T wait(QCoro::Task<T> task, int guardMs = 20000)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done) {
        QTimer::singleShot(guardMs, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("wait: the task did not finish");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

}  // namespace korvel::testing
