#include "features/auth/data/loopback_redirect.h"

#include "listening_sockets.h"

#include "kit/fake_clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `condition` holds, for at most five seconds of real time (sockets
// answer in real time; the listener's own limits run on the fake clock).
bool eventually(const std::function<bool()>& condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The CPU time (user and system) this process spends while its event loop runs for `wait` of
// real time with nothing to do but what the sockets bring.
std::chrono::milliseconds cpuTimeWhileWaiting(std::chrono::milliseconds wait)
{
    const auto used = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    };
    const auto before = used();
    QEventLoop loop;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    return std::chrono::duration_cast<std::chrono::milliseconds>(used() - before);
}

// A raw HTTP exchange with the loopback redirect, which answers on this thread's event loop: the
// status line of its answer.
QByteArray statusLineOf(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    eventually([&] { return answer.contains("\r\n"); });
    return answer.left(answer.indexOf("\r\n"));
}

// A connection made with a blocking connect(): it waits in the listener's queue before the event
// loop runs again.
class WaitingClient final {
public:
    explicit WaitingClient(quint16 port) : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~WaitingClient() { ::close(m_fd); }
    WaitingClient(const WaitingClient&) = delete;
    WaitingClient& operator=(const WaitingClient&) = delete;

    bool connected = false;

private:
    int m_fd;
};

// While it lives, this process can open no further file descriptor (as once 2,000 connections
// have used them up).
class NoFreeDescriptors final {
public:
    NoFreeDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // The lowest free number: every one below it is in use.
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(lowestFree);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit m_saved{};
};

class LoopbackRedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(redirect.listen());
        QObject::connect(&redirect, &LoopbackRedirect::answered, [this](const QUrlQuery& query) { answered = query; });
    }

    // A client that connects and then says nothing; `closed` turns true when the listener drops it.
    struct IdleClient {
        QTcpSocket socket;
        bool connected = false;
        bool closed = false;
    };
    std::unique_ptr<IdleClient> idleClient()
    {
        auto client = std::make_unique<IdleClient>();
        IdleClient* raw = client.get();
        QObject::connect(&raw->socket, &QTcpSocket::connected, [raw] { raw->connected = true; });
        QObject::connect(&raw->socket, &QTcpSocket::disconnected, [raw] { raw->closed = true; });
        QObject::connect(&raw->socket, &QTcpSocket::errorOccurred, [raw] { raw->closed = true; });
        raw->socket.connectToHost(QHostAddress(QHostAddress::LocalHost), redirect.port());
        return client;
    }

    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    LoopbackRedirect redirect{"s1", QStringLiteral("done"), *clock};
    std::optional<QUrlQuery> answered;
};

