#pragma once

#include "util/clock.h"

#include <map>
#include <memory>
#include <optional>

namespace korvel::testing {

// Virtual time: nothing happens until the test advances the clock; due callbacks then run in
// order, each at its own instant, with the event loop drained after each so coroutines resume.
class FakeClock final : public Clock {
public:
    FakeClock();
    ~FakeClock() override;

    TimePoint now() const override { return m_now; }
    QDateTime currentDateTime() const override;
    std::unique_ptr<TimerHandle> singleShot(Duration delay, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) override;

    void advance(Duration by);
    void setDateTime(const QDateTime& wallTime);
    [[nodiscard]] int pendingTimers() const;
    // How long until the first pending timer is due; none while no timer is pending.
    [[nodiscard]] std::optional<Duration> untilNextTimer() const;

private:
    struct Entry;
    std::unique_ptr<TimerHandle> schedule(Duration delay, Duration interval, std::function<void()> callback);

    TimePoint m_now;
    QDateTime m_wallStart;
    TimePoint m_wallAnchor;
    std::shared_ptr<std::multimap<TimePoint, std::shared_ptr<Entry>>> m_queue;
};

}  // namespace korvel::testing
