#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace korvel::testing {

// The bytes of a bulk transfer: byte i is i % 251, so any slice can be checked against its offset.
[[nodiscard]] QByteArray bulkPattern(std::uint64_t offset, qsizetype length);

// What the last upload carried, as the server saw it.
struct BulkUpload {
    std::string field;
    std::string fileName;
    std::string contentType;
    std::uint64_t bytes = 0;
    // Whether every byte followed bulkPattern().
    bool matchesPattern = true;
    bool hadAuthorization = false;
    std::optional<std::string> accept;
};

// An HTTP server on 127.0.0.1 for transfers too large to hold: it streams, never keeping a body.
// Any POST or PUT under "/upload" reads a multipart form, checking its file part against
// bulkPattern() as it arrives; GET "/download" sends `downloadBytes` bytes of bulkPattern().
class BulkServer final {
public:
    explicit BulkServer(std::uint64_t downloadBytes = 0);
    ~BulkServer();
    BulkServer(const BulkServer&) = delete;
    BulkServer& operator=(const BulkServer&) = delete;

    [[nodiscard]] QUrl url(const QString& pathAndQuery = {}) const;
    [[nodiscard]] std::optional<BulkUpload> lastUpload() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::optional<BulkUpload> lastUpload;
    };

    std::shared_ptr<State> m_state;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

}  // namespace korvel::testing
