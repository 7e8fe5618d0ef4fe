/*
 * Places a back button, a title and a trailing item in a bar and paints the title itself. Setters
 * store their value and call arrange(), which sets the implicit size, positions the pieces and
 * asks for a polish; updatePolish() then shapes the title and paint() draws it. styleBack() and
 * arrange() do nothing until the component is complete, when componentComplete() runs both.
 * Positions are worked out left to right and mirrored at the end.
 */
#include "ui/korvel/primitives/nav_bar_frame.h"

#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/tappable_icon.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvel::ui {
namespace {

constexpr qreal kSide = 8;
constexpr qreal kEnd = 4;
constexpr qreal kBack = 34;
constexpr qreal kEmptySide = 40;
constexpr qreal kMinHeight = 44;
constexpr qreal kChevron = 18;

const QFont& titleFont()
{
    // Built at the first call and kept for the whole run: no destructor runs for it at exit.
    static const auto* const font =
        new QFont(KorvelText().labelFont(false, KorvelSizes::kTextTitle, -0.01, QFont::DemiBold, false));
    return *font;
}

}  // namespace

NavBarFrame::NavBarFrame(QQuickItem* parent) : ThemedPaintedItem(parent)
{
    setPaintsDirectly(true);
    // The bar may get its name after its button, so the button's name follows each change.
    connect(this, &QObject::objectNameChanged, this, &NavBarFrame::nameBack);
}

void NavBarFrame::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The title's length moves no piece; the call is needed for the polish that shapes the new
    // text.
    arrange();
    emit titleChanged();
}

void NavBarFrame::setShowBack(bool show)
{
    if (show == m_showBack)
        return;
    m_showBack = show;
    styleBack();
    arrange();
    emit showBackChanged();
}

void NavBarFrame::setTrailing(QQuickItem* item)
{
    if (item == m_trailing)
        return;
    // Otherwise the former item's size changes would still rearrange this bar.
    if (m_trailing)
        disconnect(m_trailing, nullptr, this, nullptr);
    m_trailing = item;
    if (item) {
        item->setParentItem(this);
        // Its size sets where the title ends.
        connect(item, &QQuickItem::widthChanged, this, &NavBarFrame::arrange);
        connect(item, &QQuickItem::heightChanged, this, &NavBarFrame::arrange);
    }
    arrange();
    emit trailingChanged();
}

void NavBarFrame::setBackButton(TappableIcon* button)
{
    if (button == m_back)
        return;
    // Otherwise taps on the former button would still emit back().
    if (m_back)
        disconnect(m_back, nullptr, this, nullptr);
    m_back = button;
    if (button)
        connect(button, &TappableIcon::tapped, this, &NavBarFrame::back);
    nameBack();
    styleBack();
    arrange();
    emit backButtonChanged();
}

void NavBarFrame::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    styleBack();
    arrange();
    emit mirroredChanged();
}

QStringList NavBarFrame::drawnTexts() const
{
    return m_title.isEmpty() ? QStringList() : QStringList{m_title};
}

void NavBarFrame::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    styleBack();
    arrange();
    carryDrawnTexts(*this);
}

// The button holds its own colour and has to be given the new one, while the title's colour is
// read at each paint.
void NavBarFrame::applyTokens()
{
    styleBack();
    update();
}

void NavBarFrame::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    ThemedPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        arrange();
}

// "<bar's name>.back", so a page's tests can find its back control.
void NavBarFrame::nameBack()
{
    if (m_back)
        m_back->setObjectName(objectName().isEmpty() ? QString() : objectName() + QLatin1String(".back"));
}

void NavBarFrame::styleBack()
{
    if (!m_back || !isComponentComplete())
        return;
    m_back->setVisible(m_showBack);
    m_back->setActiveFocusOnTab(m_showBack);
    // Back points towards the leading edge: to the right in a mirrored layout.
    m_back->setName(m_mirrored ? QStringLiteral("chevRight") : QStringLiteral("chevLeft"));
    m_back->setBoxSize(kChevron);
    m_back->setColor(tokens().accent());
}

