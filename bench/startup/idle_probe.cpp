// korvel_idle_probe PROGRAM FLOOR
//
// What a window costs while nothing changes on it. Starts PROGRAM (the signed-in home) and FLOOR
// (the bare window) headless, one after the other, with KORVEL_REPORT_FIRST_FRAME=1; five seconds
// after each one's first frame it asks for "idle <tab> 5": the program shows that tab's main
// screen, lets it settle and says the frames its window swapped and the CPU time it spent over the
// next 5 seconds (idle_meter.h). PROGRAM is measured with the More tab shown, where nothing should
// draw; then with the VPN home shown not connected, whose graph moves only its slow "NO SIGNAL"
// pulse; then with the VPN home's graph drawn as connected ("idle 0 5 connected"), which moves on
// every frame. It fails when the window with another tab shown draws a frame or spends more than
// 50 ms over the floor.
// Given a display and a session bus (scripts/bench runs it under Xvfb and a private one, with
// at-spi2-core's accessibility bus started), it then starts PROGRAM twice more on that display,
// showing the VPN home not connected: once as on a desktop where no screen reader runs, and once
// with Qt's accessibility bridge on the accessibility bus, as a screen reader has it. It fails when the second costs
// more than 1.5 times the CPU time of the first.
#include "probed_program.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kTimeoutMs = 60000;
constexpr int kSeconds = 5;
constexpr int kMoreTab = 3;
constexpr int kVpnTab = 0;
constexpr double kAllowanceMs = 50;
constexpr auto kStartSettles = std::chrono::seconds(5);
constexpr double kScreenReaderLimit = 1.5;

struct Idle {
    int frames = 0;
    double cpuMs = 0;
};

// What the program shows while it is measured: a tab's main screen, with the VPN home's graph
// drawn as a connected tunnel's when `connected`.
struct Shown {
    int tab;
    bool connected = false;
};

// Starts `program`, and after its first frame measures it idle showing each of `shown` in turn.
std::optional<std::vector<Idle>> measure(const char* program, const std::vector<Shown>& shown,
                                         std::initializer_list<korvel::bench::Setting> settings = {})
{
    auto probed = korvel::bench::startProbed(program, settings);
    if (!probed)
        return std::nullopt;
    std::vector<Idle> measured;
    bool ok = korvel::bench::awaitLine(*probed, "first-frame-ms ", kTimeoutMs).has_value();
    // The start still draws now and then for a few seconds after its first frame (the answers it
    // asked for arrive), which is not what is measured here.
    if (ok)
        std::this_thread::sleep_for(kStartSettles);
    for (const Shown& each : shown) {
        if (!ok)
            break;
        ok = korvel::bench::send(*probed,
                                 "idle " + std::to_string(each.tab) + " " + std::to_string(kSeconds)
                                     + (each.connected ? " connected" : "") + "\n");
        const auto line = ok ? korvel::bench::awaitLine(*probed, "idle-frames ", kTimeoutMs) : std::nullopt;
        Idle idle;
        ok = line && std::sscanf(line->c_str(), "%d cpu-ms %lf", &idle.frames, &idle.cpuMs) == 2;
        measured.push_back(idle);
    }
    korvel::bench::finish(*probed, ok);
    if (!ok)
        return std::nullopt;
    return measured;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM FLOOR\n", argv[0]);
        return 2;
    }
    const auto program = measure(argv[1], {{kMoreTab}, {kVpnTab}, {kVpnTab, true}});
    const auto floor = measure(argv[2], {{kVpnTab}});
    if (!program || !floor) {
        std::fprintf(stderr, "idle probe: %s did not answer within %d s\n", program ? argv[2] : argv[1],
                     kTimeoutMs / 1000);
        return 1;
    }
    const Idle& hidden = (*program)[0];
    const Idle& bare = (*floor)[0];
    std::printf("idle window: %d frames, %.0f ms CPU in %d s, bare window %.0f ms\n", hidden.frames, hidden.cpuMs,
                kSeconds, bare.cpuMs);
    const char* homes[] = {"vpn home not connected", "vpn home connected"};
    for (int i = 0; i < 2; ++i) {
        const Idle& home = (*program)[1 + i];
        std::printf("%s: %.1f frames, %.1f ms CPU a second, bare window %.1f ms a second\n", homes[i],
                    double(home.frames) / kSeconds, home.cpuMs / kSeconds, bare.cpuMs / kSeconds);
    }
    if (hidden.frames > 0 || hidden.cpuMs > bare.cpuMs + kAllowanceMs) {
        std::fprintf(stderr,
                     "idle probe: the window with another tab shown should draw nothing and spend at most "
                     "%.0f ms over the bare window's\n",
                     kAllowanceMs);
        return 1;
    }
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::printf("vpn home with a screen reader: not measured, no display and session bus\n");
        return 0;
    }
    // Drawn by Qt Quick's software renderer, as headless: Xvfb's OpenGL is emulated on the CPU,
    // whose cost for every frame would hide what the screen reader's side adds.
    const auto plain = measure(argv[1], {{kVpnTab}}, {{"QT_QPA_PLATFORM", "xcb"}, {"QT_QUICK_BACKEND", "software"}});
    const auto read = measure(
        argv[1], {{kVpnTab}},
        {{"QT_QPA_PLATFORM", "xcb"}, {"QT_QUICK_BACKEND", "software"}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    if (!plain || !read) {
        std::fprintf(stderr, "idle probe: %s did not answer on the display within %d s\n", argv[1], kTimeoutMs / 1000);
        return 1;
    }
    const double ratio = (*read)[0].cpuMs / (*plain)[0].cpuMs;
    std::printf("vpn home with a screen reader: %.2f x without (at most %.1f x), %.1f frames, %.1f ms CPU a second, "
                "without %.1f frames, %.1f ms CPU a second\n",
                ratio, kScreenReaderLimit, double((*read)[0].frames) / kSeconds, (*read)[0].cpuMs / kSeconds,
                double((*plain)[0].frames) / kSeconds, (*plain)[0].cpuMs / kSeconds);
    if (ratio > kScreenReaderLimit) {
        std::fprintf(stderr, "idle probe: with a screen reader the VPN home should cost at most %.1f times as much\n",
                     kScreenReaderLimit);
        return 1;
    }
    return 0;
}
