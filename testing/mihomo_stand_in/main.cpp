// Stand-in for the proxy core, for tests only.
//
// Command line: -v prints the version line, which begins as the real core's does ("Mihomo Meta "),
// and exits. The version check runs it with nothing of the test's environment, so a copy answers
// otherwise through a file named as the copy with ".v" appended, holding comma-separated switches:
//   banner=<line>         print this line in place of the version line
//   exit=<code>           exit with this code
//   silent                print nothing and wait until killed
// Otherwise -d <work folder> -f <configuration> -ext-ctl 127.0.0.1:<port>. It reads "secret"
// from the configuration and answers GET / and GET /connections with 200 only to
// "authorization: Bearer <secret>" (401 otherwise). It leaves in the work folder:
//   stand-in.pid          its process id
//   stand-in.args         its arguments, each ended by a NUL byte
//   stand-in-<pid>.term   on SIGTERM: the secret the configuration held at that moment
// KORVEL_MIHOMO_STAND_IN holds comma-separated switches:
//   exit-at-start=<code>  exit before listening
//   unauthorized          answer 401 even to the right secret
//   not-ready=<n>         answer 503 to the first n authorised requests
//   ignore-sigterm        stay alive on SIGTERM (SIGKILL still works)
//   slow-exit=<ms>        on SIGTERM, keep serving (and holding the control port) for ms
//                         milliseconds before exiting, as a core tearing down its tunnel does
//   traffic-step=<u>:<d>  /connections totals grow by u and d bytes per request (default 1024:4096)
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::map<std::string, std::string> switches(const std::string& raw)
{
    std::map<std::string, std::string> result;
    std::stringstream stream(raw);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (item.empty())
            continue;
        const auto eq = item.find('=');
        result[item.substr(0, eq)] = eq == std::string::npos ? "" : item.substr(eq + 1);
    }
    return result;
}

std::string readSecret(const std::string& configPath)
{
    std::ifstream in(configPath);
    const auto config = nlohmann::json::parse(in, nullptr, false);
    if (config.is_object() && config.contains("secret") && config["secret"].is_string())
        return config["secret"].get<std::string>();
    return {};
}

// Written whole: a temporary file, then a rename, so a test that reads it meanwhile finds either
// nothing or all of it, never an empty or half-written pid.
void writeFile(const std::string& path, const std::string& content)
{
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << content;
    }
    std::rename(partial.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "-v") {
        std::string self(4096, '\0');
        const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
        self.resize(length > 0 ? std::size_t(length) : 0);
        std::ifstream answerFile(self + ".v");
        std::string raw;
        std::getline(answerFile, raw);
        const auto answer = switches(raw);
        if (answer.count("silent")) {
            for (;;)
                ::pause();
        }
        std::cout << (answer.count("banner") ? answer.at("banner")
                                             : "Mihomo Meta v0.0.0-stand-in linux with the test build")
                  << "\n";
        return answer.count("exit") ? std::stoi(answer.at("exit")) : 0;
    }
    std::string workFolder;
    std::string configPath;
    std::string control;
    std::string recorded;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        recorded += arg;
        recorded.push_back('\0');
        if (i + 1 < argc && arg == "-d")
            workFolder = argv[i + 1];
        else if (i + 1 < argc && arg == "-f")
            configPath = argv[i + 1];
        else if (i + 1 < argc && arg == "-ext-ctl")
            control = argv[i + 1];
    }
    const auto colon = control.rfind(':');
    if (workFolder.empty() || configPath.empty() || colon == std::string::npos) {
        std::cerr << "usage: mihomo_stand_in -d DIR -f CONFIG -ext-ctl HOST:PORT\n";
        return 2;
    }
    const std::string host = control.substr(0, colon);
    const int port = std::stoi(control.substr(colon + 1));
    const char* raw = std::getenv("KORVEL_MIHOMO_STAND_IN");
    const auto options = switches(raw ? raw : "");
    const std::string pid = std::to_string(::getpid());

    // SIGTERM is taken by one thread with sigwait, so the server threads never see it. It is
    // blocked before the pid file names this process: a test signals as soon as it reads the file,
    // and a SIGTERM that came earlier would end the stand-in by its default action, leaving no
    // ".term" file.
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &terminate, nullptr);
    writeFile(workFolder + "/stand-in.args", recorded);
    writeFile(workFolder + "/stand-in.pid", pid);

    if (options.count("exit-at-start"))
        return std::stoi(options.at("exit-at-start"));

    const bool ignoreTerm = options.count("ignore-sigterm") > 0;
    const int exitDelayMs = options.count("slow-exit") ? std::stoi(options.at("slow-exit")) : 0;
    std::thread([terminate, ignoreTerm, exitDelayMs, workFolder, configPath, pid] {
        for (;;) {
            int signal = 0;
            sigwait(&terminate, &signal);
            if (ignoreTerm)
                continue;
            writeFile(workFolder + "/stand-in-" + pid + ".term", readSecret(configPath));
            std::this_thread::sleep_for(std::chrono::milliseconds(exitDelayMs));
            std::_Exit(0);
        }
    }).detach();

    const std::string secret = readSecret(configPath);
    const bool unauthorized = options.count("unauthorized") > 0;
    std::atomic<int> notReady = options.count("not-ready") ? std::stoi(options.at("not-ready")) : 0;
    long long upStep = 1024;
    long long downStep = 4096;
    if (options.count("traffic-step")) {
        const std::string step = options.at("traffic-step");
        upStep = std::stoll(step.substr(0, step.find(':')));
        downStep = std::stoll(step.substr(step.find(':') + 1));
    }
    std::mutex trafficMutex;
    long long uploadTotal = 0;
    long long downloadTotal = 0;

    httplib::Server server;
    auto authorised = [&](const httplib::Request& request, httplib::Response& response) {
        if (unauthorized || secret.empty() || request.get_header_value("authorization") != "Bearer " + secret) {
            response.status = 401;
            response.set_content(R"({"message":"Unauthorized"})", "application/json");
            return false;
        }
        if (notReady.fetch_sub(1) > 0) {
            response.status = 503;
            response.set_content(R"({"message":"starting"})", "application/json");
            return false;
        }
        return true;
    };
    server.Get("/", [&](const httplib::Request& request, httplib::Response& response) {
        if (authorised(request, response))
            response.set_content(R"({"hello":"mihomo stand-in"})", "application/json");
    });
    server.Get("/connections", [&](const httplib::Request& request, httplib::Response& response) {
        if (!authorised(request, response))
            return;
        std::lock_guard lock(trafficMutex);
        uploadTotal += upStep;
        downloadTotal += downStep;
        const nlohmann::ordered_json body{
            {"downloadTotal", downloadTotal}, {"uploadTotal", uploadTotal}, {"connections", nlohmann::json::array()}};
        response.set_content(body.dump(), "application/json");
    });
    // Like the real core, it never shares a port with another listener (the library's default
    // would let two stand-ins take the same one).
    server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (!server.listen(host.c_str(), port)) {
        std::cerr << "mihomo_stand_in: cannot listen on " << control << "\n";
        return 3;
    }
    return 0;
}
