#include "ui/korvel/shared_picture_item.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace korvel::ui {
namespace {

// Icons and emoji: a few hundred small pictures at most, each a few kilobytes.
constexpr qsizetype kCacheKilobytes = 4096;

}  // namespace

SharedPictureItem::SharedPictureItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

QImage SharedPictureItem::sharedPicture(const QString& key, qreal devicePixelRatio, const std::function<QImage()>& draw)
{
    static PictureCache<QString> pictures(kCacheKilobytes);
    return pictures.picture(key + QLatin1Char('@') + QString::number(devicePixelRatio, 'f', 2), draw);
}

QImage SharedPictureItem::paintedPicture(const QSizeF& logicalSize, qreal devicePixelRatio,
                                         const std::function<void(QPainter&)>& paint)
{
    const QSize pixels(int(std::ceil(logicalSize.width() * devicePixelRatio)),
                       int(std::ceil(logicalSize.height() * devicePixelRatio)));
    QImage drawn(pixels.expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(devicePixelRatio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    paint(painter);
    painter.end();
    return drawn;
}

void SharedPictureItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void SharedPictureItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        polish();
}

void SharedPictureItem::updatePolish()
{
    const QImage next = window() ? picture(window()->effectiveDevicePixelRatio()) : QImage();
    if (next.cacheKey() != m_image.cacheKey()) {
        m_image = next;
        m_imageChanged = true;
    }
    update();
}

QSGNode* SharedPictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // A new picture gets a new node, which owns its texture and frees it with itself.
    if (m_imageChanged || m_image.isNull()) {
        delete old;
        old = nullptr;
        m_imageChanged = false;
    }
    if (m_image.isNull())
        return nullptr;
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node) {
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(m_image));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
    }
    node->setRect(pictureRect(m_image));
    return node;
}

}  // namespace korvel::ui
