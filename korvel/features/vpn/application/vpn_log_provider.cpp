#include "features/vpn/application/vpn_log_provider.h"

#include "state/notifier_provider.h"

namespace korvel {
namespace {

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogBufferInstanceProvider{
    QStringLiteral("vpnLogBufferInstanceProvider"), [](Ref) { return std::make_shared<vpn::VpnLogBuffer>(); }};

}  // namespace

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogProvider{
    QStringLiteral("vpnLogProvider"), [](Ref ref) { return watchNotifier(ref, vpnLogBufferInstanceProvider); }};

const StateProvider<int> vpnReconnectCountProvider{QStringLiteral("vpnReconnectCountProvider"), [](Ref) { return 0; }};

}  // namespace korvel
