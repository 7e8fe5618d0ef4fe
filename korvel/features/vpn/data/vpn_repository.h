#pragma once

#include "models/vpn_models.h"
#include "state/provider_container.h"
#include "stub_korvel_vpn.h"
#include "vpn_client.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// The API library's VPN client with the session's access token: the hosted servers, their
// WireGuard profiles and the user's self-hosted servers. No token refresh: a 401 reaches the caller.
class VpnRepository final {
public:
    // The current access token; throws std::logic_error("vpn API called while signed out").
    using TokenGetter = std::function<QString()>;

    VpnRepository(std::shared_ptr<VpnClient> client, TokenGetter token);

    [[nodiscard]] QCoro::Task<VpnServerList> listServers() const;
    [[nodiscard]] QCoro::Task<korvel_api::VpnProfile> getProfile(QString serverId) const;
    [[nodiscard]] QCoro::Task<ByoVpnServerList> listByoServers() const;
    [[nodiscard]] QCoro::Task<ByoEnrollment> createByoServer(QString name) const;
    QCoro::Task<> deleteByoServer(QString id) const;

private:
    std::shared_ptr<VpnClient> m_client;
    TokenGetter m_token;
};

enum class VpnSessionState { disconnected, connecting, connected, error };

// "VpnSessionState.connected".
[[nodiscard]] QString toString(VpnSessionState state);

// The older VPN screen's simulated session.
struct VpnSession {
    VpnSessionState state = VpnSessionState::disconnected;
    std::optional<QString> serverId;
    std::optional<korvel_api::VpnProfile> profile;
    std::optional<QString> error;
};

// Runs the simulated session: fetches the server's WireGuard profile and hands it to the simulated
// tunnel. Touches neither the proxy core nor the engine.
class VpnSessionController final : public QObject {
    Q_OBJECT

public:
    static inline const QString kNetworkError = QStringLiteral("Network error. Check your connection and try again.");

    VpnSessionController(std::function<std::shared_ptr<VpnRepository>()> repository,
                         std::shared_ptr<vpn::StubKorvelVpn> tunnel, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(VpnSessionController)

    [[nodiscard]] const VpnSession& session() const { return m_session; }

    // Back-end and transport failures end in state error; any other failure reaches the caller
    // and the session stays connecting.
    QCoro::Task<> connect(QString serverId);
    QCoro::Task<> disconnect();

Q_SIGNALS:
    void changed();

private:
    void publish(VpnSession session);

    std::function<std::shared_ptr<VpnRepository>()> m_repository;
    std::shared_ptr<vpn::StubKorvelVpn> m_tunnel;
    VpnSession m_session;
};

// Rebuilt on every session notification; the token is read at call time.
extern const Provider<std::shared_ptr<VpnRepository>> vpnRepositoryProvider;
extern const AsyncProvider<VpnServerList> vpnServersProvider;
extern const AsyncProvider<ByoVpnServerList> byoServersProvider;
// The simulated tunnel for the run; closed when the provider goes.
extern const Provider<std::shared_ptr<vpn::StubKorvelVpn>> vpnEngineProvider;
// The simulated session while the older VPN screen watches it.
extern const Provider<std::shared_ptr<VpnSessionController>> vpnSessionProvider;

}  // namespace korvel
