#include "features/esim/presentation/esim_scope_row.h"

#include "features/esim/presentation/esim_flag_face.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QQuickWindow>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

using ui::KorvelSizes;
using ui::KorvelText;

constexpr qreal kInset = KorvelSizes::kInset;
constexpr qreal kSimIcon = 12;
constexpr int kTitleLines = 2;

struct CardFonts {
    QFont title = KorvelText::sans({}, KorvelSizes::kTextBody, {.weight = QFont::Bold}).font;
    QFont meta = KorvelText::mono({}, KorvelSizes::kTextLabel).font;
    QFont carrier = KorvelText::sans({}, KorvelSizes::kTextSmall).font;
    QFont price = KorvelText::sans({}, KorvelSizes::kTextTitle, {.weight = QFont::Bold}).font;
    QFont badge = KorvelText::mono({}, KorvelSizes::kTextMicro, {.weight = QFont::DemiBold}).font;
};

// Made once and kept for the whole run: every line draws with the same fonts.
const CardFonts& cardFonts()
{
    static const auto* const fonts = new CardFonts;
    return *fonts;
}

// `text` broken into lines of at most `width`, like a wrapping text: at word boundaries, or
// anywhere in a word too long for a line; past `maxLines`, the last line ends in an ellipsis.
QStringList wrapped(const QString& text, const QFont& font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The badges as tags: the best-value mark outlined, data-only muted.
QList<ui::TagRow::Tag> badgeTags(const QStringList& badges)
{
    using Look = ui::TagRow::Look;
    QList<ui::TagRow::Tag> tags;
    for (const QString& badge : badges) {
        const Look look = badge == QLatin1String("Best value") ? Look::outlined
            : badge == QLatin1String("Data-only")              ? Look::muted
                                                               : Look::filled;
        tags.append({badge, look});
    }
    return tags;
}

}  // namespace

EsimScopeRow::EsimScopeRow(QQuickItem* parent) : DrawnRow(parent) {}

void EsimScopeRow::setContent(const EsimScopeRowContent& content)
{
    if (content == m_content)
        return;
    if (content.badges != m_content.badges)
        m_tags.setTags(badgeTags(content.badges), cardFonts().badge);
    m_content = content;
    setCard(!content.section);
    if (isComponentComplete())
        relayout();
    emit contentChanged();
    emit changed();
}

qreal EsimScopeRow::chipsTop() const
{
    return m_tagsTop + m_tags.height() + KorvelSizes::kSpaceSm;
}

QStringList EsimScopeRow::drawnTexts() const
{
    if (m_content.section)
        return {m_content.label.toUpper(), QString::number(m_content.count)};
    QStringList texts{m_content.title};
    for (const QString& text : {m_content.flagBadge, m_content.validity, m_content.carriers, m_content.carriersChoose,
                                m_content.price, m_content.perGb}) {
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

QString EsimScopeRow::accessibleName() const
{
    if (m_content.section)
        return m_content.label + QStringLiteral(", ") + l10n::tr().esim.scope.planCount(m_content.count);
    return (drawnTexts() + m_content.badges).join(QStringLiteral(", "));
}

void EsimScopeRow::componentComplete()
{
    DrawnRow::componentComplete();
    relayout();
    emit changed();
}

void EsimScopeRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    DrawnRow::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width() && isComponentComplete()) {
        relayout();
        emit changed();
    }
}

// Until the line has a width there is nothing to lay out.
void EsimScopeRow::relayout()
{
    if (width() <= 0)
        return;
    if (m_content.section)
        layOutCaption();
    else
        layOutCard();
    update();
}

