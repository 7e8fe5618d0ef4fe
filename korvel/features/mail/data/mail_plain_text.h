#pragma once

#include <QString>

namespace korvel {

// A message's HTML body as the plain text the message view shows: script and style elements
// dropped with their content, line breaks and paragraph ends kept as newlines, every other tag
// removed, the six common entities decoded (the ampersand first), runs of blank lines shortened
// to one, and the ends trimmed. Nothing else is decoded or changed.
[[nodiscard]] QString mailPlainText(const QString& html);

}  // namespace korvel
