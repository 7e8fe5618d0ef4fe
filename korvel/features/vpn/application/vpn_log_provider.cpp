#include "features/vpn/application/vpn_log_provider.h"

namespace korvel {
namespace {

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogBufferInstanceProvider{
    QStringLiteral("vpnLogBufferInstanceProvider"), [](Ref) { return std::make_shared<vpn::VpnLogBuffer>(); }};

}  // namespace

const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogProvider{QStringLiteral("vpnLogProvider"), [](Ref ref) {
    auto buffer = ref.watch(vpnLogBufferInstanceProvider);
    const auto connection = QObject::connect(buffer.get(), &vpn::VpnLogBuffer::changed, [ref] { ref.invalidateSelf(); });
    ref.onDispose([connection] { QObject::disconnect(connection); });
    return buffer;
}};

}  // namespace korvel