void EsimScopeRow::layOutCaption()
{
    const CardFonts& fonts = cardFonts();
    const QFontMetricsF metrics(fonts.meta);
    const qreal top = KorvelSizes::kSpaceSm;
    const QStaticText count = ui::shapedText(QString::number(m_content.count), fonts.meta);
    const qreal countWidth = std::ceil(count.size().width());
    m_countLine = {count, QRectF(width() - countWidth, top, countWidth, metrics.height())};
    const qreal labelWidth = std::max<qreal>(0, m_countLine.box.left() - KorvelSizes::kSpaceXs);
    const QString label = m_content.label.toUpper();
    QStaticText line = ui::shapedText(label, fonts.meta);
    if (line.size().width() > labelWidth)
        line = ui::shapedText(metrics.elidedText(label, Qt::ElideRight, labelWidth), fonts.meta);
    m_captionLine = {line, QRectF(0, top, labelWidth, metrics.height())};
    setImplicitHeight(std::ceil(top + metrics.height()));
}

// The flag, the title column and the price column side by side (the title column centred on the
// tallest of the three, the other two at the top), then the badges.
void EsimScopeRow::layOutCard()
{
    const qreal width = this->width();
    const CardFonts& fonts = cardFonts();
    const QFontMetricsF titleMetrics(fonts.title);
    const QFontMetricsF metaMetrics(fonts.meta);
    const QFontMetricsF carrierMetrics(fonts.carrier);
    const QFontMetricsF priceMetrics(fonts.price);

    const QStaticText price = ui::shapedText(m_content.price, fonts.price);
    const QStaticText perGb = ui::shapedText(m_content.perGb, fonts.meta);
    const qreal priceWidth = std::ceil(price.size().width());
    const qreal perGbWidth = m_content.perGb.isEmpty() ? 0 : std::ceil(perGb.size().width());
    const qreal left = kInset + kFlagWidth + KorvelSizes::kSpaceMd;
    const qreal right = width - kInset - std::max(priceWidth, perGbWidth) - KorvelSizes::kSpaceMd;
    const qreal column = std::max<qreal>(0, right - left);

    // Most titles fit on one line: they are shaped once.
    QList<QStaticText> title{ui::shapedText(m_content.title, fonts.title)};
    if (title.constFirst().size().width() > column) {
        title.clear();
        for (const QString& line : wrapped(m_content.title, fonts.title, column, kTitleLines))
            title.append(ui::shapedText(line, fonts.title));
    }
    const qreal titleHeight = qreal(std::max<qsizetype>(1, title.size())) * titleMetrics.height();
    const bool carriers = !m_content.carriers.isEmpty();
    const qreal carrierHeight = std::max(kSimIcon, carrierMetrics.height());
    const qreal middleHeight = titleHeight
        + (m_content.validity.isEmpty() ? 0 : KorvelSizes::kSpaceXxs + metaMetrics.height())
        + (carriers ? KorvelSizes::kSpaceXxs + carrierHeight : 0);
    const qreal priceHeight =
        priceMetrics.height() + (m_content.perGb.isEmpty() ? 0 : KorvelSizes::kSpaceXxs + metaMetrics.height());
    const qreal topHeight = std::max({kFlagHeight, middleHeight, priceHeight});

    qreal y = kInset + std::round((topHeight - middleHeight) / 2);
    m_titleLines.clear();
    for (const QStaticText& line : std::as_const(title)) {
        m_titleLines.append({line, QRectF(left, y, column, titleMetrics.height())});
        y += titleMetrics.height();
    }
    if (title.isEmpty())
        y += titleMetrics.height();
    m_validityLine = {};
    if (!m_content.validity.isEmpty()) {
        y += KorvelSizes::kSpaceXxs;
        m_validityLine = {ui::shapedText(m_content.validity, fonts.meta),
                          QRectF(left, y, column, metaMetrics.height())};
        y += metaMetrics.height();
    }
    m_carriersLine = {};
    m_chooseLine = {};
    m_simIcon = {};
    if (carriers) {
        y += KorvelSizes::kSpaceXxs;
        const qreal textTop = y + (carrierHeight - carrierMetrics.height()) / 2;
        m_simIcon = QRectF(left, y + (carrierHeight - kSimIcon) / 2, kSimIcon, kSimIcon);
        qreal carriersRight = right;
        if (!m_content.carriersChoose.isEmpty()) {
            const QStaticText choose = ui::shapedText(m_content.carriersChoose, fonts.carrier);
            const qreal chooseWidth = std::ceil(choose.size().width());
            m_chooseLine = {choose, QRectF(right - chooseWidth, textTop, chooseWidth, carrierMetrics.height())};
            carriersRight = m_chooseLine.box.left() - KorvelSizes::kSpaceXs;
        }
        const qreal carriersLeft = m_simIcon.right() + KorvelSizes::kSpaceXs;
        const qreal carriersWidth = std::max<qreal>(0, carriersRight - carriersLeft);
        QStaticText line = ui::shapedText(m_content.carriers, fonts.carrier);
        if (line.size().width() > carriersWidth)
            line = ui::shapedText(carrierMetrics.elidedText(m_content.carriers, Qt::ElideRight, carriersWidth),
                                  fonts.carrier);
        m_carriersLine = {line, QRectF(carriersLeft, textTop, carriersWidth, carrierMetrics.height())};
    }
    m_priceLine = {price, QRectF(width - kInset - priceWidth, kInset, priceWidth, priceMetrics.height())};
    m_perGbLine = {};
    if (!m_content.perGb.isEmpty()) {
        m_perGbLine = {perGb,
                       QRectF(width - kInset - perGbWidth, m_priceLine.box.bottom() + KorvelSizes::kSpaceXxs,
                              perGbWidth, metaMetrics.height())};
    }

    m_tagsTop = kInset + topHeight + KorvelSizes::kSpaceSm;
    m_tags.layout(width - 2 * kInset, KorvelSizes::kSpaceXs);
    // Whole pixels, so that the border lands on them.
    setImplicitHeight(std::ceil(m_tagsTop + m_tags.height() + kInset));
}

