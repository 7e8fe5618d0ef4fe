#include "features/auth/data/loopback_redirect.h"

#include "listening_sockets.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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

using testing::waitUntil;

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
    waitUntil([&] { return answer.contains("\r\n"); });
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

// A client on a raw non-blocking socket whose descriptor is opened at once, so that a test can
// open its clients before it lowers the descriptor limit.
class RawClient final {
public:
    RawClient() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~RawClient() { ::close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void connectTo(quint16 port) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    // The connection is made (the listener may not have taken it yet), or was made and is gone.
    [[nodiscard]] bool connected() const { return poll(POLLOUT) != 0; }
    [[nodiscard]] bool send(const QByteArray& data) const
    {
        return ::send(m_fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL) == data.size();
    }
    // What has come in so far.
    [[nodiscard]] QByteArray received()
    {
        char buffer[4096];
        for (ssize_t n = 0; (n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
            m_received.append(buffer, n);
        return m_received;
    }
    // For a client that never asked anything: the listener has closed the connection.
    [[nodiscard]] bool closed() const { return poll(POLLIN | POLLRDHUP) != 0; }

private:
    [[nodiscard]] short poll(short events) const
    {
        pollfd entry{m_fd, events, 0};
        return ::poll(&entry, 1, 0) == 1 ? entry.revents : short(0);
    }

    int m_fd;
    QByteArray m_received;
};

// While it lives, this process can open only `spare` further file descriptors (as when other
// connections have used up the rest).
class DescriptorLimit final {
public:
    explicit DescriptorLimit(int spare)
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        // The lowest free numbers, which the next opens would take: the limit leaves `spare` of them.
        std::vector<int> free(std::size_t(spare) + 1);
        for (int& descriptor : free)
            descriptor = ::dup(0);
        for (const int descriptor : free)
            ::close(descriptor);
        rlimit lowered = m_saved;
        lowered.rlim_cur = rlim_t(free.back());
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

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
    ASSERT_TRUE(waitUntil([&] { return slow->connected && redirect.connections() == 1; }));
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
    EXPECT_TRUE(waitUntil([&] { return slow->closed; })) << "closed at the limit";
    EXPECT_EQ(redirect.connections(), 0);
}

TEST_F(LoopbackRedirectTest, HangingConnectionsNeitherHoldUpTheCallbackNorKeepTheProcessBusy)
{
    const auto slow = idleClient();
    ASSERT_TRUE(waitUntil([&] { return redirect.connections() == 1; }));
    std::vector<std::unique_ptr<IdleClient>> idle;
    const auto count = [&](bool IdleClient::*flag) {
        return int(std::count_if(idle.begin(), idle.end(), [flag](const auto& client) { return (*client).*flag; }));
    };
    // In batches that fit the listen queue, so that no connect waits for a resent SYN.
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 20; ++i)
            idle.push_back(idleClient());
        ASSERT_TRUE(waitUntil([&] { return count(&IdleClient::connected) == int(idle.size()); })) << batch;
    }
    // Each new connection beyond the cap closes the oldest one.
    ASSERT_TRUE(waitUntil([&] { return count(&IdleClient::closed) == 400 - LoopbackRedirect::kMaxConnections; }))
        << count(&IdleClient::closed) << " closed";
    EXPECT_TRUE(slow->closed) << "the oldest went first";
    EXPECT_EQ(redirect.connections(), LoopbackRedirect::kMaxConnections);

    // Idle while the connections hang: nothing spins (a spinning loop would use all of it).
    const auto used = cpuTimeWhileWaiting(500ms);
    EXPECT_LT(used, 100ms) << used.count() << " ms of CPU in 500 ms";

    EXPECT_EQ(statusLineOf(redirect.port(), "GET /?state=s1&code=c HTTP/1.1\r\n\r\n"), "HTTP/1.1 200 OK");
    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered->queryItemValue(QStringLiteral("code")), QStringLiteral("c"));

    clock->advance(LoopbackRedirect::kRequestLimit);
    EXPECT_TRUE(waitUntil([&] { return redirect.connections() == 0 && count(&IdleClient::closed) == 400; }))
        << "every hanging connection is closed at its limit";
}

TEST_F(LoopbackRedirectTest, OutOfDescriptorsItPausesAndThenTakesTheWaitingConnections)
{
    const WaitingClient first(redirect.port());
    const WaitingClient second(redirect.port());
    ASSERT_TRUE(first.connected && second.connected);
    {
        const DescriptorLimit exhausted(0);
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
    EXPECT_TRUE(waitUntil([&] { return redirect.connections() == 2; }));
}

TEST_F(LoopbackRedirectTest, OutOfDescriptorsTheOldestIdleConnectionMakesRoomForTheCallback)
{
    // Fewer spare descriptors than kMaxConnections, and idle connections that hold every one of
    // them while more wait in the listener's queue.
    constexpr int kSpare = 10;
    constexpr int kIdle = 66;
    static_assert(kSpare < LoopbackRedirect::kMaxConnections);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back(std::make_unique<RawClient>());
    RawClient browser;
    int made = 0;
    const auto closedCount = [&] {
        return int(
            std::count_if(idle.begin(), idle.begin() + made, [](const auto& client) { return client->closed(); }));
    };
    {
        const DescriptorLimit limit(kSpare);
        // In batches that fit the listen queue: each one taken beyond the spare descriptors
        // closes the oldest.
        while (made < kIdle) {
            const int batchEnd = std::min(made + 6, kIdle);
            for (; made < batchEnd; ++made)
                idle[std::size_t(made)]->connectTo(redirect.port());
            ASSERT_TRUE(waitUntil([&] {
                return std::all_of(idle.begin(), idle.begin() + made, [](const auto& c) { return c->connected(); })
                    && redirect.connections() == std::min(made, kSpare) && closedCount() == std::max(made - kSpare, 0);
            })) << made
                << " made, " << redirect.connections() << " held, " << closedCount() << " closed";
        }

        // The browser comes back with no time passing on the clock: well within its own limit.
        browser.connectTo(redirect.port());
        ASSERT_TRUE(waitUntil([&] { return browser.connected(); }));
        ASSERT_TRUE(browser.send("GET /?state=s1&code=c HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_TRUE(waitUntil([&] { return answered.has_value() && browser.received().contains("\r\n\r\n"); }));
        EXPECT_TRUE(browser.received().startsWith("HTTP/1.1 200 OK\r\n")) << browser.received().constData();
        EXPECT_EQ(answered->queryItemValue(QStringLiteral("code")), QStringLiteral("c"));
        EXPECT_TRUE(waitUntil([&] { return closedCount() == kIdle - kSpare + 1; })) << closedCount();
        EXPECT_TRUE(idle.front()->closed()) << "the oldest went first";
        EXPECT_FALSE(idle.back()->closed()) << "the newest is still held";
    }
    clock->advance(LoopbackRedirect::kRequestLimit);
    EXPECT_TRUE(waitUntil([&] { return redirect.connections() == 0 && closedCount() == kIdle; }))
        << "every idle connection is closed at its limit";
}

}  // namespace
}  // namespace korvel
