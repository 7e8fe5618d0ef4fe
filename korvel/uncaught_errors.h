#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace korvel {

// Where failures of work nobody waits for end up: start-up routes them to the console, the crash
// reporter and analytics; until then (and in tests) they are logged.
using UncaughtErrorHandler = std::function<void(std::exception_ptr)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);
void reportUncaughtError(std::exception_ptr error);

// The class name of a failure without its namespaces ("KorvelApiException"), for logs and
// reports; "unknown" for something that is not a std::exception.
[[nodiscard]] QString errorTypeName(const std::exception_ptr& error);

// A failure as the log and the crash reporter may show it: the program's own failures by their
// text form (written to be shown), a JSON parse failure by its position, anything else by its type
// alone, since a library's message can quote what it read (a token, a signed URL).
[[nodiscard]] QString errorLogText(const std::exception_ptr& error);

// Runs `task` to its end without anyone waiting for it; a failure goes to the uncaught-error path.
template<typename T>
void detach(QCoro::Task<T> task)
{
    [](QCoro::Task<T> running) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    }(std::move(task));
}

// Runs `work` to its end and leaves its failure out, for work whose failure shows elsewhere (a
// list's error state, the engine's snapshot); awaited, it ends once the work has settled.
template<typename T>
QCoro::Task<> settled(QCoro::Task<T> work)
{
    try {
        co_await std::move(work);
    } catch (...) {
    }
}

}  // namespace korvel
