#pragma once

#include <coroutine>
#include <utility>
#include <vector>

namespace korvel::testing {

// Holds the coroutines that await it until the test releases it; once released, later awaits go
// straight through. A plain handle list, as QTimer's timeout (a private signal) awaits badly under
// UBSan.
struct Gate {
    std::vector<std::coroutine_handle<>> waiting;
    bool open = false;

    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.open; }
        void await_suspend(std::coroutine_handle<> handle) { gate.waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{*this}; }
    void release()
    {
        open = true;
        for (auto handle : std::exchange(waiting, {}))
            handle.resume();
    }
};

}  // namespace korvel::testing
