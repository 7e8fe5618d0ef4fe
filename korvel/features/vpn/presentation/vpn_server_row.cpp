#include "features/vpn/presentation/vpn_server_row.h"

#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace korvel {
namespace {

using ui::KorvelSizes;
using ui::KorvelText;

constexpr qreal kInset = KorvelSizes::kInset;
constexpr qreal kBadgeMinWidth = 44;
constexpr qreal kCheck = 12;
// What a local node's delete button takes at the trailing edge, its gap included.
constexpr qreal kDeleteButton = 28 + KorvelSizes::kSpaceMd;

struct RowFonts {
    QFont badge = KorvelText::mono({}, 8, {.weight = QFont::DemiBold}).font;
    QFont title = KorvelText::sans({}, KorvelSizes::kTextBody, {.weight = QFont::Medium}).font;
    QFont subtitle = KorvelText::mono({}, KorvelSizes::kTextLabel).font;
};

// Made once and kept for the whole run: every row draws with the same fonts.
const RowFonts& rowFonts()
{
    static const auto* const fonts = new RowFonts;
    return *fonts;
}

// A label's line: its text shaped, cut with an ellipsis to `width` (when there is one), in a box
// of the label's whole-pixel size.
ui::ShapedLine shapedLine(const QString& text, const QFont& font, qreal width = -1)
{
    const QFontMetricsF metrics(font);
    QStaticText shaped = ui::shapedText(text, font);
    if (width >= 0 && shaped.size().width() > width)
        shaped = ui::shapedText(metrics.elidedText(text, Qt::ElideRight, width), font);
    const qreal natural = std::ceil(shaped.size().width());
    return {shaped, QRectF(0, 0, width >= 0 ? width : natural, std::ceil(metrics.height()))};
}

// A thin box's border, as four strips.
void paintFrame(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.translate(box.topLeft());
    ui::paintCardBorder(painter, box.size(), colour);
    painter.restore();
}

}  // namespace

VpnServerRow::VpnServerRow(QQuickItem* parent) : DrawnRow(parent) {}

template<typename T>
void VpnServerRow::set(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    relayout();
    emit changed();
}

void VpnServerRow::setServer(bool server)
{
    if (server == m_server)
        return;
    setCard(server);
    setFlag(ItemHasContents, server);
    set(m_server, server);
}

void VpnServerRow::setBadge(const QString& badge)
{
    set(m_badge, badge);
}

void VpnServerRow::setAccent(bool accent)
{
    set(m_accent, accent);
}

void VpnServerRow::setTitle(const QString& title)
{
    set(m_title, title);
}

void VpnServerRow::setSubtitle(const QString& subtitle)
{
    set(m_subtitle, subtitle);
}

void VpnServerRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    set(m_selected, selected);
    if (isComponentComplete())
        applyTokens();
}

void VpnServerRow::setDeletable(bool deletable)
{
    set(m_deletable, deletable);
}

void VpnServerRow::setFirst(bool first)
{
    set(m_first, first);
}

QStringList VpnServerRow::drawnTexts() const
{
    if (!m_server)
        return {};
    QStringList texts{m_badge, m_title};
    if (!m_subtitle.isEmpty())
        texts.append(m_subtitle);
    return texts;
}

QRectF VpnServerRow::checkBox() const
{
    return m_check.isEmpty() ? QRectF() : placed(m_check);
}

void VpnServerRow::componentComplete()
{
    DrawnRow::componentComplete();
    relayout();
}

void VpnServerRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    DrawnRow::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

// A picked row is the surface tinted with the accent, more strongly on the dark tokens.
void VpnServerRow::applyTokens()
{
    DrawnRow::applyTokens();
    if (!m_server || !m_selected)
        return;
    const ui::KorvelTokens colours = tokens();
    const qreal tint = colours.isDark() ? 0.08 : 0.06;
    const QColor surface = colours.surface();
    const QColor accent = colours.accent();
    setFillColor(QColor::fromRgbF(float(accent.redF() * tint + surface.redF() * (1 - tint)),
                                  float(accent.greenF() * tint + surface.greenF() * (1 - tint)),
                                  float(accent.blueF() * tint + surface.blueF() * (1 - tint)), surface.alphaF()));
}

