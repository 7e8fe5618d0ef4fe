/*
 * Keeps virtual time as a queue of timers sorted by due time, which moves only when a test
 * advances it. Scheduling adds an entry and hands back a handle that shares the entry's cancelled
 * flag; advancing takes due entries in order, sets the time to each one's instant and runs it.
 * Wall time is derived from the same virtual time, counted from an anchor.
 */
#include "kit/fake_clock.h"

#include <QCoreApplication>

namespace korvel::testing {

struct FakeClock::Entry {
    // Zero marks a one-shot; a positive interval puts the entry back in the queue after each run.
    Duration interval{0};
    std::function<void()> callback;
    std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

namespace {

class FakeTimerHandle final : public TimerHandle {
public:
    explicit FakeTimerHandle(std::shared_ptr<bool> cancelled) : m_cancelled(std::move(cancelled)) {}
    // Destroying the handle only sets the flag. The entry stays queued until its due time, so
    // readers of the queue must skip cancelled entries.
    ~FakeTimerHandle() override { *m_cancelled = true; }

private:
    std::shared_ptr<bool> m_cancelled;
};

}  // namespace

FakeClock::FakeClock()
    : m_now(TimePoint{} + std::chrono::hours(1000)), m_wallStart(QDateTime(QDate(2026, 1, 1), QTime(12, 0))),
      m_wallAnchor(m_now), m_queue(std::make_shared<std::multimap<TimePoint, std::shared_ptr<Entry>>>())
{
}

FakeClock::~FakeClock() = default;

QDateTime FakeClock::currentDateTime() const
{
    return m_wallStart.addMSecs(std::chrono::duration_cast<Duration>(m_now - m_wallAnchor).count());
}

void FakeClock::setDateTime(const QDateTime& wallTime)
{
    m_wallStart = wallTime;
    // Moving the anchor too makes the new wall time count from now, without shifting timers that
    // are already due at fixed points.
    m_wallAnchor = m_now;
}

std::unique_ptr<TimerHandle> FakeClock::singleShot(Duration delay, std::function<void()> callback)
{
    return schedule(delay, Duration{0}, std::move(callback));
}

std::unique_ptr<TimerHandle> FakeClock::periodic(Duration interval, std::function<void()> callback)
{
    return schedule(interval, interval, std::move(callback));
}

std::unique_ptr<TimerHandle> FakeClock::schedule(Duration delay, Duration interval, std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>(Entry{interval, std::move(callback)});
    m_queue->emplace(m_now + delay, entry);
    return std::make_unique<FakeTimerHandle>(entry->cancelled);
}

int FakeClock::pendingTimers() const
{
    int count = 0;
    for (const auto& [due, entry] : *m_queue)
        count += *entry->cancelled ? 0 : 1;
    return count;
}

std::optional<Duration> FakeClock::untilNextTimer() const
{
    for (const auto& [due, entry] : *m_queue) {
        if (!*entry->cancelled)
            return std::chrono::duration_cast<Duration>(due - m_now);
    }
    return std::nullopt;
}

void FakeClock::advance(Duration by)
{
    const TimePoint target = m_now + by;
    // Work already queued runs first, so timers it starts are placed from the old time and can
    // still fall due in this advance.
    QCoreApplication::processEvents();
    while (!m_queue->empty() && m_queue->begin()->first <= target) {
        auto node = m_queue->extract(m_queue->begin());
        auto entry = node.mapped();
        if (*entry->cancelled)
            continue;
        m_now = node.key();
        // Requeued before the callback runs, so a callback that drops its own handle also cancels
        // the next run. With an interval of 10 ms, advancing by 25 runs it at 10 and 20, and
        // leaves it due at 30.
        if (entry->interval.count() > 0)
            m_queue->emplace(m_now + entry->interval, entry);
        auto callback = entry->callback;
        callback();
        QCoreApplication::processEvents();
    }
    m_now = target;
}

}  // namespace korvel::testing
