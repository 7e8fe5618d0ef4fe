// korvel_idle_probe PROGRAM FLOOR
//
// What a window costs while nothing changes on it. Starts PROGRAM (the signed-in home) and FLOOR
// (the bare window) headless, one after the other, with KORVEL_REPORT_FIRST_FRAME=1; five seconds
// after each one's first frame it asks for "idle <tab> 5": the program shows that tab's main
// screen, lets it settle and says the frames its window swapped and the CPU time it spent over the
// next 5 seconds (idle_meter.h). PROGRAM is measured with the More tab shown, where nothing should
// draw, and then with the VPN home shown, whose graph draws every frame while it is on screen. It
// fails when the window with another tab shown draws a frame or spends more than 50 ms over the
// floor.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct Idle {
    int frames = 0;
    double cpuMs = 0;
};

// Reads the child's output until a line that starts with `word`; that line's rest, or nothing on
// end of output or time-out.
std::optional<std::string> awaitLine(int fd, std::string& buffer, const std::string& word)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    for (;;) {
        const auto at = buffer.find(word);
        const auto end = at == std::string::npos ? std::string::npos : buffer.find('\n', at);
        if (end != std::string::npos) {
            std::string rest = buffer.substr(at + word.size(), end - at - word.size());
            buffer.erase(0, end + 1);
            return rest;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd entry{fd, POLLIN, 0};
        if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Starts `program`, and after its first frame measures it idle on each of `tabs` in turn.
std::optional<std::vector<Idle>> measure(const char* program, const std::vector<int>& tabs)
{
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        setenv("KORVEL_REPORT_FIRST_FRAME", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    std::vector<Idle> measured;
    std::string buffer;
    bool ok = awaitLine(output[0], buffer, "first-frame-ms ").has_value();
    // The start still draws now and then for a few seconds after its first frame (the answers it
    // asked for arrive), which is not what is measured here.
    if (ok)
        std::this_thread::sleep_for(kStartSettles);
    for (const int tab : tabs) {
        if (!ok)
            break;
        const std::string request = "idle " + std::to_string(tab) + " " + std::to_string(kSeconds) + "\n";
        ok = write(input[1], request.data(), request.size()) == ssize_t(request.size());
        const auto line = ok ? awaitLine(output[0], buffer, "idle-frames ") : std::nullopt;
        Idle idle;
        ok = line && std::sscanf(line->c_str(), "%d cpu-ms %lf", &idle.frames, &idle.cpuMs) == 2;
        measured.push_back(idle);
    }
    close(input[1]);  // lets the program quit
    if (!ok)
        kill(pid, SIGKILL);
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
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
    const auto program = measure(argv[1], {kMoreTab, kVpnTab});
    const auto floor = measure(argv[2], {kVpnTab});
    if (!program || !floor) {
        std::fprintf(stderr, "idle probe: %s did not answer within %d s\n", program ? argv[2] : argv[1],
                     kTimeoutMs / 1000);
        return 1;
    }
    const Idle& hidden = (*program)[0];
    const Idle& home = (*program)[1];
    const Idle& bare = (*floor)[0];
    std::printf("idle window: %d frames, %.0f ms CPU in %d s, bare window %.0f ms\n", hidden.frames, hidden.cpuMs,
                kSeconds, bare.cpuMs);
    std::printf("vpn home shown: %.1f frames, %.1f ms CPU a second, bare window %.1f ms a second\n",
                double(home.frames) / kSeconds, home.cpuMs / kSeconds, bare.cpuMs / kSeconds);
    if (hidden.frames > 0 || hidden.cpuMs > bare.cpuMs + kAllowanceMs) {
        std::fprintf(stderr,
                     "idle probe: the window with another tab shown should draw nothing and spend at most "
                     "%.0f ms over the bare window's\n",
                     kAllowanceMs);
        return 1;
    }
    return 0;
}
