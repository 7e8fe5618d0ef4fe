#include "features/vpn/application/engine_snapshot.h"

namespace korvel {

QString stageName(EngineStage stage)
{
    switch (stage) {
    case EngineStage::idle:
        return QStringLiteral("idle");
    case EngineStage::initializing:
        return QStringLiteral("initializing");
    case EngineStage::connecting:
        return QStringLiteral("connecting");
    case EngineStage::reasserting:
        return QStringLiteral("reasserting");
    case EngineStage::connected:
        return QStringLiteral("connected");
    case EngineStage::disconnecting:
        return QStringLiteral("disconnecting");
    case EngineStage::failed:
        return QStringLiteral("failed");
    }
    return {};
}

QString toString(EngineStage stage)
{
    return QStringLiteral("EngineStage.") + stageName(stage);
}

QString toString(VpnRoutingMode mode)
{
    switch (mode) {
    case VpnRoutingMode::pac:
        return QStringLiteral("VpnRoutingMode.pac");
    case VpnRoutingMode::smartGlobal:
        return QStringLiteral("VpnRoutingMode.smartGlobal");
    case VpnRoutingMode::fullGlobal:
        return QStringLiteral("VpnRoutingMode.fullGlobal");
    }
    return {};
}

QString storedValue(VpnRoutingMode mode)
{
    switch (mode) {
    case VpnRoutingMode::pac:
        return QStringLiteral("pac");
    case VpnRoutingMode::smartGlobal:
        return QStringLiteral("smart_global");
    case VpnRoutingMode::fullGlobal:
        return QStringLiteral("full_global");
    }
    return {};
}

std::optional<VpnRoutingMode> routingModeFromStored(const QString& value)
{
    for (const auto mode : {VpnRoutingMode::pac, VpnRoutingMode::smartGlobal, VpnRoutingMode::fullGlobal}) {
        if (storedValue(mode) == value)
            return mode;
    }
    return std::nullopt;
}

EngineSnapshot EngineSnapshot::plain(EngineStage stage, std::optional<QString> error, std::optional<QString> label)
{
    EngineSnapshot snapshot;
    snapshot.stage = stage;
    snapshot.error = std::move(error);
    snapshot.label = std::move(label);
    return snapshot;
}

EngineSnapshot EngineSnapshot::copyWith(const EngineSnapshotChanges& changes) const
{
    EngineSnapshot next = *this;
    next.stage = changes.stage.value_or(stage);
    next.duration = changes.clearDuration ? std::nullopt : (changes.duration ? changes.duration : duration);
    next.latencyMs = changes.clearLatency ? std::nullopt : (changes.latencyMs ? changes.latencyMs : latencyMs);
    if (changes.clearCounters) {
        next.uploadBps = next.downloadBps = next.uploadBytes = next.downloadBytes = 0;
    } else {
        next.uploadBps = changes.uploadBps.value_or(uploadBps);
        next.downloadBps = changes.downloadBps.value_or(downloadBps);
        next.uploadBytes = changes.uploadBytes.value_or(uploadBytes);
        next.downloadBytes = changes.downloadBytes.value_or(downloadBytes);
    }
    next.hevPacketsUp = 0;
    next.hevPacketsDown = 0;
    return next;
}

EngineRefusedException::EngineRefusedException(EngineRefusedReason reason)
    : std::runtime_error("EngineRefusedException(emptyUris)"), m_reason(reason)
{
}

QString EngineRefusedException::toString() const
{
    switch (m_reason) {
    case EngineRefusedReason::emptyUris:
        return QStringLiteral("EngineRefusedException(emptyUris)");
    }
    return {};
}

}  // namespace korvel
