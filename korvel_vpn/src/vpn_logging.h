#pragma once

#include <QLoggingCategory>

namespace korvel::vpn {

// The VPN package's one logging category; messages carry the console tag of their area.
Q_DECLARE_LOGGING_CATEGORY(lcVpn)

}  // namespace korvel::vpn
