#pragma once

#include "http_client.h"
#include "models/drive_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace korvel {

// A transfer stopped by its caller.
class TransferCancelled final : public std::runtime_error {
public:
    TransferCancelled() : std::runtime_error("transfer cancelled") {}
};

// An upload whose file name (or form field name) holds a line break or NUL, which a multipart
// header cannot carry; nothing is sent.
class UploadNameRefused final : public std::runtime_error {
public:
    UploadNameRefused() : std::runtime_error("upload refused: the file name holds a line break or NUL") {}
};

// The caller's hold on one transfer: it hears how many bytes have moved and may stop it.
class TransferControl final {
public:
    // `total` is -1 while the size is not known.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    explicit TransferControl(Progress onProgress = {}) : m_onProgress(std::move(onProgress)) {}

    // Stops the running transfer, which then fails with TransferCancelled; a transfer not yet
    // started never starts.
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

private:
    friend class DriveTransfer;

    void report(qint64 done, qint64 total) const;

    Progress m_onProgress;
    bool m_cancelled = false;
    std::function<void()> m_abort;
};

// Moves a file's bytes to or from the signed URL of a drive ticket. The URL names the storage
// host on purpose, so the request goes there as given: never rewritten to the API host and never
// with the user's bearer token. A transfer fails only when no bytes move for `idleTimeout`, so a
// large file on a slow line is not cut off mid-way.
class DriveTransfer final {
public:
    explicit DriveTransfer(Clock& clock = Clock::system(), QStringList allowedSchemes = {QStringLiteral("https")},
                           Duration idleTimeout = std::chrono::seconds(30));
    ~DriveTransfer();
    DriveTransfer(const DriveTransfer&) = delete;
    DriveTransfer& operator=(const DriveTransfer&) = delete;

    // One multipart/form-data request with the ticket's method (POST or PUT only).
    QCoro::Task<> upload(UploadTicket ticket, QByteArray bytes, QString fileName);
    // The same, reading the file part from `body` (open for reading) as the request goes out, so a
    // large file is never held whole in memory.
    QCoro::Task<> upload(UploadTicket ticket, std::unique_ptr<QIODevice> body, QString fileName,
                         std::shared_ptr<TransferControl> control = {});
    [[nodiscard]] QCoro::Task<QByteArray> download(QString url);
    // Writes the body to `sink` as it arrives; the number of bytes written. `sink` must outlive the
    // transfer. A failed write stops the transfer with a network error.
    [[nodiscard]] QCoro::Task<qint64> download(QString url, QIODevice& sink,
                                               std::shared_ptr<TransferControl> control = {});

private:
    [[nodiscard]] QUrl checkedUrl(const QString& text, const char* purpose) const;
    // Waits until `reply` finishes, reporting its progress (the bytes sent, or for a GET the bytes
    // received) to `control` and letting it abort;
    // true when it was aborted because nothing moved for too long.
    [[nodiscard]] QCoro::Task<bool> finishOrStall(QNetworkReply* reply, TransferControl* control);

    Clock& m_clock;
    QStringList m_allowedSchemes;
    Duration m_idleTimeout;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// The file drive: volumes, files, upload and download tickets with their byte transfers, and
// share links. Metadata calls use the envelope convention with strict object reads, 30 seconds each.
class DriveClient final {
public:
    DriveClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system(),
                QStringList transferSchemes = {QStringLiteral("https")});
    ~DriveClient();

    [[nodiscard]] const QUrl& baseUrl() const { return m_api.baseUrl(); }

    [[nodiscard]] QCoro::Task<std::vector<Volume>> volumes(QString token) const;
    [[nodiscard]] QCoro::Task<Volume> createVolume(QString token, QString name, qint64 quotaBytes) const;
    QCoro::Task<> deleteVolume(QString token, qint64 id) const;
    [[nodiscard]] QCoro::Task<std::vector<DriveFile>> files(QString token, qint64 volumeId) const;
    QCoro::Task<> deleteFile(QString token, qint64 id) const;
    [[nodiscard]] QCoro::Task<UploadTicket> uploadUrl(QString token, qint64 volumeId) const;
    QCoro::Task<> uploadBytes(UploadTicket ticket, QByteArray bytes, QString fileName) const;
    QCoro::Task<> uploadFrom(UploadTicket ticket, std::unique_ptr<QIODevice> body, QString fileName,
                             std::shared_ptr<TransferControl> control = {}) const;
    [[nodiscard]] QCoro::Task<DownloadTicket> downloadUrl(QString token, qint64 fileId) const;
    [[nodiscard]] QCoro::Task<QByteArray> downloadBytes(QString url) const;
    [[nodiscard]] QCoro::Task<qint64> downloadInto(QString url, QIODevice& sink,
                                                   std::shared_ptr<TransferControl> control = {}) const;
    // Every share is valid for 7 days.
    [[nodiscard]] QCoro::Task<ShareResult> createShare(QString token, qint64 fileId) const;

private:
    ServiceRequester m_api;
    std::unique_ptr<DriveTransfer> m_transfer;
};

}  // namespace korvel
