#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// A display name made from an e-mail address: the part before the at sign, split at runs of ".",
// "_" and "-", each piece with its first letter upper-cased ("mia.lopez_r@…" gives "Mia Lopez R");
// `fallback` when nothing is left.
[[nodiscard]] QString nameFromEmail(const QString& address, const QString& fallback);

// Up to two initials of a name: the first letters of its first two words, or the first two
// letters of a one-word name; "?" for a blank name.
[[nodiscard]] QString initialsFrom(const QString& name);

// Whether a DNS entry is an address: four dot-separated decimal numbers of 0 to 255, or an IPv6
// address.
[[nodiscard]] bool isDnsIpLiteral(const QString& piece);

// The DNS servers of a comma or space separated entry, each once, in their first order; `defaults`
// for an entry with none; none when any piece is not an address.
[[nodiscard]] std::optional<QStringList> parseDnsInput(const QString& text, const QStringList& defaults);

}  // namespace korvel
