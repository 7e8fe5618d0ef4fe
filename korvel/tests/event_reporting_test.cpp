/*
 * Runs the crash reporter and the analytics client against a loopback HTTP service that stores
 * each JSON body posted to it, and a channel hub whose handler notes the native methods called. A
 * test builds its client on the fixture's network manager and hub, waits for the coroutine, then
 * compares the stored bodies and native calls with what it expects. The service's sockets belong
 * to the test's own thread, so they are served only while that thread's event loop runs, as it
 * does during a wait.
 */
#include "channel_hub.h"
#include "korvel/engine/plugin_channels.h"
#include "platform/event_reporting.h"

#include "kit/wait.h"

#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using Json = nlohmann::ordered_json;

// A loopback HTTP service that records each request body and answers 200.
class RecordingService final {
public:
    RecordingService()
    {
        // No port is given, so the system picks a free one and `url()` reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left. The socket is also the context of its own connection, which ends with
            // it.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }

    [[nodiscard]] QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(m_server.serverPort()));
    }
    [[nodiscard]] const std::vector<Json>& bodies() const { return m_bodies; }

private:
    // Runs for each chunk that arrives: a request may come in pieces, so the bytes gather per
    // socket and nothing is recorded or answered until the whole body is there.
    void read(QTcpSocket* socket)
    {
        // This reference points into the hash, so the body has to be taken out before the entry is
        // removed below.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Header names may come in any case. Only this copy is lowered; the body is cut from the
        // untouched buffer.
        const QByteArray headers = buffer.left(headerEnd).toLower();
        const qsizetype lengthAt = headers.indexOf("content-length:");
        // 15 is the length of "content-length:". If it is the last header, no line end follows it
        // in the cut text, the count turns negative and `mid()` takes all that remains.
        const qsizetype length = lengthAt < 0
            ? 0
            : headers.mid(lengthAt + 15, headers.indexOf("\r\n", lengthAt) - lengthAt - 15).trimmed().toLongLong();
        // The 4 is the blank line's "\r\n\r\n": with headers ending at 100 and a length of 20, the
        // request is whole at 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        // Stored before the reply goes out, so a client that has seen the 200 can rely on the body
        // being in `bodies()`.
        m_bodies.push_back(Json::parse(buffer.mid(headerEnd + 4, length).toStdString()));
        m_buffers.remove(socket);
        // Closing after each answer keeps to one request per socket, so a buffer never has to be
        // split between two requests.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // The bytes of requests still incomplete, by socket.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::vector<Json> m_bodies;
};

class EventReportingTest : public ::testing::Test {
protected:
    EventReportingTest()
    {
        // Answers success to every call and keeps only the method's name, enough to tell whether
        // the native side was reached.
        m_hub.setMethodHandler(QLatin1String(engine::channels::kCrashReporter),
                               [this](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                                   m_nativeCalls.append(call.method);
                                   co_return engine::MethodResult::success();
                               });
    }

    QNetworkAccessManager m_network;
    engine::ChannelHub m_hub;
    RecordingService m_service;
    QStringList m_nativeCalls;
};

TEST_F(EventReportingTest, EmptyEndpointSendsAndKeepsNothing)
{
    CrashReporter reporter(m_network, m_hub, {QUrl(), QStringLiteral("development"), QStringLiteral("1.0.0+1")});
    AnalyticsClient analytics(m_network, m_hub, QUrl());
    EXPECT_FALSE(reporter.enabled());

    // With an endpoint `start()` calls the native "init", as the next test shows; without one it
    // must stay off the channel too.
    testing::wait(reporter.start());
    reporter.addBreadcrumb({"auth.magic_link", "warning", "refresh failed", {{"email", "a@b.c"}}});
    // False means that no event was delivered; neither client treats that as an error.
    EXPECT_FALSE(testing::wait(reporter.captureException("StateError", "boom")));
    EXPECT_FALSE(testing::wait(analytics.captureError("StateError", "boom")));

    EXPECT_EQ(m_nativeCalls, QStringList());
    EXPECT_TRUE(m_service.bodies().empty());
}

