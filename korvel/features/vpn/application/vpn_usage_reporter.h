#pragma once

#include "features/vpn/application/engine_snapshot.h"

#include "util/clock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class MobileVpnClient;

// Reports each connected VPN session's traffic to the back end: every 300 seconds while it runs
// and once more, with the end time and duration, when it ends. Reports go out with the current
// access token and without a token refresh; a failed report is dropped.
class VpnUsageReporter final {
public:
    static constexpr Duration kPeriod = std::chrono::seconds(300);

    struct Sources {
        // The current access token; throws when signed out (then nothing is sent).
        std::function<QString()> accessToken;
        // A new session id (a random version 4 UUID).
        std::function<QString()> newSessionId;
        // The picked account server's id, none when the server is not an account server.
        std::function<std::optional<QString>()> accountNodeId;
        Clock* clock = &Clock::system();
    };

    VpnUsageReporter(std::shared_ptr<MobileVpnClient> client, Sources sources);
    ~VpnUsageReporter();
    VpnUsageReporter(const VpnUsageReporter&) = delete;
    VpnUsageReporter& operator=(const VpnUsageReporter&) = delete;

    void onSnapshot(const EngineSnapshot& snapshot);
    // Cancels the period timer; no final report.
    void dispose();

    // The node id a report carries for a server that is not an account server: its label, or a
    // log-safe name when the label is a share link.
    [[nodiscard]] static std::optional<QString> nodeIdForLabel(const std::optional<QString>& label);

private:
    struct Session {
        QString id;
        QDateTime startedAt;
        std::optional<QString> nodeId;
    };

    void start(const EngineSnapshot& snapshot);
    void end();
    void send(bool final);

    std::shared_ptr<MobileVpnClient> m_client;
    Sources m_sources;
    Clock& m_clock;
    std::optional<Session> m_session;
    std::optional<EngineSnapshot> m_lastConnected;
    std::unique_ptr<TimerHandle> m_timer;
};

}  // namespace korvel
