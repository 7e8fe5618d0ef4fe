#include "vpn_logging.h"

namespace korvel::vpn {

Q_LOGGING_CATEGORY(lcVpn, "korvel.vpn")

}  // namespace korvel::vpn
