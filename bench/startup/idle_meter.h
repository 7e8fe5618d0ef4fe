#pragma once

// What a window costs while it shows the same thing: the frames it swaps and the CPU time of the
// whole process over a span of wall time, once what it was doing has settled. Shared by the
// programs the idle probe starts, so that each is measured the same way.
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace korvel::bench {

// The CPU time of every thread of this process so far.
inline double processCpuMs()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1000 + double(spent.tv_nsec) / 1e6;
}

// Waits until `window` has swapped no frame for two seconds (the start still draws once or twice
// within its first seconds), at most ten seconds (a window that never rests is measured all the
// same), then counts over `span` the frames it swaps and the CPU time the process spends, and
// prints them as "idle-frames <frames> cpu-ms <ms>".
inline void measureIdle(QQuickWindow& window, std::chrono::milliseconds span)
{
    using namespace std::chrono_literals;
    auto* run = new QObject(&window);
    auto* quiet = new QTimer(run);
    quiet->setSingleShot(true);
    quiet->setInterval(2s);
    auto* limit = new QTimer(run);
    limit->setSingleShot(true);
    limit->setInterval(10s);
    auto frames = std::make_shared<int>(0);
    QObject::connect(&window, &QQuickWindow::frameSwapped, run, [quiet, frames] {
        ++*frames;
        if (quiet->isActive())
            quiet->start();
    });
    const auto measure = [run, quiet, limit, frames, span] {
        quiet->stop();
        limit->stop();
        *frames = 0;
        const double cpuAtStart = processCpuMs();
        QTimer::singleShot(span, run, [run, frames, cpuAtStart] {
            std::printf("idle-frames %d cpu-ms %.1f\n", *frames, processCpuMs() - cpuAtStart);
            std::fflush(stdout);
            run->deleteLater();
        });
    };
    QObject::connect(quiet, &QTimer::timeout, run, measure);
    QObject::connect(limit, &QTimer::timeout, run, measure);
    quiet->start();
    limit->start();
}

}  // namespace korvel::bench
