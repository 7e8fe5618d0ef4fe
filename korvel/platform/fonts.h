#pragma once

#include <QStringList>

namespace korvel {

// Registers every bundled font file (JetBrains Mono, Space Grotesk) with the application; the
// families that were added, in no particular order. A file that fails to load is logged.
QStringList loadBundledFonts();

}  // namespace korvel
