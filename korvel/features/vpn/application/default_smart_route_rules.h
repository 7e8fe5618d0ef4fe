#pragma once

#include <QString>

namespace korvel {

// The built-in routing rules that apply while the engine has no custom ones: three comment lines,
// then DIRECT and PROXY rules of the domain, keyword, exact-domain and address types, ending with
// the MATCH rule that sends the rest through the tunnel. The rules editor starts from it and
// puts it back on reset.
[[nodiscard]] const QString& defaultSmartRouteRulesText();

}  // namespace korvel
