/*
 * Tests uploads and downloads that go straight to the storage host named in a ticket, apart from
 * the API host. Most tests script a LoopbackServer called storage and inspect what it recorded.
 * Where the raw bytes or the timing of an answer matter, RawServer takes its place. Time-outs run
 * on the fixture's fake clock, so a test starts a transfer, waits until its request has arrived,
 * and then advances the clock; advancing earlier would leave open what the limit had measured.
 */
#include "drive_client.h"

#include "service_client_fixture.h"

#include "kit/wait.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <functional>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using testing::failureOf;
using testing::LoopbackServer;
using testing::ScriptedReply;
using testing::wait;
using testing::waitUntil;

// A server that speaks raw HTTP bytes on the event loop: it records the request as sent (the exact
// multipart part headers) and either answers 201 once the request is complete or writes only what
// the test hands it, so an answer can trickle in between clock steps.
class RawServer final {
public:
    explicit RawServer(bool answerWhenComplete = true)
    {
        // No port is given, so the system picks a free one, and url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, answerWhenComplete] {
            // Keeps just the latest connection, and m_raw goes on growing across connections, so
            // one RawServer is meant for one request.
            m_socket = m_server.nextPendingConnection();
            QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this, answerWhenComplete] {
                // A request may arrive in several pieces, so the bytes are collected and
                // complete() is asked again after each read.
                m_raw += m_socket->readAll();
                if (answerWhenComplete && complete()) {
                    m_socket->write("HTTP/1.1 201 Created\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes only after the pending answer has been written out, so the client
                    // gets all of it.
                    m_socket->disconnectFromHost();
                }
            });
        });
    }

    [[nodiscard]] QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    [[nodiscard]] QByteArray raw() const { return m_raw; }
    [[nodiscard]] bool waitForRequest()
    {
        return waitUntil([this] { return complete(); });
    }
    // Needs a connected client, as m_socket is null until then. Wait for the request, or for bytes
    // in raw(), before calling it.
    void write(const QByteArray& bytes) { m_socket->write(bytes); }

private:
    // Measures the body against Content-Length. With the blank line at index 100 and a length of
    // 11, the request is complete at 115 bytes: 100, the 4 separator bytes and the body. Without
    // that header the length stays 0, so a GET is complete once its head is in.
    bool complete() const
    {
        const qsizetype headEnd = m_raw.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        qsizetype length = 0;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes before the number is read. The 15 skipped characters are the header name with
        // its colon.
        for (const QByteArray& line : m_raw.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        return m_raw.size() - headEnd - 4 >= length;
    }

    QTcpServer m_server;
    // Belongs to m_server as its child object, so it is not deleted here.
    QTcpSocket* m_socket = nullptr;
    QByteArray m_raw;
};

// The fake clock, counting how often a time-out is (re)armed.
class ArmCountingClock final : public Clock {
public:
    // Keeps a reference, so the wrapped clock has to outlive this one; advancing the wrapped clock
    // moves both.
    explicit ArmCountingClock(testing::FakeClock& inner) : m_inner(inner) {}

    TimePoint now() const override { return m_inner.now(); }
    QDateTime currentDateTime() const override { return m_inner.currentDateTime(); }
    std::unique_ptr<TimerHandle> singleShot(Duration delay, std::function<void()> callback) override
    {
        // Counts one-shot timers alone; periodic ones pass through uncounted, so armed() reflects
        // time-outs.
        ++m_armed;
        return m_inner.singleShot(delay, std::move(callback));
    }
    std::unique_ptr<TimerHandle> periodic(Duration interval, std::function<void()> callback) override
    {
        return m_inner.periodic(interval, std::move(callback));
    }
    [[nodiscard]] int armed() const { return m_armed; }

private:
    testing::FakeClock& m_inner;
    int m_armed = 0;
};

// Tickets name a storage host of their own: `storage` plays it, `server` the API host.
class DriveTransferTest : public testing::ServiceClientTest {
protected:
    // The sig parameter stands in the URL so that tests can check that it reaches the host and
    // stays out of error messages.
    UploadTicket ticket(const QString& method = "POST", const QString& field = "file") const
    {
        return UploadTicket{storage.url("/upload?sig=abc").toString(), method, field};
    }

