#pragma once

#include <QString>

namespace korvel {

// A display label for a share link that never carries its secret: the link's remark, else its
// scheme with host and port ("vless · example.com:443"), else the scheme alone ("vless link").
[[nodiscard]] QString shareLinkLabel(const QString& link);

}  // namespace korvel
