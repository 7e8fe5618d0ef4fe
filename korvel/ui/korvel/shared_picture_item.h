#pragma once

#include <QCache>
#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QPainter;

namespace korvel::ui {

// Pictures kept by their look, `Key`, up to `kilobytes` in all; the least used go first.
template<typename Key>
class PictureCache final {
public:
    explicit PictureCache(qsizetype kilobytes) : m_pictures(kilobytes) {}

    // The picture kept under `key`, drawn by `draw` the first time it is asked for.
    template<typename Draw>
    [[nodiscard]] QImage picture(const Key& key, const Draw& draw)
    {
        if (const QImage* kept = m_pictures.object(key))
            return *kept;
        const QImage drawn = draw();
        m_pictures.insert(key, new QImage(drawn), qMax<qsizetype>(1, drawn.sizeInBytes() / 1024));
        return drawn;
    }

private:
    QCache<Key, QImage> m_pictures;
};

// An item that shows one small picture which every item of the same look shares: the picture is
// drawn once per look and pixel ratio and kept, so a list of many rows draws it once, not once
// per row. Subclasses say which picture their look needs and where it sits; they call
// `repicture` when their look changes.
class SharedPictureItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_DISABLE_COPY_MOVE(SharedPictureItem)

public:
    // The picture kept under `key` for a screen of `devicePixelRatio`, drawn by `draw` the first
    // time it is asked for.
    [[nodiscard]] static QImage sharedPicture(const QString& key, qreal devicePixelRatio,
                                              const std::function<QImage()>& draw);
    // A transparent picture of `logicalSize` for a screen of `devicePixelRatio`, painted by `paint`
    // in logical pixels.
    [[nodiscard]] static QImage paintedPicture(const QSizeF& logicalSize, qreal devicePixelRatio,
                                               const std::function<void(QPainter&)>& paint);

protected:
    explicit SharedPictureItem(QQuickItem* parent);

    // The picture of the current look for a screen of `devicePixelRatio`; null when none shows.
    [[nodiscard]] virtual QImage picture(qreal devicePixelRatio) const = 0;
    // Where `picture` is drawn, in the item's coordinates.
    [[nodiscard]] virtual QRectF pictureRect(const QImage& picture) const = 0;
    void repicture() { polish(); }

    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QImage m_image;
    bool m_imageChanged = false;
};

}  // namespace korvel::ui
