// The signed-in start-up benchmark's back end: a loopback server that answers every request with
// 404, as a back end that has nothing for the account does. It prints "port <n>" and serves until
// its input closes.
#include "kit/loopback_server.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    korvel::testing::LoopbackServer server;
    std::printf("port %d\n", server.port());
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
    return 0;
}