TEST_F(EventReportingTest, ErrorEventCarriesBreadcrumbsWithPrivateValuesRedacted)
{
    CrashReporter reporter(m_network, m_hub,
                           {m_service.url(), QStringLiteral("development"), QStringLiteral("1.0.0+1")});
    testing::wait(reporter.start());
    // Read just before and just after the call, these two times must enclose the breadcrumb's
    // stamp. The stamp needs its milliseconds: cut to 12:00:00, it would fall before a `before` of
    // 12:00:00.400.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The keys mix cases and near misses: `HOST` is redacted whatever its case, while `hosts` is
    // kept, so a key that merely begins with a private name does not count.
    reporter.addBreadcrumb({"auth.magic_link",
                            "warning",
                            "keychain write failed",
                            {{"error", "locked"},
                             {"Email", "user@example.com"},
                             {"HOST", "api.example"},
                             {"egress_ip", "1.2.3.4"},
                             {"uuid", "u-1"},
                             {"sub_id", "s-1"},
                             {"stage", "refresh"},
                             {"attempt", 2},
                             {"retrying", true},
                             {"hosts", QStringList{"a", "b"}}}});
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_TRUE(testing::wait(reporter.captureException("KorvelApiException", "HTTP 500")));

    // Adding the breadcrumb posts nothing by itself; the one body is the captured exception.
    ASSERT_EQ(m_service.bodies().size(), 1u);
    const Json& event = m_service.bodies()[0];
    EXPECT_EQ(event["environment"], "development");
    EXPECT_EQ(event["release"], "1.0.0+1");
    EXPECT_EQ(event["type"], "KorvelApiException");
    EXPECT_EQ(event["message"], "HTTP 500");
    const Json& data = event["breadcrumbs"][0]["data"];
    EXPECT_EQ(event["breadcrumbs"][0]["category"], "auth.magic_link");
    // Stamped in UTC when it was added.
    const std::string stamp = event["breadcrumbs"][0].value("timestamp", "");
    EXPECT_TRUE(stamp.ends_with('Z')) << stamp;
    const QDateTime added = QDateTime::fromString(QString::fromStdString(stamp), Qt::ISODateWithMs);
    EXPECT_TRUE(added.isValid()) << stamp;
    EXPECT_LE(before, added);
    EXPECT_LE(added, after);
    EXPECT_EQ(data["error"], "locked");
    EXPECT_EQ(data["stage"], "refresh");
    // Other values keep their JSON type.
    EXPECT_EQ(data["attempt"], 2);
    EXPECT_EQ(data["retrying"], true);
    EXPECT_EQ(data["hosts"], Json::array({"a", "b"}));
    // A private key stays in the data and only its value is replaced.
    for (const char* key : {"Email", "HOST", "egress_ip", "uuid", "sub_id"})
        EXPECT_EQ(data[key], "[redacted]") << key;
    // This check needs `Json` to be the ordered kind: plain `nlohmann::json` would hand the keys
    // back sorted.
    std::vector<std::string> order;
    for (const auto& [key, value] : data.items())
        order.push_back(key);
    EXPECT_EQ(order,
              (std::vector<std::string>{"error", "Email", "HOST", "egress_ip", "uuid", "sub_id", "stage", "attempt",
                                        "retrying", "hosts"}))
        << "the values keep the order they were given in";
    // The event itself travels over HTTP; the channel saw only the call made by `start()`.
    EXPECT_EQ(m_nativeCalls, QStringList{"init"});
}

TEST_F(EventReportingTest, BreadcrumbsAreBounded)
{
    CrashReporter reporter(m_network, m_hub, {m_service.url(), QString(), QString()});
    // The messages run from "0" to the limit plus 4. The five oldest are dropped, so the first one
    // left is "5".
    for (std::size_t i = 0; i < CrashReporter::kMaxBreadcrumbs + 5; ++i)
        reporter.addBreadcrumb({"vpn", "info", QString::number(i), {}});
    EXPECT_TRUE(testing::wait(reporter.captureException("E", "m")));
    const Json& breadcrumbs = m_service.bodies().at(0)["breadcrumbs"];
    ASSERT_EQ(breadcrumbs.size(), CrashReporter::kMaxBreadcrumbs);
    EXPECT_EQ(breadcrumbs.front()["message"], "5");
}

TEST_F(EventReportingTest, AnalyticsPostsTheErrorAndAnUnreachableServiceIsNoFailure)
{
    AnalyticsClient analytics(m_network, m_hub, m_service.url());
    EXPECT_TRUE(testing::wait(analytics.captureError("TimeoutException", "whoami")));
    ASSERT_EQ(m_service.bodies().size(), 1u);
    EXPECT_EQ(m_service.bodies()[0]["event"], "error");
    EXPECT_EQ(m_service.bodies()[0]["type"], "TimeoutException");

    QTcpServer closed;
    // Listening and closing again yields a port that was just free and that nothing serves now, so
    // the connection fails without leaving the machine.
    closed.listen(QHostAddress::LocalHost);
    const QUrl unreachable(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    AnalyticsClient offline(m_network, m_hub, unreachable);
    // The failure comes back as false, not as an exception out of the wait.
    EXPECT_FALSE(testing::wait(offline.captureError("E", "m")));
}

}  // namespace
}  // namespace korvel
