#include "features/vpn/data/vpn_repository.h"

#include "errors.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "state/notifier_provider.h"

#include <QPointer>

#include <stdexcept>

namespace korvel {

VpnRepository::VpnRepository(std::shared_ptr<VpnClient> client, TokenGetter token)
    : m_client(std::move(client)), m_token(std::move(token))
{
}

QCoro::Task<VpnServerList> VpnRepository::listServers() const
{
    QString token = m_token();
    co_return co_await m_client->listServers(std::move(token));
}

QCoro::Task<korvel_api::VpnProfile> VpnRepository::getProfile(QString serverId) const
{
    QString token = m_token();
    co_return co_await m_client->getProfile(std::move(token), std::move(serverId));
}

QCoro::Task<ByoVpnServerList> VpnRepository::listByoServers() const
{
    QString token = m_token();
    co_return co_await m_client->listByoServers(std::move(token));
}

QCoro::Task<ByoEnrollment> VpnRepository::createByoServer(QString name) const
{
    QString token = m_token();
    co_return co_await m_client->createByoServer(std::move(token), std::move(name));
}

QCoro::Task<> VpnRepository::deleteByoServer(QString id) const
{
    QString token = m_token();
    co_await m_client->deleteByoServer(std::move(token), std::move(id));
}

QString toString(VpnSessionState state)
{
    switch (state) {
    case VpnSessionState::disconnected:
        return QStringLiteral("VpnSessionState.disconnected");
    case VpnSessionState::connecting:
        return QStringLiteral("VpnSessionState.connecting");
    case VpnSessionState::connected:
        return QStringLiteral("VpnSessionState.connected");
    case VpnSessionState::error:
        return QStringLiteral("VpnSessionState.error");
    }
    return {};
}

VpnSessionController::VpnSessionController(std::function<std::shared_ptr<VpnRepository>()> repository,
                                           std::shared_ptr<vpn::StubKorvelVpn> tunnel, QObject* parent)
    : QObject(parent), m_repository(std::move(repository)), m_tunnel(std::move(tunnel))
{
}

void VpnSessionController::publish(VpnSession session)
{
    m_session = std::move(session);
    Q_EMIT changed();
}

QCoro::Task<> VpnSessionController::connect(QString serverId)
{
    QPointer guard(this);
    publish({VpnSessionState::connecting, serverId, std::nullopt, std::nullopt});
    std::optional<QString> failure;
    try {
        const std::shared_ptr<VpnRepository> repository = m_repository();
        auto fetching = repository->getProfile(serverId);
        const korvel_api::VpnProfile profile = co_await std::move(fetching);
        vpn::VpnProfile tunnelProfile;
        tunnelProfile.wireGuardConf = profile.interfaceConfig;
        const std::shared_ptr<vpn::StubKorvelVpn> tunnel = m_tunnel;
        co_await tunnel->connect(std::move(tunnelProfile));
        if (guard)
            publish({VpnSessionState::connected, serverId, profile, std::nullopt});
        co_return;
    } catch (const KorvelApiException& e) {
        failure = e.problem().title;
    } catch (const KorvelTransportException&) {
        failure = kNetworkError;
    }
    if (guard)
        publish({VpnSessionState::error, serverId, std::nullopt, failure});
}

QCoro::Task<> VpnSessionController::disconnect()
{
    QPointer guard(this);
    const std::shared_ptr<vpn::StubKorvelVpn> tunnel = m_tunnel;
    co_await tunnel->disconnect();
    if (guard)
        publish(VpnSession{});
}

const Provider<std::shared_ptr<VpnRepository>> vpnRepositoryProvider{
    QStringLiteral("vpnRepositoryProvider"), [](Ref ref) {
        const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
        return std::make_shared<VpnRepository>(ref.watch(vpnClientProvider), [session] {
            const auto& bundle = session->bundle();
            if (!bundle)
                throw std::logic_error("vpn API called while signed out");
            return bundle->tokens().accessToken();
        });
    }};

const AsyncProvider<VpnServerList> vpnServersProvider{QStringLiteral("vpnServersProvider"),
                                                      [](Ref ref) -> QCoro::Task<VpnServerList> {
                                                          const auto repository = ref.watch(vpnRepositoryProvider);
                                                          co_return co_await repository->listServers();
                                                      }};

const AsyncProvider<ByoVpnServerList> byoServersProvider{QStringLiteral("byoServersProvider"),
                                                         [](Ref ref) -> QCoro::Task<ByoVpnServerList> {
                                                             const auto repository = ref.watch(vpnRepositoryProvider);
                                                             co_return co_await repository->listByoServers();
                                                         }};

const Provider<std::shared_ptr<vpn::StubKorvelVpn>> vpnEngineProvider{QStringLiteral("vpnEngineProvider"), [](Ref ref) {
                                                                          auto tunnel =
                                                                              std::make_shared<vpn::StubKorvelVpn>();
                                                                          ref.onDispose([weak = std::weak_ptr(tunnel)] {
                                                                              if (auto alive = weak.lock())
                                                                                  alive->close();
                                                                          });
                                                                          return tunnel;
                                                                      }};

namespace {

const Provider<std::shared_ptr<VpnSessionController>> vpnSessionControllerInstanceProvider{
    QStringLiteral("vpnSessionControllerInstanceProvider"),
    [](Ref ref) {
        return std::make_shared<VpnSessionController>([ref] { return ref.read(vpnRepositoryProvider); },
                                                      ref.read(vpnEngineProvider));
    },
    Lifetime::AutoDispose};

}  // namespace

const Provider<std::shared_ptr<VpnSessionController>> vpnSessionProvider{
    QStringLiteral("vpnSessionProvider"),
    [](Ref ref) { return watchNotifier(ref, vpnSessionControllerInstanceProvider); }, Lifetime::AutoDispose};

}  // namespace korvel
