#include "features/vpn/presentation/picker_line.h"

#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>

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

// A thin box's border, as four strips.
void paintFrame(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.translate(box.topLeft());
    ui::paintCardBorder(painter, box.size(), colour);
    painter.restore();
}

QString kindName(PickerEntry::Kind kind)
{
    switch (kind) {
    case PickerEntry::Kind::header:
        return QStringLiteral("header");
    case PickerEntry::Kind::smart:
        return QStringLiteral("smart");
    case PickerEntry::Kind::row:
        return QStringLiteral("row");
    case PickerEntry::Kind::spinner:
        return QStringLiteral("spinner");
    case PickerEntry::Kind::empty:
        return QStringLiteral("empty");
    case PickerEntry::Kind::notice:
        return QStringLiteral("notice");
    case PickerEntry::Kind::errorNotice:
        return QStringLiteral("errorNotice");
    }
    return {};
}

QString smartName(PickerEntry::Smart smart)
{
    switch (smart) {
    case PickerEntry::Smart::server:
        return QStringLiteral("server");
    case PickerEntry::Smart::resolving:
        return QStringLiteral("resolving");
    case PickerEntry::Smart::signedOut:
        return QStringLiteral("signedOut");
    case PickerEntry::Smart::idle:
        return QStringLiteral("idle");
    }
    return {};
}

}  // namespace

PickerLine::PickerLine(QQuickItem* parent) : DrawnRow(parent) {}

void PickerLine::setContent(const PickerEntry& content)
{
    if (content == m_content)
        return;
    const PickerEntry was = std::exchange(m_content, content);
    if (server() != (was.kind == PickerEntry::Kind::row)) {
        setCard(server());
        setFlag(ItemHasContents, server());
    }
    if (isComponentComplete())
        applyTokens();
    relayout();
    emit contentChanged();
    if (content.kind != was.kind)
        emit kindChanged();
    if (content.deletable != was.deletable)
        emit deletableChanged();
}

QString PickerLine::kind() const
{
    return kindName(m_content.kind);
}

QString PickerLine::smart() const
{
    return smartName(m_content.smart);
}

QStringList PickerLine::drawnTexts() const
{
    if (!server())
        return {};
    QStringList texts{m_content.badge, m_content.title};
    if (!m_content.subtitle.isEmpty())
        texts.append(m_content.subtitle);
    return texts;
}

QString PickerLine::spokenText() const
{
    QStringList parts = server()
        ? drawnTexts()
        : QStringList{m_content.title,
                      m_content.kind == PickerEntry::Kind::header ? m_content.badge : m_content.subtitle};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QRectF PickerLine::checkBox() const
{
    return m_check.isEmpty() ? QRectF() : placed(m_check);
}

void PickerLine::componentComplete()
{
    DrawnRow::componentComplete();
    relayout();
}

void PickerLine::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    DrawnRow::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

// A picked row is the surface tinted with the accent, more strongly on the dark tokens.
void PickerLine::applyTokens()
{
    DrawnRow::applyTokens();
    if (!server() || !m_content.selected)
        return;
    const ui::KorvelTokens colours = tokens();
    const qreal tint = colours.isDark() ? 0.08 : 0.06;
    const QColor surface = colours.surface();
    const QColor accent = colours.accent();
    setFillColor(QColor::fromRgbF(float(accent.redF() * tint + surface.redF() * (1 - tint)),
                                  float(accent.greenF() * tint + surface.greenF() * (1 - tint)),
                                  float(accent.blueF() * tint + surface.blueF() * (1 - tint)), surface.alphaF()));
}

// The badge `inset` in from the leading edge and centred on the line; the title `spaceMd` after
// it over the subtitle, the two centred on the line together. Both end `inset` before the
// trailing edge, before the delete button too when there is one; the title also leaves room for
// the check, which sits `spaceXs` after its text. Whole pixels where a label would have them.
void PickerLine::relayout()
{
    if (!server() || !isComponentComplete() || width() <= 0 || height() <= 0)
        return;
    const RowFonts& fonts = rowFonts();
    const qreal line = height();

    m_badgeLine = ui::shapedLine(m_content.badge, fonts.badge);
    const QSizeF badgeText = m_badgeLine.box.size();
    const QSizeF badge(std::max(kBadgeMinWidth, badgeText.width() + 2 * KorvelSizes::kSpaceXs),
                       badgeText.height() + KorvelSizes::kSpaceXs);
    // On whole pixels, half pixels down, as the scene places a plain box: its border stays sharp.
    m_badgeBox = QRectF(QPointF(kInset, std::floor((line - badge.height()) / 2 + 0.5)), badge);
    m_badgeLine.box.moveTopLeft(m_badgeBox.topLeft()
                                + QPointF(std::round((badge.width() - badgeText.width()) / 2),
                                          std::round((badge.height() - badgeText.height()) / 2)));

    const qreal left = m_badgeBox.right() + KorvelSizes::kSpaceMd;
    const qreal end = width() - kInset - (m_content.deletable ? kDeleteButton : 0);
    const qreal titleWidth = std::max<qreal>(0, end - (m_content.selected ? kCheck + KorvelSizes::kSpaceXs : 0) - left);
    m_titleLine = ui::shapedLine(m_content.title, fonts.title, titleWidth);
    m_subtitleLine = m_content.subtitle.isEmpty()
        ? ui::ShapedLine{}
        : ui::shapedLine(m_content.subtitle, fonts.subtitle, std::max<qreal>(0, end - left));
    const qreal texts = m_titleLine.box.height()
        + (m_content.subtitle.isEmpty() ? 0 : KorvelSizes::kSpaceXxs + m_subtitleLine.box.height());
    m_titleLine.box.moveTopLeft(QPointF(left, (line - texts) / 2));
    m_subtitleLine.box.moveTopLeft(QPointF(left, m_titleLine.box.bottom() + KorvelSizes::kSpaceXxs));

    m_check = m_content.selected ? QRectF(left + m_titleLine.text.size().width() + KorvelSizes::kSpaceXs,
                                          std::round(m_titleLine.box.center().y() - kCheck / 2), kCheck, kCheck)
                                 : QRectF();
    update();
}

void PickerLine::paint(QPainter* painter)
{
    const ui::KorvelTokens colours = tokens();
    const RowFonts& fonts = rowFonts();
    const qreal w = width();
    const QColor badge = m_content.accent ? colours.accent() : colours.inkMuted();
    // Below another line, the border starts on that line's bottom edge, above this one.
    const qreal above = m_content.first ? 0 : 1;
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
