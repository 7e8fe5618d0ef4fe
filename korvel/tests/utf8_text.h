#pragma once

#include <QString>

#include <optional>

namespace korvel::testing {

// Shorthands for the UTF-8 literals the tests write their expected texts in.
inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}

inline std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(u(text)) : std::nullopt;
}

}  // namespace korvel::testing
