/*
 * Runs HTTP servers on the loopback address for tests. The scripted server funnels its registered
 * methods into one handler that records the request, finds its script, waits if the answer is
 * held, applies follow-up script changes and fills in the response. Handlers run on the HTTP
 * library's threads while the test scripts and reads from its own, so both sides share one state
 * block behind a mutex, with a condition variable for held answers. The dropping server instead
 * works on the Qt event loop and needs that loop running to accept and abort connections.
 */
#include "kit/loopback_server.h"

#include "kit/wait.h"

#include <QTcpSocket>

#include <httplib.h>

#include <stdexcept>
#include <thread>

namespace korvel::testing {

namespace {

constexpr int kListenAttempts = 5;

}  // namespace

// Handlers hold this by shared pointer. The mutex guards the data fields, and the condition
// variable waits on `released`.
struct LoopbackServer::State {
    mutable std::mutex mutex;
    std::condition_variable releasedChanged;
    bool released = false;
    std::map<std::pair<std::string, std::string>, ScriptedReply> scripts;
    std::optional<std::pair<std::string, ScriptedReply>> acceptedBearer;
    std::vector<ReceivedRequest> received;
};

ScriptedReply ScriptedReply::json(int status, std::string body)
{
    return ScriptedReply{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

ScriptedReply ScriptedReply::then(std::string method, std::string path, ScriptedReply reply) &&
{
    // Changes apply in the order they were chained, so a later one for the same method and path
    // wins.
    changes.push_back({std::move(method), std::move(path), std::move(reply)});
    return std::move(*this);
}

std::optional<std::string> ReceivedRequest::header(std::string_view name) const
{
    for (const auto& [key, value] : headers) {
        if (QString::fromStdString(key).compare(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                                Qt::CaseInsensitive)
            == 0)
            return value;
    }
    return std::nullopt;
}

LoopbackServer::LoopbackServer() : m_state(std::make_shared<State>()), m_server(std::make_unique<httplib::Server>())
{
    // One request per connection: stopping never waits for an idle keep-alive connection.
    m_server->set_keep_alive_max_count(1);
    auto answer = [state = m_state](const httplib::Request& request, std::string body, std::vector<ReceivedPart> parts,
                                    httplib::Response& response) {
        ReceivedRequest seen;
        seen.method = request.method;
        // The raw target is split by hand so that "/a%20b?x=1" is recorded as path "/a%20b" and
        // query "x=1". A bare trailing "?" gives an empty query with hasQuery true.
        const auto mark = request.target.find('?');
        seen.path = request.target.substr(0, mark);
        seen.hasQuery = mark != std::string::npos;
        if (seen.hasQuery)
            seen.query = request.target.substr(mark + 1);
        for (const auto& [name, value] : request.headers)
            seen.headers.emplace_back(name, value);
        seen.body = std::move(body);
        seen.parts = std::move(parts);

        std::unique_lock lock(state->mutex);
        // Recorded before a hold can begin, so a test can wait for a request to arrive while its
        // answer is still held.
        state->received.push_back(std::move(seen));
        const auto script = state->scripts.find({request.method, request.path});
        const std::string authorization = request.get_header_value("Authorization");
        // With "t2" accepted, "Bearer t1" counts as expired, while "Bearer t2" and a request with
        // no Authorization header go to their scripts.
        const bool expired = state->acceptedBearer && authorization.rfind("Bearer ", 0) == 0
            && authorization != "Bearer " + state->acceptedBearer->first;
        // An expired token gets its reply even on a path without a script, so `script` may be the
        // end iterator below and is read only when the token has not expired.
        if (script == state->scripts.end() && !expired) {
            response.status = 404;
            return;
        }
        // A copy, because the wait below gives up the lock and the test may replace the script
        // meanwhile, and because the reply's own changes may overwrite the entry it came from.
        const ScriptedReply reply = expired ? state->acceptedBearer->second : script->second;
        if (reply.holdHead)
            state->releasedChanged.wait(lock, [&] { return state->released; });
        // Still under the lock and before the response leaves, so a client that has this answer
        // finds the new scripts on its next request.
        for (const ScriptChange& change : reply.changes)
            state->scripts[{change.method, change.path}] = change.reply;
        response.status = reply.status;
        std::string contentType = "text/plain";
        for (const auto& [name, value] : reply.headers) {
            // The content type goes in with the body through set_content, so it is kept out of the
            // plain headers; with an empty body it is not used.
            if (QString::fromStdString(name).compare(QStringLiteral("Content-Type"), Qt::CaseInsensitive) == 0)
                contentType = value;
            else
                response.set_header(name, value);
        }
        if (!reply.body.empty())
            response.set_content(reply.body, contentType.c_str());
    };
    auto plain = [answer](const httplib::Request& request, httplib::Response& response) {
        answer(request, request.body, {}, response);
    };
    // Bodies are read as they arrive; a multipart upload is recorded part by part.
    auto withBody = [answer](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& reader) {
        std::string body;
        std::vector<ReceivedPart> parts;
        if (request.is_multipart_form_data()) {
            reader(
                [&parts](const httplib::MultipartFormData& header) {
                    parts.push_back({header.name, header.filename, header.content_type, {}});
                    return true;
                },
                [&parts](const char* data, size_t length) {
                    // Content arrives in chunks after its part's header callback, so each chunk
                    // belongs to the part added last.
                    parts.back().content.append(data, length);
                    return true;
                });
        } else {
            reader([&body](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        answer(request, std::move(body), std::move(parts), response);
    };
    m_server->Get(".*", plain);
    m_server->Options(".*", plain);
    m_server->Post(".*", withBody);
    m_server->Put(".*", withBody);
    m_server->Patch(".*", withBody);
    m_server->Delete(".*", withBody);

    // A free port handed to two programs at once leaves one unable to listen: pick again.
    for (int attempt = 0; attempt < kListenAttempts && m_port <= 0; ++attempt)
        m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("loopback server: no free port");
    // The thread uses a plain pointer to the server, so it must be joined before the server is
    // destroyed, as the destructor does.
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    // stop() is a no-op until the accept loop runs, so do not hand out a server before then.
    while (!m_server->is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer()
{
    // Must come first: a handler still waiting on a held answer would keep the server's threads
    // from finishing, and the join would not return.
    release();
    m_server->stop();
    m_thread.join();
}

QUrl LoopbackServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + pathAndQuery);
}

void LoopbackServer::on(const std::string& method, const std::string& path, ScriptedReply reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->scripts[{method, path}] = std::move(reply);
}

void LoopbackServer::acceptOnlyBearer(std::string token, ScriptedReply expired)
{
    std::lock_guard lock(m_state->mutex);
    // Calling this again replaces the earlier token and reply.
    m_state->acceptedBearer.emplace(std::move(token), std::move(expired));
}

void LoopbackServer::release()
{
    {
        std::lock_guard lock(m_state->mutex);
        // The flag changes under the mutex so that a handler between its check and its wait cannot
        // miss the notification.
        m_state->released = true;
    }
    m_state->releasedChanged.notify_all();
}

void LoopbackServer::hold()
{
    std::lock_guard lock(m_state->mutex);
    m_state->released = false;
}

std::vector<ReceivedRequest> LoopbackServer::received() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->received;
}

bool LoopbackServer::waitForRequests(std::size_t count, int guardMs) const
{
    return waitUntil(
        [&] {
            std::lock_guard lock(m_state->mutex);
            // Counts requests since construction, as the log is not cleared. The lock is taken
            // anew for each check, leaving handlers free to record in between.
            return m_state->received.size() >= count;
        },
        guardMs);
}

DroppingServer::DroppingServer()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several pending connections, so the queue is drained. Deletion
        // is deferred to the event loop, since the socket may still have events to deliver.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->abort();
            socket->deleteLater();
        }
    });
    if (!listenOnLoopback(m_server))
        throw std::runtime_error("dropping server: no free port");
}

bool listenOnLoopback(QTcpServer& server)
{
    for (int attempt = 0; attempt < kListenAttempts; ++attempt) {
        // Port 0 asks the system to choose a free port anew on each attempt.
        if (server.listen(QHostAddress::LocalHost, 0))
            return true;
    }
    return false;
}

QUrl DroppingServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(port()) + pathAndQuery);
}

}  // namespace korvel::testing