TEST_F(LoopbackRedirectTest, ListensOnTheLoopbackAddressOnly)
{
    EXPECT_EQ(redirect.address(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_NE(redirect.port(), 0);
    EXPECT_EQ(redirect.callbackUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(redirect.port()));
    EXPECT_EQ(testing::listeningAddresses(redirect.port()), QStringList{QStringLiteral("0100007F")});
}

TEST_F(LoopbackRedirectTest, AnswersEveryRequestButTakesOnlyTheCallbackWithItsState)
{
    const struct {
        const char* name;
        QByteArray request;
        QByteArray status;
        bool answer;
    } cases[] = {
        {"the browser's icon", "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found", false},
        {"another sign-in's answer", "GET /?state=s2&code=c HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", false},
        {"no state", "GET /?code=c HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", false},
        {"another path", "GET /other?state=s1&code=c HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", false},
        {"another method", "POST /?state=s1&code=c HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 404 Not Found",
         false},
        {"not HTTP", "hello\r\n\r\n", "HTTP/1.1 400 Bad Request", false},
        {"an endless head", "GET /?state=s1 HTTP/1.1\r\nX: " + QByteArray(LoopbackRedirect::kMaxHead, 'x'),
         "HTTP/1.1 431 Request Header Fields Too Large", false},
        {"the callback", "GET /?state=s1&code=c%2F1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 200 OK", true},
    };
    for (const auto& c : cases) {
        answered.reset();
        EXPECT_EQ(statusLineOf(redirect.port(), c.request), c.status) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(answered.has_value(), c.answer) << c.name;
        if (answered) {
            EXPECT_EQ(answered->queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("c/1"));
        }
    }
}

TEST_F(LoopbackRedirectTest, AClientTricklingItsRequestIsCutOffAtTheRequestLimit)
{
    const auto slow = idleClient();
    ASSERT_TRUE(eventually([&] { return slow->connected && redirect.connections() == 1; }));
    // A byte every 0.6 seconds, never the end of the head.
    auto sent = 0ms;
    for (; sent + 600ms < LoopbackRedirect::kRequestLimit; sent += 600ms) {
        slow->socket.write("G");
        slow->socket.flush();
        clock->advance(600ms);
        ASSERT_FALSE(slow->closed) << "still open after " << sent.count() << " ms";
    }
    slow->socket.write("E");
    clock->advance(LoopbackRedirect::kRequestLimit - sent);
    EXPECT_TRUE(eventually([&] { return slow->closed; })) << "closed at the limit";
    EXPECT_EQ(redirect.connections(), 0);
}

TEST_F(LoopbackRedirectTest, HangingConnectionsNeitherHoldUpTheCallbackNorKeepTheProcessBusy)
{
    const auto slow = idleClient();
    ASSERT_TRUE(eventually([&] { return redirect.connections() == 1; }));
    std::vector<std::unique_ptr<IdleClient>> idle;
    const auto count = [&](bool IdleClient::*flag) {
        return int(std::count_if(idle.begin(), idle.end(), [flag](const auto& client) { return (*client).*flag; }));
    };
    // In batches that fit the listen queue, so that no connect waits for a resent SYN.
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 20; ++i)
            idle.push_back(idleClient());
        ASSERT_TRUE(eventually([&] { return count(&IdleClient::connected) == int(idle.size()); })) << batch;
    }
    // Each new connection beyond the cap closes the oldest one.
    ASSERT_TRUE(eventually([&] { return count(&IdleClient::closed) == 400 - LoopbackRedirect::kMaxConnections; }))
        << count(&IdleClient::closed) << " closed";
    EXPECT_TRUE(slow->closed) << "the oldest went first";
    EXPECT_EQ(redirect.connections(), LoopbackRedirect::kMaxConnections);

    // Idle while the connections hang: nothing spins (a spinning loop would use all of it).
    const auto used = cpuTimeWhileWaiting(500ms);
    EXPECT_LT(used, 100ms) << used.count() << " ms of CPU in 500 ms";

    EXPECT_EQ(statusLineOf(redirect.port(), "GET /?state=s1&code=c HTTP/1.1\r\n\r\n"), "HTTP/1.1 200 OK");
    ASSERT_TRUE(eventually([&] { return answered.has_value(); }));
    EXPECT_EQ(answered->queryItemValue(QStringLiteral("code")), QStringLiteral("c"));

    clock->advance(LoopbackRedirect::kRequestLimit);
    EXPECT_TRUE(eventually([&] { return redirect.connections() == 0 && count(&IdleClient::closed) == 400; }))
        << "every hanging connection is closed at its limit";
}

TEST_F(LoopbackRedirectTest, OutOfDescriptorsItPausesAndThenTakesTheWaitingConnections)
{
    const WaitingClient first(redirect.port());
    const WaitingClient second(redirect.port());
    ASSERT_TRUE(first.connected && second.connected);
    {
        const NoFreeDescriptors exhausted;
        // The first accept fails; the listener waits on the clock, not in a loop.
        const auto used = cpuTimeWhileWaiting(300ms);
        EXPECT_LT(used, 100ms) << used.count() << " ms of CPU in 300 ms";
        EXPECT_EQ(redirect.connections(), 0);
        // The next try fails too, and doubles the pause.
        clock->advance(LoopbackRedirect::kAcceptPause);
        EXPECT_LT(cpuTimeWhileWaiting(200ms), 100ms);
        EXPECT_EQ(redirect.connections(), 0);
    }
    EXPECT_LT(cpuTimeWhileWaiting(100ms), 100ms);
    EXPECT_EQ(redirect.connections(), 0) << "no try before the pause has passed";
    clock->advance(LoopbackRedirect::kAcceptPause);
    EXPECT_LT(cpuTimeWhileWaiting(100ms), 100ms);
    EXPECT_EQ(redirect.connections(), 0) << "the second pause is twice the first";
    clock->advance(LoopbackRedirect::kAcceptPause);
    EXPECT_TRUE(eventually([&] { return redirect.connections() == 2; }));
}

}  // namespace
}  // namespace korvel
