#pragma once

#include "host_store.h"

#include <QString>

#include <optional>

namespace korvel::testing {

// A host store that remembers no host: every run starts from the first candidate.
class NoHostStore final : public HostStore {
public:
    std::optional<QString> readString(const QString&) const override { return std::nullopt; }
    void writeString(const QString&, const QString&) override {}
};

}  // namespace korvel::testing
