#pragma once

#include <QCoroTask>
#include <QHostAddress>
#include <QHostInfo>
#include <QString>

#include <functional>
#include <optional>

namespace korvel {

// A name lookup of the system: a host name gives its addresses, an address text its reverse name.
using HostLookup = std::function<QCoro::Task<QHostInfo>(QString)>;

// The system's lookup (QHostInfo), without blocking the event loop.
[[nodiscard]] QCoro::Task<QHostInfo> systemHostLookup(QString name);

// The address to probe for a target: the literal itself, else the first IPv4 address the lookup
// gives, else its first address; none when the lookup gives nothing.
[[nodiscard]] QCoro::Task<std::optional<QHostAddress>> resolveTarget(HostLookup lookup, QString target);

}  // namespace korvel
