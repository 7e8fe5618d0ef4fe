#pragma once

#include <QtGlobal>

#include <coroutine>
#include <deque>
#include <utility>

namespace korvel {

// Serialises the read-modify-write operations on one stored document: each operation holds the
// lock from its read to its write, so two interleaved updates can never drop one of them.
//
//     auto acquiring = m_lock.acquire();
//     const StoreLock::Guard guard = co_await acquiring;
class StoreLock final {
public:
    class Guard final {
    public:
        explicit Guard(StoreLock* lock) : m_lock(lock) {}
        Guard(Guard&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Guard& operator=(Guard&&) = delete;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard()
        {
            if (m_lock)
                m_lock->release();
        }

    private:
        StoreLock* m_lock;
    };

    class Acquire final {
    public:
        explicit Acquire(StoreLock& lock) : m_lock(lock) {}
        bool await_ready()
        {
            if (m_lock.m_held)
                return false;
            m_lock.m_held = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { m_lock.m_waiters.push_back(waiter); }
        Guard await_resume() { return Guard(&m_lock); }

    private:
        StoreLock& m_lock;
    };

    StoreLock() = default;
    Q_DISABLE_COPY_MOVE(StoreLock)

    // Await it as a named local (GCC 12 mishandles awaited temporaries).
    [[nodiscard]] Acquire acquire() { return Acquire(*this); }

private:
    // Hands the lock straight to the next waiter, which keeps it held.
    void release()
    {
        if (m_waiters.empty()) {
            m_held = false;
            return;
        }
        const auto next = m_waiters.front();
        m_waiters.pop_front();
        next.resume();
    }

    bool m_held = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

}  // namespace korvel
