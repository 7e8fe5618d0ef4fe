#include "kit/app/render_item.h"

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel::testing {
namespace {

// Frames in virtual time: each step advances every running animation and frame ticker by one
// 60 Hz frame, however long the rendering took.
class VirtualFrames final : public QAnimationDriver {
public:
    qint64 elapsed() const override { return m_elapsedMs; }

    void step()
    {
        m_elapsedMs += 16;
        advance();
    }

private:
    qint64 m_elapsedMs = 0;
};

}  // namespace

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

    VirtualFrames clock;
    clock.install();
    QImage image;
    for (int i = 0; i < std::max(frames, 1); ++i) {
        clock.step();
        QCoreApplication::processEvents();
        image = window.grabWindow();
    }
    clock.uninstall();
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
