/*
 * Runs the retrying transport over a real network client against loopback servers, with a fake
 * clock for time-outs and an in-memory store for the last good origin. A call starts at the
 * resolver's current candidate; a connection failure or time-out moves the resolver to the next
 * one and writes its origin, while a received status, even 503, ends the call and records the
 * origin. The position lives in the resolver, so transports sharing it, and later resolvers
 * reading the same store, start where it was left.
 */
#include "api_host_resolver.h"
#include "devices_client.h"
#include "network_http_client.h"
#include "retrying_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <map>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using testing::DroppingServer;
using testing::LoopbackServer;
using testing::ScriptedReply;
using testing::wait;

// Keeps the latest value per key and, separately, a log of the written values in order. The log
// shows repeated writes of the same origin, which the map would hide; a test that seeds the map
// directly leaves the log empty.
class MemoryHostStore final : public HostStore {
public:
    std::optional<QString> readString(const QString& key) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }
    void writeString(const QString& key, const QString& value) override
    {
        values[key] = value;
        writes.append(value);
    }

    std::map<QString, QString> values;
    QStringList writes;
};

// A loopback port that nothing listens on.
QUrl closedPortUrl()
{
    // Listening on port 0 makes the system pick a free port. The number has to be read before
    // close(), because a server that is not listening reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
}

QString originOf(const QUrl& url)
{
    return ApiHostResolver::originOf(url);
}

HttpRequest getRequest(const QUrl& url)
{
    return HttpRequest{"GET", url, {{"Accept", "application/json"}}, {}};
}

// Drops the result of a task so that a test can hold the call and ask whether it has finished
// without reading a value. The task is taken by value and so lives in this coroutine's frame for
// as long as the wait lasts.
template<typename T>
QCoro::Task<> ended(QCoro::Task<T> call)
{
    co_await std::move(call);
}

class TransportTest : public ::testing::Test {
protected:
    // The resolver is passed by reference, so several transports can work on the same one and see
    // each other's moves. Time-outs run on the fixture's clock and pass when a test advances it.
    std::unique_ptr<RetryingHttpClient> transportOver(ApiHostResolver& over, Duration attemptTimeout = 8s)
    {
        return std::make_unique<RetryingHttpClient>(over, std::make_unique<NetworkHttpClient>(), attemptTimeout, clock);
    }

    testing::FakeClock clock;
    MemoryHostStore store;
    LoopbackServer server;
};

