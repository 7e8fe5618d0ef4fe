#pragma once

#include <QString>
#include <QUrlQuery>

namespace korvel {

// The query text to send: every key and value percent-encoded but for the unreserved characters.
// QUrlQuery leaves "+" as it is, which servers read as a space; here it goes out as "%2B", so the
// server reads back exactly the text that was given.
[[nodiscard]] QString encodedQuery(const QUrlQuery& query);

}  // namespace korvel
