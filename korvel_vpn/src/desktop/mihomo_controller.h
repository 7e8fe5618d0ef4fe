#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace korvel::vpn {

// The byte totals the core has carried since it started.
struct TrafficTotals {
    qint64 upload = 0;
    qint64 download = 0;
};

// A client of one core's local control plane, used to see when the core is ready.
class MihomoController final {
public:
    static constexpr Duration kAnswerLimit = std::chrono::seconds(2);
    static constexpr Duration kReadyLimit = std::chrono::seconds(10);
    static constexpr Duration kPollInterval = std::chrono::milliseconds(250);

    MihomoController(QString host, int port, QString secret, Clock& clock = Clock::system());
    ~MihomoController();
    Q_DISABLE_COPY_MOVE(MihomoController)

    // One GET of the control plane's root with the bearer secret: ready when it answers 200; the
    // answer's headers must arrive within two seconds. Any error counts as not ready.
    [[nodiscard]] QCoro::Task<bool> isReady();
    // Polls every 250 ms until ready or ten seconds have passed; false at once after `close`.
    [[nodiscard]] QCoro::Task<bool> waitUntilReady();
    // One GET of "/connections": its "uploadTotal" and "downloadTotal"; none when the core does not
    // answer 200 within two seconds or the answer lacks them.
    [[nodiscard]] QCoro::Task<std::optional<TrafficTotals>> trafficTotals();
    // Aborts the open request; the controller answers nothing after this.
    void close();

private:
    [[nodiscard]] QNetworkRequest request(const QString& path) const;

    QString m_host;
    int m_port;
    QString m_secret;
    Clock& m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_openReply;
    bool m_closed = false;
};

}  // namespace korvel::vpn
