#pragma once

#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace korvel::testing {

struct ScriptChange;

// One scripted answer.
struct ScriptedReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Hold the whole answer, head included, until LoopbackServer::release().
    bool holdHead = false;
    // Scripts that take the place of others once this one has answered, as a back end's data
    // changes with a write: a list without the entry a DELETE removed.
    std::vector<ScriptChange> changes;

    // A JSON answer ("Content-Type: application/json").
    [[nodiscard]] static ScriptedReply json(int status, std::string body);
    // This answer, followed by `method` requests for `path` being answered with `reply`.
    [[nodiscard]] ScriptedReply then(std::string method, std::string path, ScriptedReply reply) &&;
};

struct ScriptChange {
    std::string method;
    std::string path;
    ScriptedReply reply;
};

// One part of a multipart upload.
struct ReceivedPart {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// What the server received, as sent: the path keeps its percent-encoding; the query is the raw
// text after "?" (empty when there was none).
struct ReceivedRequest {
    std::string method;
    std::string path;
    std::string query;
    bool hasQuery = false;
    std::vector<std::pair<std::string, std::string>> headers;
    // The body; empty for a multipart upload, whose parts are in `parts`.
    std::string body;
    std::vector<ReceivedPart> parts;

    // The first header of that name (case-blind), or none.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

// An HTTP server on 127.0.0.1 and a free port, on its own threads, for tests that talk HTTP over
// real sockets:
//
//     LoopbackServer server;
//     server.on("GET", "/api/me", ScriptedReply::json(200, R"({"id":"u1"})"));
//     ... call server.url("/api") ...
//     EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer t");
//
// A request with no script gets 404 and an empty body. Scripts may change at any time.
class LoopbackServer final {
public:
    LoopbackServer();
    // Releases held answers and stops.
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    [[nodiscard]] QUrl url(const QString& pathAndQuery = {}) const;

    // Answers every later `method` request for `path` (the decoded path, no query) with `reply`.
    void on(const std::string& method, const std::string& path, ScriptedReply reply);
    // Lets every held answer go; from now on held scripts answer at once.
    void release();
    // Held scripts hold their answers again, until the next release().
    void hold();
    // From now on a request with a bearer token other than `token` gets `expired` in place of its
    // script, as a back end answers an access token that has run out. Requests without one are
    // answered as scripted.
    void acceptOnlyBearer(std::string token, ScriptedReply expired);

    [[nodiscard]] std::vector<ReceivedRequest> received() const;
    // Runs the Qt event loop until `count` requests have arrived; false when the guard ran out.
    bool waitForRequests(std::size_t count, int guardMs = 5000) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Listens on a free loopback port. Two programs picking a free port at the same moment can be
// handed the same one, and then one of them cannot listen, so this picks again a few times.
[[nodiscard]] bool listenOnLoopback(QTcpServer& server);

// Accepts every connection and closes it without answering (runs on the Qt event loop).
class DroppingServer final {
public:
    DroppingServer();

    [[nodiscard]] int port() const { return int(m_server.serverPort()); }
    [[nodiscard]] QUrl url(const QString& pathAndQuery = {}) const;
    [[nodiscard]] int connections() const { return m_connections; }

private:
    QTcpServer m_server;
    int m_connections = 0;
};

}  // namespace korvel::testing
