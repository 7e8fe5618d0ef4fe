#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace korvel {

// Query parameters in order, each value exactly as the server is to read it back.
using QueryItems = std::vector<std::pair<QString, QString>>;

// The query text to send: every key and value percent-encoded but for the unreserved characters,
// "%" and "+" included, so the server reads back exactly the text that was given ("x%41" stays
// "x%41", "a+b" does not turn into "a b").
[[nodiscard]] QString encodedQuery(const QueryItems& query);

}  // namespace korvel
