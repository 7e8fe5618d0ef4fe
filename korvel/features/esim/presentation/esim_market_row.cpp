#include "features/esim/presentation/esim_market_row.h"

#include "gen/translations.h"
#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/korvel_emoji.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

using ui::KorvelSizes;

constexpr qreal kEmoji = 22;
constexpr qreal kChevron = 16;

struct RowFonts {
    QFont title = ui::KorvelText::sans({}, KorvelSizes::kTextBody, {.weight = QFont::DemiBold}).font;
    QFont count = ui::KorvelText::mono({}, KorvelSizes::kTextLabel).font;
};

// Made once and kept for the whole run: every row draws with the same fonts.
const RowFonts& rowFonts()
{
    static const auto* const fonts = new RowFonts;
    return *fonts;
}

}  // namespace

EsimMarketRow::EsimMarketRow(QQuickItem* parent) : DrawnRow(parent) {}

void EsimMarketRow::setEmoji(const QString& emoji)
{
    if (emoji == m_emoji)
        return;
    m_emoji = emoji;
    relayout();
    emit changed();
}

void EsimMarketRow::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    relayout();
    emit changed();
}

void EsimMarketRow::setCount(int count)
{
    if (count == m_count)
        return;
    m_count = count;
    relayout();
    emit changed();
}

QString EsimMarketRow::spokenText() const
{
    return m_title + QStringLiteral(", ") + l10n::tr().esim.scope.planCount(m_count);
}

void EsimMarketRow::componentComplete()
{
    DrawnRow::componentComplete();
    relayout();
}

void EsimMarketRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    DrawnRow::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

// The emoji at the leading edge and the chevron at the trailing one, each `inset` in; the count
// before the chevron and the name, cut to fit, between; all centred on the height. Until the row
// is complete and has a size there is nothing to lay out.
void EsimMarketRow::relayout()
{
    if (!isComponentComplete() || width() <= 0 || height() <= 0)
        return;
    const RowFonts& fonts = rowFonts();
    const QFontMetricsF titleMetrics(fonts.title);
    const QFontMetricsF countMetrics(fonts.count);
    const qreal w = width();
    const qreal h = height();
    const qreal inset = KorvelSizes::kInset;

    m_emojiBox =
        QRectF(inset, (h - kEmoji) / 2, m_emoji.isEmpty() ? 0 : ui::KorvelEmoji::advance(m_emoji, kEmoji), kEmoji);
    m_chevron = QRectF(w - inset - kChevron, (h - kChevron) / 2, kChevron, kChevron);
    const QStaticText count = ui::shapedText(QString::number(m_count), fonts.count);
    const qreal countWidth = std::ceil(count.size().width());
    m_countLine = {count,
                   QRectF(m_chevron.left() - KorvelSizes::kSpaceMd - countWidth, (h - countMetrics.height()) / 2,
                          countWidth, countMetrics.height())};
    const qreal titleLeft = m_emojiBox.right() + KorvelSizes::kSpaceMd;
    const qreal titleWidth = std::max<qreal>(0, m_countLine.box.left() - KorvelSizes::kSpaceMd - titleLeft);
    QStaticText title = ui::shapedText(m_title, fonts.title);
    if (title.size().width() > titleWidth)
        title = ui::shapedText(titleMetrics.elidedText(m_title, Qt::ElideRight, titleWidth), fonts.title);
    m_titleLine = {title, QRectF(titleLeft, (h - titleMetrics.height()) / 2, titleWidth, titleMetrics.height())};
    update();
}

void EsimMarketRow::paint(QPainter* painter)
{
    const ui::KorvelTokens colours = tokens();
    const RowFonts& fonts = rowFonts();
    const qreal w = width();
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    ui::paintCardBorder(*painter, size(), ui::cardHairline(colours));
    if (!m_emoji.isEmpty())
        ui::KorvelEmoji::draw(*painter, placed(m_emojiBox).topLeft(), m_emoji, kEmoji, ratio);
    m_titleLine.draw(*painter, fonts.title, colours.ink(), w, mirrored());
    m_countLine.draw(*painter, fonts.count, colours.inkMuted(), w, mirrored());
    painter->drawImage(placed(m_chevron),
                       ui::iconPicture(mirrored() ? ui::KorvelIconName::chevLeft : ui::KorvelIconName::chevRight,
                                       colours.inkMuted(), ui::KorvelIcon::kStroke, kChevron, ratio));
}

}  // namespace korvel
