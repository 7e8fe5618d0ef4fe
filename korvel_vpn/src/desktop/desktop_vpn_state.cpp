#include "desktop/desktop_vpn_state.h"

namespace korvel::vpn {

QString toString(DesktopVpnState state)
{
    switch (state) {
    case DesktopVpnState::disconnected:
        return QStringLiteral("DesktopVpnState.disconnected");
    case DesktopVpnState::connecting:
        return QStringLiteral("DesktopVpnState.connecting");
    case DesktopVpnState::connected:
        return QStringLiteral("DesktopVpnState.connected");
    case DesktopVpnState::reconnecting:
        return QStringLiteral("DesktopVpnState.reconnecting");
    }
    return {};
}

QString toString(PrivilegeStatus status)
{
    switch (status) {
    case PrivilegeStatus::granted:
        return QStringLiteral("PrivilegeStatus.granted");
    case PrivilegeStatus::needsElevation:
        return QStringLiteral("PrivilegeStatus.needsElevation");
    case PrivilegeStatus::denied:
        return QStringLiteral("PrivilegeStatus.denied");
    }
    return {};
}

}  // namespace korvel::vpn