void NavBarFrame::arrange()
{
    if (!isComponentComplete())
        return;
    const QFontMetricsF metrics(titleFont());
    const qreal titleHeight = std::ceil(metrics.height());
    const qreal leading = m_showBack ? kBack : kEmptySide;
    const qreal trailingWidth = m_trailing ? std::ceil(m_trailing->width()) : kEmptySide;
    // Set before width() and height() are read below. A bar without an explicit size is resized at
    // once, which calls arrange() again through geometryChange(); the implicit sizes are then
    // unchanged, so the recursion ends. With a back button and no trailing item the width is 34 +
    // 40 + 16 = 90.
    setImplicitWidth(leading + trailingWidth + 2 * kSide);
    setImplicitHeight(std::max(
        kMinHeight,
        std::max({m_showBack ? kBack : 0, titleHeight, m_trailing ? std::ceil(m_trailing->height()) : 0}) + 2 * kEnd));

    // A row layout gives a piece whole pixels: its size rounded up.
    const qreal inner = width() - 2 * kSide;
    const qreal innerHeight = std::round(height() - 2 * kEnd);
    // In a bar 360 wide, inner is 344; with no trailing item its 40 pixels start at 304.
    const qreal trailingStart = std::round(inner - trailingWidth);
    // A piece taller than the inner height starts at the top margin. At a bar height of 44 the
    // inner height is 36, so a piece of 34 starts at 5.
    const auto centredTop = [innerHeight](qreal pieceHeight) {
        return kEnd + std::round((innerHeight - std::min(pieceHeight, innerHeight)) / 2);
    };
    // `start` and `length` along the inner box, placed in the bar and mirrored with the layout.
    const auto placedX = [&](qreal start, qreal length) {
        // With inner at 344, the back button of 34 goes to 8, or mirrored to 318, which ends 8
        // pixels from the right edge.
        return m_mirrored ? kSide + inner - start - length : kSide + start;
    };

    if (m_back) {
        m_back->setPosition(QPointF(placedX(0, kBack), centredTop(kBack)));
        m_back->setSize(QSizeF(kBack, std::min(kBack, innerHeight)));
    }
    if (m_trailing) {
        const qreal room = std::min(std::ceil(m_trailing->width()), std::round(inner - trailingStart));
        // The item's size is left alone: it is an input here, and its change signals call
        // arrange().
        m_trailing->setPosition(QPointF(placedX(trailingStart, room), centredTop(std::ceil(m_trailing->height()))));
    }
    // Kept unmirrored, as paint() flips it. With a back button and trailingStart at 304 it starts
    // at 42 and is 270 wide; in a bar too narrow for a title the width stops at 0.
    m_titleBox =
        QRectF(kSide + leading, centredTop(titleHeight), std::max<qreal>(0, trailingStart - leading), titleHeight);
    // The title is shaped, and cut to its room, once the bar has settled in this frame.
    polish();
}

void NavBarFrame::updatePolish()
{
    m_titleLine = m_title.isEmpty() ? ShapedLine{} : shapedLine(m_title, titleFont(), m_titleBox.width());
    // The box is stored with the line, so paint() uses the one the text was shaped for even if
    // arrange() has run since.
    m_titleLine.box = m_titleBox;
    update();
}

void NavBarFrame::paint(QPainter* painter)
{
    if (m_titleLine.text.text().isEmpty())
        return;
    // Centred in its box, which mirrors with the layout.
    QRectF box = m_titleLine.box;
    if (m_mirrored)
        box.moveLeft(width() - box.right());
    painter->setFont(titleFont());
    painter->setPen(tokens().ink());
    // drawStaticText() takes the top left corner, so no ascent is added. A text 100 wide in a box
    // from 42 to 312 starts at 127.
    painter->drawStaticText(QPointF(box.left() + (box.width() - m_titleLine.text.size().width()) / 2, box.top()),
                            m_titleLine.text);
}

}  // namespace korvel::ui
