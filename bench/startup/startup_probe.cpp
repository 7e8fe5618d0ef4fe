// korvel_startup_probe [--tabs] [--guest GUEST] PROGRAM FLOOR [ROUNDS]
// korvel_startup_probe --accessibility-bus PROGRAM [ROUNDS]
//
// Starts PROGRAM and FLOOR in turn, ROUNDS times each (default 5), headless and with
// KORVEL_REPORT_FIRST_FRAME=1: each prints "first-frame-ms <n>" on its first frame and then waits
// for its standard input to close. The probe takes the time from exec to that line and the
// resident memory (VmRSS) at that moment, then lets the program quit. With --tabs it first writes
// "tabs" to PROGRAM, which opens every tab's main screen and prints "tabs-done", and takes the
// resident memory again. It prints the medians and PROGRAM's ratios to FLOOR. With --guest, each
// round also starts GUEST (the app as a guest sees it), and PROGRAM's first frame and resident
// memory there are also given against GUEST's of the same run.
// With --accessibility-bus, on the display it is given (scripts/bench runs it under Xvfb), it
// starts two session buses of its own, with at-spi2-core's accessibility bus on the first, as
// every GNOME or KDE session has it even with no screen reader on, and starts PROGRAM on each in
// turn, drawn by Qt Quick's software renderer: the start on the second is the floor.
#include "probed_program.h"
#include "session_bus.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;

struct Sample {
    double firstFrameMs = 0;
    long rssKb = 0;
    long tabsRssKb = 0;
};

std::optional<long> residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:"))
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

std::optional<Sample> measure(const char* program, bool tabs,
                              std::initializer_list<korvel::bench::Setting> settings = {})
{
    const auto started = std::chrono::steady_clock::now();
    auto probed = korvel::bench::startProbed(program, settings);
    if (!probed)
        return std::nullopt;
    std::optional<Sample> sample;
    if (korvel::bench::awaitLine(*probed, "first-frame-ms ", kTimeoutMs)) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (const auto rss = residentKb(probed->pid))
            sample = Sample{ms, *rss, *rss};
    }
    if (sample && tabs) {
        const std::optional<long> rss =
            korvel::bench::send(*probed, "tabs\n") && korvel::bench::awaitLine(*probed, "tabs-done ", kTimeoutMs)
            ? residentKb(probed->pid)
            : std::nullopt;
        if (rss)
            sample->tabsRssKb = *rss;
        else
            sample.reset();
    }
    korvel::bench::finish(*probed, sample.has_value());
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// PROGRAM's first frame on a session bus with the accessibility bus on it and no screen reader,
// against on one without.
int measureAccessibilityBus(const char* program, int rounds)
{
    if (!std::getenv("DISPLAY")) {
        std::printf("startup with the accessibility bus: not measured, no display\n");
        return 0;
    }
    auto desktop = korvel::bench::startSessionBus();
    auto plain = korvel::bench::startSessionBus();
    bool ok = desktop && plain && korvel::bench::startAccessibilityBus(*desktop);
    if (!ok)
        std::fprintf(stderr, "startup probe: could not start the session and accessibility buses\n");
    std::vector<double> times[2];
    for (int round = 0; ok && round < rounds; ++round) {
        for (int which = 0; ok && which < 2; ++which) {
            const char* address = (which == 0 ? *desktop : *plain).address.c_str();
            const auto sample = measure(
                program, false,
                {{"QT_QPA_PLATFORM", "xcb"}, {"QT_QUICK_BACKEND", "software"}, {"DBUS_SESSION_BUS_ADDRESS", address}});
            ok = sample.has_value();
            if (ok)
                times[which].push_back(sample->firstFrameMs);
            else
                std::fprintf(stderr, "startup probe: %s showed no first frame on the display within %d s\n", program,
                             kTimeoutMs / 1000);
        }
    }
    for (auto* bus : {&desktop, &plain}) {
        if (*bus)
            korvel::bench::endSessionBus(**bus);
    }
    if (!ok)
        return 1;
    std::printf("startup with the accessibility bus and no screen reader: %.2f x without (first frame %.1f ms, "
                "without %.1f ms)\n",
                median(times[0]) / median(times[1]), median(times[0]), median(times[1]));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* usage = argv[0];
    if (argc > 2 && std::string(argv[1]) == "--accessibility-bus")
        return measureAccessibilityBus(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
    const bool tabs = argc > 1 && std::string(argv[1]) == "--tabs";
    if (tabs) {
        --argc;
        ++argv;
    }
    const char* guest = nullptr;
    if (argc > 2 && std::string(argv[1]) == "--guest") {
        guest = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s [--tabs] [--guest GUEST] PROGRAM FLOOR [ROUNDS]\n"
                     "       %s --accessibility-bus PROGRAM [ROUNDS]\n",
                     usage, usage);
        return 2;
    }
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const char* programs[3] = {argv[1], argv[2], guest};
    const int count = guest ? 3 : 2;
    std::vector<double> times[3];
    std::vector<double> memory[3];
    std::vector<double> tabsMemory;
    for (int round = 0; round < rounds; ++round) {
        for (int which = 0; which < count; ++which) {
            const auto sample = measure(programs[which], tabs && which == 0);
            if (!sample) {
                std::fprintf(stderr, "startup probe: %s showed no first frame within %d s\n", programs[which],
                             kTimeoutMs / 1000);
                return 1;
            }
            times[which].push_back(sample->firstFrameMs);
            memory[which].push_back(static_cast<double>(sample->rssKb));
            if (which == 0)
                tabsMemory.push_back(static_cast<double>(sample->tabsRssKb));
        }
    }
    const char* labels[3] = {"program", "floor", "guest"};
    for (int which = 0; which < count; ++which) {
        std::printf("startup %s (%s): first frame %.1f ms, resident %.1f MiB\n", labels[which], programs[which],
                    median(times[which]), median(memory[which]) / 1024);
    }
    std::printf("startup time: %.2f x floor\n", median(times[0]) / median(times[1]));
    std::printf("startup memory: %.2f x floor (+%.1f MiB)\n", median(memory[0]) / median(memory[1]),
                (median(memory[0]) - median(memory[1])) / 1024);
    if (tabs) {
        std::printf("startup memory after every tab: %.1f MiB, %.2f x floor (+%.1f MiB)\n", median(tabsMemory) / 1024,
                    median(tabsMemory) / median(memory[1]), (median(tabsMemory) - median(memory[1])) / 1024);
    }
    if (guest) {
        std::printf("startup time: %.2f x guest\n", median(times[0]) / median(times[2]));
        std::printf("startup memory: %+.1f MiB over guest\n", (median(memory[0]) - median(memory[2])) / 1024);
    }
    return 0;
}
