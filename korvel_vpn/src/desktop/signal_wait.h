#pragma once

#include "util/clock.h"

#include <QCoreApplication>
#include <QObject>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace korvel::vpn {

// Suspends until `arm` calls the notifier it is given (from any of the connections it returns), or
// until `limit` passes on `clock`. Gives true when notified first. The limit runs on the injected
// clock, so tests can run it in virtual time.
class NoticeOrTimeout {
public:
    using Arm = std::function<std::vector<QMetaObject::Connection>(std::function<void()>)>;

    NoticeOrTimeout(Clock& clock, Duration limit, Arm arm) : m_clock(clock), m_limit(limit), m_arm(std::move(arm)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_connections = m_arm([this, handle] { finish(handle, true); });
        m_timer = m_clock.singleShot(m_limit, [this, handle] { finish(handle, false); });
    }
    bool await_resume() const noexcept { return m_notified; }

private:
    void finish(std::coroutine_handle<> handle, bool notified)
    {
        if (m_done)
            return;
        m_done = true;
        m_notified = notified;
        for (const auto& connection : m_connections)
            QObject::disconnect(connection);
        // Resume from the event loop, never from inside the emitting object's signal.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

    Clock& m_clock;
    Duration m_limit;
    Arm m_arm;
    std::vector<QMetaObject::Connection> m_connections;
    std::unique_ptr<TimerHandle> m_timer;
    bool m_done = false;
    bool m_notified = false;
};

}  // namespace korvel::vpn
