#include "features/network/application/monitor_totals.h"

#include "ui/korvel/widgets/hourly_traffic_chart.h"

namespace korvel {
namespace {

TotalCell bytesCell(qint64 bytes)
{
    const ui::ByteSize size = ui::byteSize(bytes);
    return {size.value, size.unit};
}

}  // namespace

MonitorTotals MonitorTotals::fromSnapshot(const EngineSnapshot& snapshot)
{
    const TotalCell hosts{QStringLiteral("0"), QStringLiteral("hosts")};
    if (snapshot.stage != EngineStage::connected) {
        const TotalCell idle{QStringLiteral("—"), QStringLiteral("idle")};
        return {idle, idle, hosts};
    }
    return {bytesCell(snapshot.uploadBytes), bytesCell(snapshot.downloadBytes), hosts};
}

}  // namespace korvel
