#pragma once

#include "vpn_errors.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace korvel {

// The engine's stages in index order; the desktop engine never publishes `initializing`.
enum class EngineStage { idle, initializing, connecting, reasserting, connected, disconnecting, failed };

// "EngineStage.connected".
[[nodiscard]] QString toString(EngineStage stage);
// "connected".
[[nodiscard]] QString stageName(EngineStage stage);

// The routing modes in index order.
enum class VpnRoutingMode { pac, smartGlobal, fullGlobal };

// "VpnRoutingMode.smartGlobal".
[[nodiscard]] QString toString(VpnRoutingMode mode);
// The value kept in the preferences: "pac", "smart_global", "full_global".
[[nodiscard]] QString storedValue(VpnRoutingMode mode);
// The mode of a stored value, none for any other text.
[[nodiscard]] std::optional<VpnRoutingMode> routingModeFromStored(const QString& value);

// What copyWith changes; unset values keep the old ones.
struct EngineSnapshotChanges {
    std::optional<EngineStage> stage;
    std::optional<QString> duration;
    std::optional<qint64> uploadBps;
    std::optional<qint64> downloadBps;
    std::optional<qint64> uploadBytes;
    std::optional<qint64> downloadBytes;
    std::optional<int> latencyMs;
    bool clearCounters = false;
    bool clearDuration = false;
    bool clearLatency = false;
};

// The engine's state as the screens draw it; replaced as a whole on every change.
struct EngineSnapshot {
    EngineStage stage = EngineStage::idle;
    std::optional<QString> duration;
    // Why the last connect failed (stage failed).
    std::optional<QString> error;
    // With a failure the user can remedy on this machine (the core missing or not root's alone,
    // the administrator prompt refused or unavailable): what it is. `error` stays the generic text.
    std::optional<vpn::SetupProblem> setupProblem;
    // The display name of the server or service being connected.
    std::optional<QString> label;
    qint64 uploadBps = 0;
    qint64 downloadBps = 0;
    qint64 uploadBytes = 0;
    qint64 downloadBytes = 0;
    std::optional<int> latencyMs;
    qint64 hevPacketsUp = 0;
    qint64 hevPacketsDown = 0;

    // A snapshot of `stage` with the error and label given and every counter 0.
    [[nodiscard]] static EngineSnapshot plain(EngineStage stage, std::optional<QString> error = std::nullopt,
                                              std::optional<QString> label = std::nullopt);

    // Keeps error, setupProblem and label; the packet counters go back to 0.
    [[nodiscard]] EngineSnapshot copyWith(const EngineSnapshotChanges& changes) const;

    bool operator==(const EngineSnapshot&) const = default;
};

enum class EngineRefusedReason { emptyUris };

// The engine refused a connect before starting it.
class EngineRefusedException final : public std::runtime_error {
public:
    explicit EngineRefusedException(EngineRefusedReason reason);
    [[nodiscard]] EngineRefusedReason reason() const { return m_reason; }
    // "EngineRefusedException(emptyUris)".
    [[nodiscard]] QString toString() const;

private:
    EngineRefusedReason m_reason;
};

}  // namespace korvel
