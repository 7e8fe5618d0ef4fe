#include "features/esim/presentation/esim_flag_face.h"

#include "features/esim/application/esim_flag.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/korvel_emoji.h"
#include "ui/korvel/shared_picture_item.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

constexpr qreal kBadgeLetter = 0.12;
constexpr qreal kBadgePadding = 4;
constexpr qreal kSmallestBadge = 5;
constexpr qreal kEmojiScale = 0.72;

// The badge's font: bold monospace at the pill's size for the tile's height, smaller when the
// badge would not fit across the tile.
QFont badgeFont(const QString& badge, const QRectF& tile)
{
    const qreal size = esimFlagBadgeFontSize(tile.height());
    QFont font = ui::KorvelText::mono({}, size, {.letter = kBadgeLetter, .weight = QFont::Bold}).font;
    const qreal room = tile.width() - 2 * kBadgePadding;
    const qreal width = QFontMetricsF(font).horizontalAdvance(badge);
    if (width > room && width > 0) {
        font.setPixelSize(int(std::max(kSmallestBadge, std::floor(size * room / width))));
        font.setLetterSpacing(QFont::AbsoluteSpacing, kBadgeLetter * font.pixelSize());
    }
    return font;
}

}  // namespace

void paintEsimFlagFace(QPainter& painter, const QRectF& tile, const QString& emoji, const QString& badge, qreal radius,
                       const ui::KorvelTokens& colours, qreal devicePixelRatio)
{
    // Lists show the same few faces row after row: each is drawn once and shared.
    const QColor positive = colours.positive();
    const QString key = QStringLiteral("flag:%1:%2:%3x%4:%5:%6")
                            .arg(emoji, badge)
                            .arg(tile.width())
                            .arg(tile.height())
                            .arg(radius)
                            .arg(badge.isEmpty() ? 0 : positive.rgba(), 0, 16);
    const QImage face = ui::SharedPictureItem::sharedPicture(key, devicePixelRatio, [&] {
        return ui::SharedPictureItem::paintedPicture(tile.size(), devicePixelRatio, [&](QPainter& picture) {
            picture.setRenderHint(QPainter::Antialiasing);
            const QRectF area(QPointF(0, 0), tile.size());
            const QRectF edge = area.adjusted(0.5, 0.5, -0.5, -0.5);
            if (!badge.isEmpty()) {
                QColor fill = positive;
                fill.setAlphaF(0.14f);
                QColor border = positive;
                border.setAlphaF(0.55f);
                picture.setPen(QPen(border, 1));
                picture.setBrush(fill);
                picture.drawRoundedRect(edge, radius, radius);
                picture.setFont(badgeFont(badge, area));
                picture.setPen(positive);
                picture.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, badge);
                return;
            }
            if (!emoji.isEmpty()) {
                const QImage glyphs = ui::KorvelEmoji::image(emoji, kEmojiScale * area.height(), devicePixelRatio);
                const QSizeF size = glyphs.deviceIndependentSize();
                picture.drawImage(QRectF(area.center() - QPointF(size.width(), size.height()) / 2, size), glyphs);
            }
            picture.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.09f), 1));
            picture.setBrush(Qt::NoBrush);
            picture.drawRoundedRect(edge, radius, radius);
        });
    });
    painter.drawImage(QRectF(tile.topLeft(), face.deviceIndependentSize()), face);
}

EsimFlagFace::EsimFlagFace(QQuickItem* parent) : ThemedPaintedItem(parent) {}

void EsimFlagFace::setEmoji(const QString& emoji)
{
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    update();
    emit emojiChanged();
}

void EsimFlagFace::setBadge(const QString& badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    update();
    emit badgeChanged();
}

void EsimFlagFace::setRadius(qreal radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

QStringList EsimFlagFace::drawnTexts() const
{
    return m_badge.isEmpty() ? QStringList() : QStringList{m_badge};
}

void EsimFlagFace::paint(QPainter* painter)
{
    paintEsimFlagFace(*painter, boundingRect(), m_emoji, m_badge, m_radius, tokens(),
                      window() ? window()->effectiveDevicePixelRatio() : 1);
}

}  // namespace korvel
