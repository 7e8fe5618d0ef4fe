#pragma once

// Starting a program the probes measure and talking to it over its standard input and output.
// Shared by the start-up and idle probes, so that both start their programs the same way.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

namespace korvel::bench {

// A program started headless with KORVEL_REPORT_FIRST_FRAME=1: it prints "first-frame-ms <n>" on
// its first frame, then reads requests from `input` until it closes.
struct ProbedProgram {
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffer;  // what it printed and no awaited line has taken yet
};

// A variable set in a probed program's environment over the probe's own.
struct Setting {
    const char* name;
    const char* value;
};

// Starts `program` headless unless `settings` choose another platform.
inline std::optional<ProbedProgram> startProbed(const char* program, std::initializer_list<Setting> settings = {})
{
    int input[2];
    int output[2];
    if (pipe(input) != 0)
        return std::nullopt;
    if (pipe(output) != 0) {
        close(input[0]);
        close(input[1]);
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        close(input[0]);
        close(input[1]);
        close(output[0]);
        close(output[1]);
        setenv("KORVEL_REPORT_FIRST_FRAME", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (const Setting& setting : settings)
            setenv(setting.name, setting.value, 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    if (pid < 0) {
        close(input[1]);
        close(output[0]);
        return std::nullopt;
    }
    return ProbedProgram{pid, input[1], output[0], {}};
}

// Reads the program's output until a line that starts with `word`; that line's rest, or nothing
// on end of output or after `timeoutMs`.
inline std::optional<std::string> awaitLine(ProbedProgram& probed, const std::string& word, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string& buffer = probed.buffer;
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
        pollfd entry{probed.output, POLLIN, 0};
        if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(probed.output, chunk, sizeof chunk);
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Writes `request` to the program's input; false when it did not all go.
inline bool send(ProbedProgram& probed, const std::string& request)
{
    return write(probed.input, request.data(), request.size()) == ssize_t(request.size());
}

// Closes the program's input, which lets it quit, or kills it when it did not answer as it
// should, and waits for it to end. Only a pid that startProbed forked is signalled: it stays this
// process's child until the wait below reaps it, so no other process can hold it meanwhile.
inline void finish(ProbedProgram& probed, bool answered)
{
    close(probed.input);
    if (!answered && probed.pid > 1)
        kill(probed.pid, SIGKILL);
    close(probed.output);
    int status = 0;
    waitpid(probed.pid, &status, 0);
}

}  // namespace korvel::bench
