#pragma once

#include <QString>

#include <optional>

namespace korvel {

// Log-safe renderings: server links, ICCIDs and secret texts never reach a log in the clear.
[[nodiscard]] QString redactUri(const QString& text, const QString& stage = {});
[[nodiscard]] QString redactIccid(const QString& text);
[[nodiscard]] QString redactBytes(const std::optional<QString>& text);

}  // namespace korvel
