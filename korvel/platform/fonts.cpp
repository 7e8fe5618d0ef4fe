#include "platform/fonts.h"

#include "platform/platform_log.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace korvel {

QStringList loadBundledFonts()
{
    QStringList families;
    QDirIterator files(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qCWarning(lcPlatform) << "font not loaded:" << path;
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

}  // namespace korvel
