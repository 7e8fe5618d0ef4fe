#pragma once

#include <QString>

#include <exception>

namespace korvel {

// The text form of any failure the sign-in code meets, for messages and breadcrumbs. It never
// quotes input: a JSON parse failure is named by its position only, because the text parsed may
// hold tokens.
[[nodiscard]] QString errorText(const std::exception_ptr& error);

}  // namespace korvel
