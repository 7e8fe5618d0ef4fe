#include "features/network/application/signal_reading.h"

namespace korvel {

int signalBars(int dbm)
{
    if (dbm >= -50)
        return 4;
    if (dbm >= -60)
        return 3;
    if (dbm >= -70)
        return 2;
    if (dbm >= -80)
        return 1;
    return 0;
}

QString signalVerdict(int dbm)
{
    if (dbm >= -50)
        return QStringLiteral("Excellent · typical for same-room");
    if (dbm >= -60)
        return QStringLiteral("Good · same-floor reach");
    if (dbm >= -67)
        return QStringLiteral("Fair · walls between you and the AP");
    if (dbm >= -75)
        return QStringLiteral("Weak · expect packet loss");
    return QStringLiteral("Poor · move closer to the AP");
}

QList<int> nextSignalHistory(const QList<int>& history, const WifiSnapshot& snapshot)
{
    if (!snapshot.connected)
        return {};
    if (!snapshot.rssi)
        return history;
    if (history.isEmpty())
        return QList<int>(kSignalHistoryLength, *snapshot.rssi);
    QList<int> next = history.mid(1);
    next.append(*snapshot.rssi);
    return next;
}

}  // namespace korvel
