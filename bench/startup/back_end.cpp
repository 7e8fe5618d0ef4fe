// The signed-in start-up benchmark's back end: a loopback server that answers every request with
// 404, as a back end that has nothing for the account does. It prints "port <n>" and serves until
// its input closes. It is the HTTP library alone, without Qt, so that it is listening within a few
// milliseconds of its start and the home never waits for it.
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

int main()
{
    httplib::Server server;
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::printf("port %d\n", port);
    std::fflush(stdout);
    std::atomic<bool> served = false;
    std::thread serving([&] {
        server.listen_after_bind();
        served = true;
    });
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
    // A stop before the server runs is lost, so it is asked again until serving has ended.
    while (!served) {
        server.stop();
        std::this_thread::yield();
    }
    serving.join();
    return 0;
}