void VpnServerRow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_server && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        emit clicked();
        return;
    }
    DrawnRow::keyPressEvent(event);
}

// The badge `inset` in from the leading edge and centred on the line; the title `spaceMd` after
// it over the subtitle, the two centred on the line together. Both end `inset` before the
// trailing edge, before the delete button too when there is one; the title also leaves room for
// the check, which sits `spaceXs` after its text. Whole pixels where a label would have them.
void VpnServerRow::relayout()
{
    if (!m_server || !isComponentComplete() || width() <= 0 || height() <= 0)
        return;
    const RowFonts& fonts = rowFonts();
    const qreal line = height();

    m_badgeLine = shapedLine(m_badge, fonts.badge);
    const QSizeF badgeText = m_badgeLine.box.size();
    const QSizeF badge(std::max(kBadgeMinWidth, badgeText.width() + 2 * KorvelSizes::kSpaceXs),
                       badgeText.height() + KorvelSizes::kSpaceXs);
    // On whole pixels, half pixels down, as the scene places a plain box: its border stays sharp.
    m_badgeBox = QRectF(QPointF(kInset, std::floor((line - badge.height()) / 2 + 0.5)), badge);
    m_badgeLine.box.moveTopLeft(m_badgeBox.topLeft()
                                + QPointF(std::round((badge.width() - badgeText.width()) / 2),
                                          std::round((badge.height() - badgeText.height()) / 2)));

    const qreal left = m_badgeBox.right() + KorvelSizes::kSpaceMd;
    const qreal end = width() - kInset - (m_deletable ? kDeleteButton : 0);
    const qreal titleWidth = std::max<qreal>(0, end - (m_selected ? kCheck + KorvelSizes::kSpaceXs : 0) - left);
    m_titleLine = shapedLine(m_title, fonts.title, titleWidth);
    m_subtitleLine = m_subtitle.isEmpty() ? ui::ShapedLine{}
                                          : shapedLine(m_subtitle, fonts.subtitle, std::max<qreal>(0, end - left));
    const qreal texts =
        m_titleLine.box.height() + (m_subtitle.isEmpty() ? 0 : KorvelSizes::kSpaceXxs + m_subtitleLine.box.height());
    m_titleLine.box.moveTopLeft(QPointF(left, (line - texts) / 2));
    m_subtitleLine.box.moveTopLeft(QPointF(left, m_titleLine.box.bottom() + KorvelSizes::kSpaceXxs));

    m_check = m_selected ? QRectF(left + m_titleLine.text.size().width() + KorvelSizes::kSpaceXs,
                                  std::round(m_titleLine.box.center().y() - kCheck / 2), kCheck, kCheck)
                         : QRectF();
    update();
}

void VpnServerRow::paint(QPainter* painter)
{
    const ui::KorvelTokens colours = tokens();
    const RowFonts& fonts = rowFonts();
    const qreal w = width();
    const QColor badge = m_accent ? colours.accent() : colours.inkMuted();
    // Below another line, the border starts on that line's bottom edge, above this one.
    const qreal above = m_first ? 0 : 1;
    painter->translate(0, -above);
    ui::paintCardBorder(*painter, size() + QSizeF(0, above), ui::cardHairline(colours));
    painter->translate(0, above);
    paintFrame(*painter, placed(m_badgeBox), badge);
    m_badgeLine.draw(*painter, fonts.badge, badge, w, mirrored());
    m_titleLine.draw(*painter, fonts.title, colours.ink(), w, mirrored());
    m_subtitleLine.draw(*painter, fonts.subtitle, colours.inkMuted(), w, mirrored());
    if (!m_check.isEmpty()) {
        const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
        painter->drawImage(
            checkBox(),
            ui::iconPicture(ui::KorvelIconName::check, colours.accent(), ui::KorvelIcon::kStroke, kCheck, ratio));
    }
}

}  // namespace korvel