void EsimScopeRow::paint(QPainter* painter)
{
    const ui::KorvelTokens colours = tokens();
    if (m_content.section) {
        m_captionLine.draw(*painter, cardFonts().meta, colours.inkMuted(), width(), mirrored());
        m_countLine.draw(*painter, cardFonts().meta, colours.inkMuted(), width(), mirrored());
        return;
    }
    paintCard(*painter, colours);
}

void EsimScopeRow::paintCard(QPainter& painter, const ui::KorvelTokens& colours)
{
    const CardFonts& fonts = cardFonts();
    const qreal w = width();
    const qreal h = height();
    ui::paintCardBorder(painter, size(), ui::cardHairline(colours));
    // The best-value rule is on the left in either direction.
    if (m_content.bestValue)
        painter.fillRect(QRectF(0, 0, 3, h), colours.accent());

    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    paintEsimFlagFace(painter, placed(QRectF(kInset, kInset, kFlagWidth, kFlagHeight)), m_content.flagEmoji,
                      m_content.flagBadge, EsimFlagFace::kRadius, colours, ratio);
    for (const Line& line : std::as_const(m_titleLines))
        line.draw(painter, fonts.title, colours.ink(), w, mirrored());
    m_validityLine.draw(painter, fonts.meta, colours.inkSecondary(), w, mirrored());
    if (!m_simIcon.isNull()) {
        painter.drawImage(
            placed(m_simIcon),
            ui::iconPicture(ui::KorvelIconName::sim, colours.inkMuted(), ui::KorvelIcon::kStroke, kSimIcon, ratio));
    }
    m_carriersLine.draw(painter, fonts.carrier, colours.inkSecondary(), w, mirrored());
    m_chooseLine.draw(painter, fonts.carrier, colours.accent(), w, mirrored());
    m_priceLine.draw(painter, fonts.price, colours.accent(), w, mirrored());
    m_perGbLine.draw(painter, fonts.meta, m_content.bestValue ? colours.positive() : colours.inkMuted(), w, mirrored());
    m_tags.paint(painter, colours, QPointF(kInset, m_tagsTop), w - 2 * kInset, mirrored());
}

}  // namespace korvel
