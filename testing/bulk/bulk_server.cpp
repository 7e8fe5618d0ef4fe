#include "bulk/bulk_server.h"

#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvel::testing {
namespace {

constexpr std::uint64_t kPeriod = 251;
constexpr qsizetype kBlock = 1 << 20;

// One period longer than a block, so a block at any offset is a slice of it.
const QByteArray& patternBlock()
{
    static const QByteArray block = [] {
        QByteArray bytes(kBlock + qsizetype(kPeriod), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(std::uint64_t(i) % kPeriod);
        return bytes;
    }();
    return block;
}

bool matchesPattern(std::uint64_t offset, const char* data, std::size_t length)
{
    while (length > 0) {
        const std::size_t piece = std::min<std::size_t>(length, kBlock);
        if (std::memcmp(data, patternBlock().constData() + offset % kPeriod, piece) != 0)
            return false;
        data += piece;
        offset += piece;
        length -= piece;
    }
    return true;
}

}  // namespace

QByteArray bulkPattern(std::uint64_t offset, qsizetype length)
{
    QByteArray bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        const qsizetype piece = std::min(length - bytes.size(), kBlock);
        bytes.append(patternBlock().constData() + (offset + std::uint64_t(bytes.size())) % kPeriod, piece);
    }
    return bytes;
}

BulkServer::BulkServer(std::uint64_t downloadBytes)
    : m_state(std::make_shared<State>()), m_server(std::make_unique<httplib::Server>())
{
    m_server->set_keep_alive_max_count(1);
    auto upload = [state = m_state](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
        BulkUpload seen;
        seen.hadAuthorization = request.has_header("Authorization");
        if (request.has_header("Accept"))
            seen.accept = request.get_header_value("Accept");
        bool inFile = false;
        reader(
            [&](const httplib::MultipartFormData& part) {
                inFile = !part.filename.empty();
                if (inFile) {
                    seen.field = part.name;
                    seen.fileName = part.filename;
                    seen.contentType = part.content_type;
                }
                return true;
            },
            [&](const char* data, std::size_t length) {
                if (inFile) {
                    seen.matchesPattern = seen.matchesPattern && matchesPattern(seen.bytes, data, length);
                    seen.bytes += length;
                }
                return true;
            });
        {
            std::lock_guard lock(state->mutex);
            state->lastUpload = std::move(seen);
        }
        response.status = 201;
        response.set_content("{}", "application/json");
    };
    m_server->Post("/upload.*", upload);
    m_server->Put("/upload.*", upload);
    m_server->Get("/download", [downloadBytes](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(downloadBytes, "application/octet-stream",
                                      [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          const std::size_t piece = std::min<std::size_t>(length, kBlock);
                                          return sink.write(patternBlock().constData() + offset % kPeriod, piece);
                                      });
    });

    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("bulk server: no free port");
    m_thread = std::thread([server = m_server.get()] { server->listen_after_bind(); });
    while (!m_server->is_running())
        std::this_thread::yield();
}

BulkServer::~BulkServer()
{
    m_server->stop();
    m_thread.join();
}

QUrl BulkServer::url(const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + pathAndQuery);
}

std::optional<BulkUpload> BulkServer::lastUpload() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastUpload;
}

}  // namespace korvel::testing
