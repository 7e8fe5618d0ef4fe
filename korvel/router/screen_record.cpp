#include "router/screen_record.h"

#include <QHash>

namespace korvel {
namespace {

QHash<QString, ScreenRecord>& records()
{
    static QHash<QString, ScreenRecord> all;
    return all;
}

}  // namespace

QUrl ScreenRecord::pageUrl() const
{
    return QUrl(QStringLiteral("qrc:/Korvel/%1/%2Page.qml").arg(folder, id));
}

const ScreenRecord* ScreenRecords::find(const QString& id)
{
    const auto found = records().constFind(id);
    return found == records().constEnd() ? nullptr : &*found;
}

QUrl ScreenRecords::pageUrl(const QString& id)
{
    const ScreenRecord* record = find(id);
    return record ? record->pageUrl() : QUrl(QStringLiteral("qrc:/Korvel/router/PlaceholderPage.qml"));
}

QList<QString> ScreenRecords::ids()
{
    return records().keys();
}

void ScreenRecords::add(ScreenRecord record)
{
    Q_ASSERT(!records().contains(record.id));
    const QString id = record.id;
    records().insert(id, std::move(record));
}

}  // namespace korvel
