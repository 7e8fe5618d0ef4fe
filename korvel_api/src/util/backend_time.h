#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvel {

// A timestamp as the back end writes it: ISO 8601, with milliseconds or without, and a blank
// allowed in place of the "T". One with a zone designator or a numeric offset is the moment in
// UTC (so its date and time read as UTC); one without is the local time as written. None when the
// text does not parse.
[[nodiscard]] std::optional<QDateTime> parseBackendTimestamp(const QString& text);

}  // namespace korvel
