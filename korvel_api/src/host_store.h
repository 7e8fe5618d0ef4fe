#pragma once

#include <QString>

#include <optional>

namespace korvel {

// Where the host resolver keeps the last good API origin across runs.
class HostStore {
public:
    virtual ~HostStore() = default;
    // Answers at once, from memory.
    [[nodiscard]] virtual std::optional<QString> readString(const QString& key) const = 0;
    // Stores in the background; callers do not wait for it and do not see its failure.
    virtual void writeString(const QString& key, const QString& value) = 0;
};

}  // namespace korvel
