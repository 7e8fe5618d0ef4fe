#pragma once

#include <QString>

namespace korvel {

// Whether a text may be handed to the ping utility as its target: an IP address literal or a
// host name of letters, digits and hyphens (no label starting or ending with a hyphen), so
// nothing can be read as an option and no blank or control character gets through.
[[nodiscard]] bool isValidPingTarget(const QString& target);

}  // namespace korvel
