#include "kit/app/render_item.h"

#include "kit/app/virtual_frames.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel::testing {

QImage renderItem(QQuickItem& item, QSize size, int frames)
{
    // The software renderer needs no GPU, so the same pixels come out on every machine.
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    QQuickWindow window;
    window.resize(size);
    item.setParentItem(window.contentItem());
    item.setSize(size);
    window.show();
    QCoreApplication::processEvents();

    QImage image;
    VirtualFrames clock;
    for (int i = 0; i < std::max(frames, 1); ++i) {
        clock.step();
        QCoreApplication::processEvents();
        image = window.grabWindow();
    }
    item.setParentItem(nullptr);
    return image;
}

QString galleryPath(const QString& name)
{
    const QDir dir(QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../gallery")));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}

}  // namespace korvel::testing
