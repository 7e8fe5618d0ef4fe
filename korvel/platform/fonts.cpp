#include "platform/fonts.h"

#include "platform/platform_log.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QResource>

namespace korvel {

QStringList loadBundledFonts()
{
    QStringList families;
    // Matched by suffix: a name filter would compile a regular expression, which costs the start
    // about a millisecond.
    QDirIterator files(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!path.endsWith(QLatin1String(".ttf")))
            continue;
        // The fonts are stored uncompressed, so the font engines read them in place: from a path,
        // the file is read into memory once when added and again for each face that a text uses.
        const QResource resource(path);
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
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
