// Stand-in for the system ping utility, for tests only. It reads the time-to-live after "-t" and
// the target (the last argument), then answers as KORVEL_PING_STAND_IN says:
//   "reply,<ms>"              an echo reply from the target
//   "reply-from,<addr>,<ms>"  an echo reply from another address
//   "route,<n>"               time exceeded from 10.9.0.<ttl> below ttl n, from n on a reply
//                             from the target
//   "bsd-timeout"             BSD's request time-out line, then the summary
//   "unknown"                 the unknown-host error
//   "silent"                  nothing, until it is ended
// When KORVEL_PING_STAND_IN_RECORD names a file, the arguments and then "LC_ALL=<value>" are
// appended to it, each ended by a line break, followed by an empty line.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    return parts;
}

void reply(const std::string& from, int ttl, const std::string& ms)
{
    std::cout << "PING stand-in 56(84) bytes of data.\n"
              << "64 bytes from " << from << ": icmp_seq=1 ttl=" << ttl << " time=" << ms << " ms\n\n"
              << "--- ping statistics ---\n"
              << "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
              << std::flush;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const char* record = std::getenv("KORVEL_PING_STAND_IN_RECORD")) {
        std::ofstream out(record, std::ios::app);
        for (const std::string& arg : args)
            out << arg << '\n';
        const char* locale = std::getenv("LC_ALL");
        out << "LC_ALL=" << (locale ? locale : "") << "\n\n";
    }
    int ttl = 64;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-t")
            ttl = std::atoi(args[i + 1].c_str());
    }
    const std::string target = args.empty() ? std::string() : args.back();
    const char* modeText = std::getenv("KORVEL_PING_STAND_IN");
    const std::vector<std::string> mode = split(modeText ? modeText : "silent");

    if (mode[0] == "reply" && mode.size() == 2) {
        reply(target, 64, mode[1]);
        return 0;
    }
    if (mode[0] == "reply-from" && mode.size() == 3) {
        reply(mode[1], 64, mode[2]);
        return 0;
    }
    if (mode[0] == "route" && mode.size() == 2) {
        if (ttl >= std::atoi(mode[1].c_str())) {
            reply(target, 60, "1.234");
            return 0;
        }
        std::cout << "From 10.9.0." << ttl << " icmp_seq=1 Time to live exceeded\n\n"
                  << "1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms\n"
                  << std::flush;
        return 1;
    }
    if (mode[0] == "bsd-timeout") {
        std::cout << "Request timeout for icmp_seq 0\n\n1 packets transmitted, 0 packets received, 100.0% packet loss\n"
                  << std::flush;
        return 2;
    }
    if (mode[0] == "unknown") {
        std::cerr << "ping: " << target << ": Name or service not known\n";
        return 2;
    }
    std::this_thread::sleep_for(std::chrono::minutes(5));
    return 1;
}
