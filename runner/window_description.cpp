#include "window_description.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel::runner {

WindowDescription WindowDescription::fromResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("window description %s is missing", qPrintable(path));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    return {
        json.value("title").toString(),
        QRect(json.value("x").toInt(), json.value("y").toInt(), json.value("width").toInt(),
              json.value("height").toInt()),
        QSize(json.value("minimumWidth").toInt(), json.value("minimumHeight").toInt()),
    };
}

}  // namespace korvel::runner
