#include "util/clock.h"

#include <QTimer>

namespace korvel {
namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(Duration delay, bool repeating, std::function<void()> callback) : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setSingleShot(!repeating);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [fn = std::move(callback)] {
            // A copy: the callback may destroy this handle while it runs.
            auto call = fn;
            call();
        });
        m_timer->start(delay);
    }

    ~QtTimerHandle() override
    {
        m_timer->stop();
        m_timer->deleteLater();
    }

private:
    QTimer* m_timer;
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime(); }

    std::unique_ptr<TimerHandle> singleShot(Duration delay, std::function<void()> callback) override
    {
        return std::make_unique<QtTimerHandle>(delay, false, std::move(callback));
    }

    std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) override
    {
        return std::make_unique<QtTimerHandle>(interval, true, std::move(callback));
    }
};

struct SleepAwaiter {
    Clock& clock;
    Duration delay;
    std::unique_ptr<TimerHandle> timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer = clock.singleShot(delay, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<> Clock::sleep(Duration delay)
{
    co_await SleepAwaiter{*this, delay, {}};
}

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

}  // namespace korvel