    LoopbackServer storage;
    // The last argument allows plain http, which the local servers speak. Left at its default, the
    // client refuses such tickets, as UnsafeTicketsAreRefusedBeforeSending shows.
    DriveClient client{baseUrl(), http, clock, {QStringLiteral("http")}};
};

TEST_F(DriveTransferTest, UploadGoesToTheTicketHostWithoutToken)
{
    storage.on("POST", "/upload", ScriptedReply::json(201, "{}"));
    wait(client.uploadBytes(ticket(), "hello bytes", "notes.txt"));

    EXPECT_TRUE(server.received().empty()) << "nothing reaches the API host";
    const auto seen = storage.received();
    ASSERT_EQ(seen.size(), 1u);
    const auto& request = seen[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/upload");
    EXPECT_EQ(request.query, "sig=abc");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_EQ(request.header("Accept"), "application/json");
    // rfind with position 0 tests for a prefix, since the boundary after it is not fixed. An
    // absent header becomes empty text and fails the check.
    EXPECT_EQ(request.header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
}

TEST_F(DriveTransferTest, UploadHonoursPut)
{
    storage.on("PUT", "/upload", ScriptedReply::json(200, ""));
    // The ticket says "put" in lower case; the client accepts it and sends PUT.
    wait(client.uploadBytes(ticket("put"), "x", "f"));
    EXPECT_EQ(storage.received().at(0).method, "PUT");
}

TEST_F(DriveTransferTest, TheFormCarriesOneFilePartNamedAsBrowsersQuoteIt)
{
    const struct {
        const char* name;
        QString fileName;
        QByteArray written;
    } cases[] = {
        {"a plain name", "notes.txt", R"(filename="notes.txt")"},
        {"a quote", "a\"b.txt", R"(filename="a\"b.txt")"},
        {"backslashes", "C:\\dir\\x.txt", R"(filename="C:\\dir\\x.txt")"},
        {"a backslash that would escape the closing quote", "x\\", R"(filename="x\\")"},
        {"a quote trying to add a parameter", "a\"; name=\"evil", R"(filename="a\"; name=\"evil")"},
        {"UTF-8 as it is", QStringLiteral("\u62a5\u544a.pdf"), "filename=\"\xe6\x8a\xa5\xe5\x91\x8a.pdf\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each name, so raw() holds a single request and the count below means
        // one part.
        RawServer recorder;
        const UploadTicket blobTicket{recorder.url("/upload").toString(), "POST", "blob"};
        wait(client.uploadBytes(blobTicket, "hello bytes", c.fileName));

        const QByteArray raw = recorder.raw();
        EXPECT_TRUE(raw.contains("Content-Disposition: form-data; name=\"blob\"; " + c.written + "\r\n"))
            << raw.toStdString();
        EXPECT_TRUE(raw.contains("Content-Type: application/octet-stream\r\n\r\nhello bytes\r\n"));
        EXPECT_EQ(raw.count("Content-Disposition"), 1);
    }
}

TEST_F(DriveTransferTest, ANameWithALineBreakIsRefusedBeforeSending)
{
    // Such characters would end the part's header line or cut the name, so they are refused
    // instead of being escaped. The field name comes from the ticket and is held to the same rule.
    // The NUL name is joined from pieces, because a plain literal converted to QString would stop
    // at the NUL.
    const struct {
        const char* name;
        QString field;
        QString fileName;
    } cases[] = {
        {"a header injected after CR LF", "file", "a\r\nX-Evil: 1.txt"},
        {"a line feed", "file", "a\nb.txt"},
        {"a carriage return", "file", "a\rb.txt"},
        {"a NUL", "file", QStringLiteral("a") + QChar(0) + QStringLiteral("b.txt")},
        {"a line feed in the ticket's field name", "fi\nle", "a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(wait(client.uploadBytes(ticket("POST", c.field), "x", c.fileName)), UploadNameRefused);
    }
    // The refusal has to come first: a request that failed half-way would still be recorded here.
    EXPECT_TRUE(storage.received().empty());
}

TEST_F(DriveTransferTest, UnsafeTicketsAreRefusedBeforeSending)
{
    DriveClient httpsOnly{baseUrl(), http, clock};
    const struct {
        const char* name;
        // Stored as functions because a QCoro task starts running when it is called; this way a
        // transfer begins inside the loop, under its own trace. The coroutine lambdas reach their
        // captures through the stored object, so cases must live until the task has ended.
        std::function<QCoro::Task<>()> call;
    } cases[] = {
        {"http upload with the default schemes", [&] { return httpsOnly.uploadBytes(ticket(), "x", "f"); }},
        {"http download with the default schemes",
         [&]() -> QCoro::Task<> {
             // Awaits the download and drops its bytes, so that it fits the same result type as
             // the uploads.
             static_cast<void>(co_await httpsOnly.downloadBytes(storage.url("/blob").toString()));
         }},
        {"method DELETE", [&] { return client.uploadBytes(ticket("DELETE"), "x", "f"); }},
        {"relative URL",
         [&] {
             return client.uploadBytes(UploadTicket{"/upload", "POST", "file"}, "x", "f");
         }},
        {"empty URL", [&] { return client.uploadBytes(UploadTicket{}, "x", "f"); }},
        {"file scheme",
         [&]() -> QCoro::Task<> { static_cast<void>(co_await client.downloadBytes("file:///etc/passwd")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = failureOf<KorvelTransportException>(c.call());
        ASSERT_TRUE(error) << "a refused ticket fails like any transfer that cannot be made";
        EXPECT_EQ(QString::fromUtf8(error->what()).contains("sig=abc"), false) << "the signature stays out of messages";
    }
    EXPECT_TRUE(storage.received().empty());
    EXPECT_TRUE(server.received().empty());
}

TEST_F(DriveTransferTest, UploadErrorsCarryTheMostSpecificMessage)
{
    // The first entry in details.file wins, then plain details.file text, then message. Anything
    // else gives no detail. The 1e400 row has a usable message, but the number does not fit a
    // double and the whole body is given up.
    const struct {
        const char* body;
        std::optional<QString> detail;
    } cases[] = {
        {R"({"error": {"message": "too big", "details": {"file": ["max 10 MB", "other"]}}})", "max 10 MB"},
        {R"({"error": {"message": "too big", "details": {"file": "max 10 MB"}}})", "max 10 MB"},
        {R"({"error": {"message": "too big", "details": {}}})", "too big"},
        {R"({"error": {"message": 5}})", std::nullopt},
        {R"({"error": "too big"})", std::nullopt},
        {"<html>413</html>", std::nullopt},
        {"", std::nullopt},
        {R"({"error": {"message": "too big", "size": 1e400}})", std::nullopt},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         std::nullopt},
    };
    const int statuses[] = {413, 400};
    for (const int status : statuses) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(status) + " " + c.body);
            // Replaces the answer of the previous round; the request stays the same.
            storage.on("POST", "/upload", ScriptedReply::json(status, c.body));
            const auto error = failureOf<KorvelApiException>(client.uploadBytes(ticket(), "x", "f"));
            ASSERT_TRUE(error);
            // Title, code and type are set by the client and not taken from the body, so they hold
            // even for HTML or an empty answer.
            EXPECT_EQ(error->problem().title, "upload HTTP " + QString::number(status));
            EXPECT_EQ(error->problem().status, status);
            EXPECT_EQ(error->problem().code, "drive.upload_failed");
            EXPECT_EQ(error->problem().type, "about:blank");
            EXPECT_EQ(error->problem().detail, c.detail);
        }
    }
}

TEST_F(DriveTransferTest, UploadAnswersAreReadHoweverTheyComeAndWhenever)
{
    // These 33 bytes are announced as 21 in the chunked answer, since chunk sizes are hexadecimal.
    const QByteArray detail = R"({"error": {"message": "too big"}})";
    const struct {
        const char* name;
        bool beforeTheBody;  // answered as soon as the request's head is in
        QByteArray answer;
    } cases[] = {
        {"in chunks", false,
         "HTTP/1.1 413 Too Large\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(detail.size(), 16) + "\r\n"
             + detail + "\r\n0\r\n\r\n"},
        {"before the body is in", true,
         "HTTP/1.1 413 Too Large\r\nContent-Length: " + QByteArray::number(detail.size()) + "\r\n\r\n" + detail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With false the server stays silent by itself, so the test decides when the answer goes
        // out.
        RawServer recorder(false);
        // 8 << 20 bytes are 8 MiB, large enough for the head to arrive while most of the body is
        // still on its way. The task is kept and not awaited, so the answer can be written in
        // between.
        auto sending = client.uploadBytes(UploadTicket{recorder.url("/upload").toString(), "POST", "file"},
                                          QByteArray(8 << 20, 'x'), "f");
        if (c.beforeTheBody)
            ASSERT_TRUE(waitUntil([&] { return recorder.raw().contains("\r\n\r\n"); }));
        else
            ASSERT_TRUE(recorder.waitForRequest());
        recorder.write(c.answer);
        const auto error = failureOf<KorvelApiException>(std::move(sending));
        ASSERT_TRUE(error) << "an answer, not a network failure";
        EXPECT_EQ(error->problem().status, 413);
        EXPECT_EQ(error->problem().detail, "too big");
    }
}

TEST_F(DriveTransferTest, DownloadFetchesTheTicketHostWithoutHeaders)
{
    // The length 9 is needed because the data starts with a NUL byte, where a plain C string would
    // end. It also shows that the bytes come back unchanged.
    storage.on("GET", "/blob",
               ScriptedReply{200, {{"Content-Type", "application/octet-stream"}}, std::string("\x00\x01payload", 9)});
    const QByteArray bytes = wait(client.downloadBytes(storage.url("/blob?sig=xyz").toString()));
    EXPECT_EQ(bytes, QByteArray("\x00\x01payload", 9));
    const auto request = storage.received().at(0);
    EXPECT_EQ(request.query, "sig=xyz");
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
    EXPECT_TRUE(server.received().empty());

    // The error here is plain text and not an object, so no detail is taken from it, just as for
    // uploads.
    storage.on("GET", "/blob", ScriptedReply::json(403, R"({"error": "expired"})"));
    const auto denied = failureOf<KorvelApiException>(client.downloadBytes(storage.url("/blob").toString()));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->problem().title, "download HTTP 403");
    EXPECT_EQ(denied->problem().code, "drive.download_failed");
    EXPECT_EQ(denied->problem().detail, std::nullopt);
}

TEST_F(DriveTransferTest, TransfersSendNoCookiesThatHostsSet)
{
    storage.on("GET", "/blob", ScriptedReply{200, {{"Set-Cookie", "track=1; Path=/"}}, std::string("a")});
    storage.on("POST", "/upload", ScriptedReply{201, {{"Set-Cookie", "up=2; Path=/"}}, std::string("{}")});
    // The first round lets both routes set a cookie valid for the whole host; the second round is
    // where a kept cookie would be sent back.
    static_cast<void>(wait(client.downloadBytes(storage.url("/blob").toString())));
    wait(client.uploadBytes(ticket(), "x", "f"));
    static_cast<void>(wait(client.downloadBytes(storage.url("/blob").toString())));
    wait(client.uploadBytes(ticket(), "x", "f"));

    const auto seen = storage.received();
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& request : seen)
        EXPECT_EQ(request.header("Cookie"), std::nullopt) << request.method;
}

TEST_F(DriveTransferTest, AnUploadAnsweredWithARedirectIsNotSentAgain)
{
    storage.on("POST", "/upload", ScriptedReply{302, {{"Location", "/elsewhere"}}, std::string()});
    // The target is scripted to succeed, so following the redirect would show up as a missing
    // error and as a second request.
    storage.on("GET", "/elsewhere", ScriptedReply::json(200, "{}"));
    const auto error = failureOf<KorvelApiException>(client.uploadBytes(ticket(), "x", "f"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem().status, 302);
    EXPECT_EQ(storage.received().size(), 1u);
}

TEST_F(DriveTransferTest, ATransferFailsOnlyAfterTheIdleLimitWithoutProgress)
{
    // holdHead keeps the whole answer back until release(), so the transfer sees no progress while
    // the clock moves.
    ScriptedReply held = ScriptedReply::json(200, "late");
    held.holdHead = true;
    storage.on("GET", "/blob", held);

    auto slow = client.downloadBytes(storage.url("/blob").toString());
    ASSERT_TRUE(storage.waitForRequests(1));
    // One second short of the 30 s at which the second half expects the failure.
    clock.advance(29s);
    EXPECT_FALSE(slow.isReady()) << "no fixed per-attempt limit cuts a transfer short";
    storage.release();
    EXPECT_EQ(wait(std::move(slow)), "late");

    ScriptedReply stalled = ScriptedReply::json(200, "never");
    stalled.holdHead = true;
    // A server of its own, because storage has already been released and should not let this
    // answer through.
    LoopbackServer stuck;
    stuck.on("GET", "/blob", stalled);
    auto stuckTask = client.downloadBytes(stuck.url("/blob").toString());
    ASSERT_TRUE(stuck.waitForRequests(1));
    // The idle limit runs from the start of this transfer, so the 29 s that passed on the same
    // clock before it do not count.
    clock.advance(30s);
    const auto timeout = failureOf<KorvelTransportException>(std::move(stuckTask));
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->message(), "timeout downloading");
    EXPECT_TRUE(timeout->cause());
}

TEST_F(DriveTransferTest, MovingBytesRestartTheIdleLimit)
{
    ArmCountingClock counting(clock);
    DriveClient watched{baseUrl(), http, counting, {QStringLiteral("http")}};
    RawServer trickle(false);

    auto download = watched.downloadBytes(trickle.url("/blob").toString());
    ASSERT_TRUE(trickle.waitForRequest());
    clock.advance(20s);
    // Read before any bytes are written, so that the re-arming they cause can be told from earlier
    // ones.
    const int armedBefore = counting.armed();
    // Announces 6 bytes but sends 3, so the download makes progress without finishing.
    trickle.write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc");
    // The clock may move on only after the client has handled the bytes. Advanced too early, it
    // would pass 30 s on the old timer and the download would fail.
    ASSERT_TRUE(waitUntil([&] { return counting.armed() > armedBefore; })) << "progress re-arms the idle limit";

    clock.advance(20s);
    EXPECT_FALSE(download.isReady()) << "40 s in, but only 20 s without progress";
    trickle.write("def");
    EXPECT_EQ(wait(std::move(download)), "abcdef");
}

TEST_F(DriveTransferTest, UnreachableHostIsANetworkError)
{
    testing::DroppingServer dropping;
    // No HTTP answer arrives here, so the error is a KorvelTransportException with a cause and not
    // a KorvelApiException with a status.
    const auto error = failureOf<KorvelTransportException>(
        client.uploadBytes(UploadTicket{dropping.url("/upload").toString(), "POST", "file"}, "x", "f"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "network error uploading");
    EXPECT_TRUE(error->cause());
}

TEST_F(DriveTransferTest, AnUploadWhoseAnswerNeverComesStopsAtTheIdleLimit)
{
    ScriptedReply held = ScriptedReply::json(201, "{}");
    held.holdHead = true;
    storage.on("POST", "/upload", held);

    auto sending = client.uploadBytes(ticket(), "x", "f");
    // The server has the request by now, so the time that follows is spent waiting for the answer
    // alone; the idle limit covers that phase too.
    ASSERT_TRUE(storage.waitForRequests(1));
    clock.advance(30s);
    const auto timeout = failureOf<KorvelTransportException>(std::move(sending));
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->message(), "timeout uploading");
    // Released after the failure has been taken, so the late 201 can't decide the outcome.
    storage.release();
}

}  // namespace
}  // namespace korvel
