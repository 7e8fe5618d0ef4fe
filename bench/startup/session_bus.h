#pragma once

// A private session bus that a probe starts for the programs it measures, and ends with them:
// a desktop's, with or without at-spi2-core's accessibility bus on it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace korvel::bench {

struct SessionBus {
    pid_t pid = -1;
    std::string address;
};

// Starts `dbus-daemon --session` and reads the address it listens on.
inline std::optional<SessionBus> startSessionBus()
{
    int output[2];
    if (pipe(output) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        // Its notes (each service it starts) would come between the probe's lines.
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDERR_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    if (pid < 0) {
        close(output[0]);
        return std::nullopt;
    }
    std::string address;
    char c = 0;
    while (read(output[0], &c, 1) == 1 && c != '\n')
        address += c;
    close(output[0]);
    if (address.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    return SessionBus{pid, address};
}

// Starts the accessibility bus on `bus` as a desktop session does before any program: asking
// for its address has the session bus start it. True once it answered.
inline bool startAccessibilityBus(const SessionBus& bus)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
        const int nothing = open("/dev/null", O_WRONLY);
        dup2(nothing, STDOUT_FILENO);
        execlp("dbus-send", "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
               "org.a11y.Bus.GetAddress", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the bus daemon this probe started, its own child until the wait below reaps it; the
// accessibility bus ends with its session bus.
inline void endSessionBus(SessionBus& bus)
{
    if (bus.pid <= 1)
        return;
    kill(bus.pid, SIGTERM);
    waitpid(bus.pid, nullptr, 0);
    bus.pid = -1;
}

}  // namespace korvel::bench
