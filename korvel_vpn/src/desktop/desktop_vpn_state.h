#pragma once

#include <QString>

namespace korvel::vpn {

// The desktop tunnel of one connection: disconnected → connecting → connected → (reconnecting when
// the core exits) → disconnected.
enum class DesktopVpnState { disconnected, connecting, connected, reconnecting };

// "DesktopVpnState.connected".
[[nodiscard]] QString toString(DesktopVpnState state);

enum class PrivilegeStatus { granted, needsElevation, denied };

// "PrivilegeStatus.granted".
[[nodiscard]] QString toString(PrivilegeStatus status);

}  // namespace korvel::vpn