TEST_F(TransportTest, OneCandidateTransportFailureMakesOneAttemptAndWritesNothing)
{
    ApiHostResolver resolver({closedPortUrl()}, store);
    auto transport = transportOver(resolver);
    // Resolving the absolute path /api/x replaces the candidate's own path and keeps its host and
    // port. With no second candidate to move to, the failure reaches the caller and the store
    // stays untouched.
    EXPECT_THROW(wait(transport->send(getRequest(resolver.current().resolved(QUrl("/api/x"))))), NetworkError);
    EXPECT_EQ(resolver.currentIndex(), 0);
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(TransportTest, AnyStatusIsAnAnswerAndMarksTheCandidateGood)
{
    server.on("GET", "/api/x", ScriptedReply::json(503, "{}"));
    ApiHostResolver resolver({server.url("/api")}, store);
    auto transport = transportOver(resolver);
    const auto response = wait(transport->request("GET", server.url("/api/x"), {}));
    EXPECT_EQ(response.status, 503);
    // The write holds the origin without the /api path, since a status that came back, good or
    // bad, proves that the host answers.
    EXPECT_EQ(store.writes, QStringList{originOf(server.url())});
}

TEST_F(TransportTest, FailsOverToTheSecondCandidateAndStartsThereNextTime)
{
    server.on("GET", "/api/x", ScriptedReply::json(200, R"({"ok":true})"));
    DroppingServer first;
    ApiHostResolver resolver({first.url("/api"), server.url("/api")}, store);
    QList<QUrl> announced;
    QObject::connect(&resolver, &ApiHostResolver::changed, [&](const QUrl& url) { announced.append(url); });
    auto transport = transportOver(resolver);

    // The caller aims at the first candidate; the transport rewrites each attempt.
    const auto response = wait(transport->request("GET", first.url("/api/x?q=1"), {{"X-Probe", "1"}}));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // A lower bound is enough, because the network stack may reconnect by itself within one
    // attempt.
    EXPECT_GE(first.connections(), 1);
    EXPECT_EQ(resolver.currentIndex(), 1);
    // The same origin is written twice: once when the resolver moves to the second candidate and
    // once when that candidate answers.
    EXPECT_EQ(store.writes, (QStringList{originOf(server.url()), originOf(server.url())}));
    // Pending events are run first so that an announcement delivered through the event loop has
    // arrived before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, QList<QUrl>{server.url("/api")});

    const auto seen = server.received().at(0);
    EXPECT_EQ(seen.path, "/api/x");
    EXPECT_EQ(seen.query, "q=1");
    EXPECT_EQ(seen.header("X-Probe"), "1");

    // A fresh resolver over the same store stands for the next start of the program: it finds the
    // second candidate's origin there and begins at index 1.
    ApiHostResolver nextRun({first.url("/api"), server.url("/api")}, store);
    EXPECT_EQ(nextRun.currentIndex(), 1);
}

TEST_F(TransportTest, BothCandidatesUnreachableMovesOnceAndRaisesTheLastFailure)
{
    DroppingServer second;
    ApiHostResolver resolver({closedPortUrl(), second.url("/api")}, store);
    auto transport = transportOver(resolver);
    EXPECT_THROW(wait(transport->send(getRequest(resolver.current()))), NetworkError);
    EXPECT_GE(second.connections(), 1);
    EXPECT_EQ(resolver.currentIndex(), 1);
    // The single write comes from the move to the second candidate. That one drops the connection
    // too, so no answer adds another write, and the index stays at the last candidate.
    EXPECT_EQ(store.writes, QStringList{originOf(second.url())});
}

TEST_F(TransportTest, HeadThatNeverComesTimesOutInVirtualTime)
{
    ScriptedReply held = ScriptedReply::json(200, "{}");
    held.holdHead = true;
    server.on("GET", "/api/slow", held);
    ApiHostResolver resolver({server.url("/api")}, store);
    auto transport = transportOver(resolver);

    auto call = transport->send(getRequest(server.url("/api/slow")));
    // The request must have reached the server before the clock moves, so that the time-out
    // strikes while the head is awaited.
    ASSERT_TRUE(server.waitForRequests(1));
    // The default limit of 8 s is tested from both sides: at 7.999 s the call is still waiting,
    // and one more millisecond ends it.
    clock.advance(8s - 1ms);
    EXPECT_FALSE(call.isReady());
    clock.advance(1ms);
    EXPECT_THROW(wait(std::move(call)), TimeoutError);
    EXPECT_EQ(resolver.currentIndex(), 0);
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(TransportTest, TimedOutAttemptFailsOverToTheNextCandidate)
{
    ScriptedReply held = ScriptedReply::json(200, "{}");
    held.holdHead = true;
    server.on("GET", "/api/x", held);
    LoopbackServer healthy;
    healthy.on("GET", "/api/x", ScriptedReply::json(200, R"({"from":"second"})"));
    ApiHostResolver resolver({server.url("/api"), healthy.url("/api")}, store);
    auto transport = transportOver(resolver, 20s);

    auto call = transport->request("GET", server.url("/api/x"), {});
    ASSERT_TRUE(server.waitForRequests(1));
    // This ends the first attempt at its 20 s limit. The clock is not advanced again, so the
    // second attempt has its whole time-out left.
    clock.advance(20s);
    const auto response = wait(std::move(call));
    EXPECT_EQ(response.body, R"({"from":"second"})");
    EXPECT_EQ(resolver.currentIndex(), 1);
}

TEST_F(TransportTest, StoredOriginPicksTheMatchingCandidate)
{
    struct Case {
        const char* stored;
        QList<QUrl> candidates;
        int expected;
    };
    // Matching compares scheme, host and effective port and ignores the path: a stored :443 equals
    // an https candidate without a port, and upper case matches lower case. Port 8443 does not
    // equal the default 443, so that row, like the others without a match, falls back to index 0.
    const Case cases[] = {
        {"https://api.example.com:443", {QUrl("https://other.example/api"), QUrl("https://api.example.com/api")}, 1},
        {"http://api.example.com", {QUrl("https://api.example.com/api"), QUrl("http://api.example.com:80/api")}, 1},
        {"HTTPS://API.Example.com", {QUrl("https://x.example/api"), QUrl("https://api.example.com/v2")}, 1},
        {"https://api.example.com:8443", {QUrl("https://x.example/api"), QUrl("https://api.example.com/api")}, 0},
        {"https://nowhere.example", {QUrl("https://x.example/api"), QUrl("https://y.example/api")}, 0},
        {"", {QUrl("https://x.example/api"), QUrl("https://y.example/api")}, 0},
        {"::not a url::", {QUrl("https://x.example/api"), QUrl("https://y.example/api")}, 0},
    };
    for (const auto& c : cases) {
        MemoryHostStore stored;
        stored.values[ApiHostResolver::lastGoodHostKey] = QString::fromLatin1(c.stored);
        ApiHostResolver resolver(c.candidates, stored);
        EXPECT_EQ(resolver.currentIndex(), c.expected) << c.stored;
        // Picking the starting candidate reads the store but does not write it back.
        EXPECT_TRUE(stored.writes.isEmpty());
    }
}

TEST_F(TransportTest, OriginKeepsOnlyAnExplicitPort)
{
    EXPECT_EQ(originOf(QUrl("https://api.example.com/api")), "https://api.example.com");
    EXPECT_EQ(originOf(QUrl("http://127.0.0.1:8080/api/")), "http://127.0.0.1:8080");
}

TEST_F(TransportTest, MultipartUploadKeepsItsOwnUrl)
{
    LoopbackServer uploads;
    uploads.on("POST", "/upload", ScriptedReply::json(201, "{}"));
    ApiHostResolver resolver({server.url("/api")}, store);
    auto transport = transportOver(resolver);

    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, R"(form-data; name="file"; filename="a.txt")");
    file.setBody("hello");
    parts->append(file);
    // The upload aims at a server that is not among the candidates. Unlike a plain request, whose
    // URL is rewritten for the current candidate, it must arrive there, and the candidate server
    // must see nothing.
    HttpRequest upload{"POST", uploads.url("/upload"), {}, {}, std::make_shared<MultipartBody>(parts)};

    auto stream = wait(transport->send(upload));
    EXPECT_EQ(stream->status(), 201);
    EXPECT_TRUE(server.received().empty());
    ASSERT_EQ(uploads.received().size(), 1u);
    ASSERT_EQ(uploads.received()[0].parts.size(), 1u);
    EXPECT_EQ(uploads.received()[0].parts[0].filename, "a.txt");
    EXPECT_EQ(uploads.received()[0].parts[0].content, "hello");
}

TEST_F(TransportTest, SecondHandOverOfAConsumedUploadIsRefusedAtOnce)
{
    ApiHostResolver resolver({closedPortUrl(), server.url("/api")}, store);
    auto transport = transportOver(resolver);
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // The first attempt takes the parts out of the body and fails at the closed port, which moves
    // the resolver to index 1. The second attempt finds the body already taken and throws
    // std::logic_error before anything is sent.
    HttpRequest upload{"POST", closedPortUrl(), {}, {}, std::make_shared<MultipartBody>(parts)};
    EXPECT_THROW(wait(transport->send(upload)), std::logic_error);
    EXPECT_EQ(resolver.currentIndex(), 1);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(TransportTest, NonTransportFailureDoesNotMove)
{
    // The same URL is listed twice so that there is a candidate to move to; with one entry, an
    // index of 0 would prove nothing.
    ApiHostResolver resolver({server.url("/api"), server.url("/api")}, store);
    auto transport = transportOver(resolver);
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto body = std::make_shared<MultipartBody>(parts);
    // Taking the parts passes their ownership to the test, which therefore deletes them. The send
    // then fails on the empty body, and since that is no network failure, the resolver neither
    // moves nor writes.
    static_cast<void>(body->take());
    delete parts;
    EXPECT_THROW(wait(transport->send(HttpRequest{"POST", server.url("/api/u"), {}, {}, body})), std::logic_error);
    EXPECT_EQ(resolver.currentIndex(), 0);
    EXPECT_TRUE(store.writes.isEmpty());
}

TEST_F(TransportTest, EmptyCandidateListFailsEverySend)
{
    ApiHostResolver resolver({}, store);
    auto transport = transportOver(resolver);
    // The message is compared as well as the type, because other failures in these tests are
    // std::logic_error too.
    try {
        wait(transport->send(getRequest(server.url("/api/x"))));
        FAIL() << "sent without candidates";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "RetryingHttpClient exhausted with no error");
    }
}

TEST_F(TransportTest, TwoTransportsShareTheResolversMoves)
{
    server.on("GET", "/api/x", ScriptedReply::json(200, "{}"));
    DroppingServer first;
    ApiHostResolver resolver({first.url("/api"), server.url("/api")}, store);
    auto shared = transportOver(resolver, 8s);
    auto signIn = transportOver(resolver, 20s);

    EXPECT_EQ(wait(shared->request("GET", first.url("/api/x"), {})).status, 200);
    // The count is taken after the first transport has failed over. The second still aims at the
    // first host, but starts at the shared resolver's index 1, so no further connection may be
    // added.
    const int failedConnections = first.connections();
    EXPECT_EQ(wait(signIn->request("GET", first.url("/api/x"), {})).status, 200);
    EXPECT_EQ(first.connections(), failedConnections);
    EXPECT_EQ(server.received().size(), 2u);
    EXPECT_EQ(resolver.currentIndex(), 1);
}

TEST_F(TransportTest, ClosedResolverStillMovesButAnnouncesNothing)
{
    server.on("GET", "/api/x", ScriptedReply::json(200, "{}"));
    ApiHostResolver resolver({closedPortUrl(), server.url("/api")}, store);
    int announced = 0;
    QObject::connect(&resolver, &ApiHostResolver::changed, [&] { ++announced; });
    // Closing comes before the call, so the move from index 0 to 1 happens on a closed resolver:
    // the index and the store still change, but the signal stays silent.
    resolver.close();
    auto transport = transportOver(resolver);
    EXPECT_EQ(wait(transport->request("GET", server.url("/api/x"), {})).status, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(resolver.currentIndex(), 1);
    EXPECT_EQ(store.writes.first(), originOf(server.url()));
    EXPECT_EQ(announced, 0);
}

// A call whose owner goes while it waits on a back end that does not answer ends then, without
// touching what went, and leaves no timer behind: neither the answer coming late nor the clock
// running past every time-out afterwards resumes into the owner.
TEST_F(TransportTest, ACallWhoseOwnerGoesWhileItWaitsEndsWithoutResumingIntoIt)
{
    enum class Goes { Transport, Client, Both };
    const struct {
        const char* name;
        Goes goes;
    } cases[] = {
        {"the fail-over transport, under a client that stays", Goes::Transport},
        {"the client, over a transport that stays", Goes::Client},
        {"the client and then its transport, as members of one owner go", Goes::Both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer silent;
        ScriptedReply held = ScriptedReply::json(200, R"({"sessions":[]})");
        held.holdHead = true;
        silent.on("GET", "/api/me/devices", held);
        ApiHostResolver resolver({silent.url("/api")}, store);
        auto transport = transportOver(resolver);
        auto client = std::make_unique<DevicesClient>(silent.url("/api"), *transport, clock);

        auto call = ended(client->list(QStringLiteral("t")));
        ASSERT_TRUE(silent.waitForRequests(1));
        // When both go, the client goes first, because it was built on a reference to the
        // transport.
        if (c.goes != Goes::Transport)
            client.reset();
        if (c.goes != Goes::Client)
            transport.reset();
        QCoreApplication::processEvents();
        // Readiness covers an end by exception as well as by value; the call must have ended
        // before the late answer is let out.
        EXPECT_TRUE(call.isReady());

        // Both possible late wake-ups are provoked: the held head is sent, and the clock runs one
        // second past the devices time-out. A timer left behind would show in the pending count.
        silent.release();
        clock.advance(ServiceProfile::devices.timeout + 1s);
        QCoreApplication::processEvents();
        EXPECT_EQ(clock.pendingTimers(), 0);
        EXPECT_TRUE(call.isReady());
    }
}

}  // namespace
}  // namespace korvel
