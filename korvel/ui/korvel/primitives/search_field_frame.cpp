#include "ui/korvel/primitives/search_field_frame.h"

#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/anchored_middle.h"
#include "ui/korvel/primitives/kept_component.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QQmlProperty>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace korvel::ui {
namespace {

constexpr qreal kWidth = 240;
constexpr qreal kHeight = 44;
constexpr qreal kGlyph = 16;
// The text starts after the glyph.
constexpr qreal kTextStart = KorvelSizes::kSpaceMd + kGlyph + KorvelSizes::kSpaceSm;

// The text's font, the hint's and the field's, and the height of a label's line in it in whole
// pixels: made once, as every field uses them, and measured again when the fonts change.
struct TextFont {
    QFont font = KorvelText::sans({}, KorvelSizes::kTextInput, {.letter = 0}).font;
    qreal lineHeight = measure();

    [[nodiscard]] qreal measure() const { return std::ceil(QFontMetricsF(font).height()); }
};

const TextFont& textFont()
{
    static auto* const made = [] {
        auto* text = new TextFont;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged,
                         [text] { text->lineHeight = text->measure(); });
        return text;
    }();
    return *made;
}

}  // namespace

// Not marked opaque, though it paints every pixel: under the software renderer, the page's
// background behind an opaque item is filled through a clip that leaves the item out, which costs
// far more than filling under it.
SearchFieldFrame::SearchFieldFrame(QQuickItem* parent) : ThemedPaintedItem(parent)
{
    setImplicitSize(kWidth, kHeight);
    setPaintsDirectly(true);
    setActiveFocusOnTab(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(Qt::IBeamCursor);
}

void SearchFieldFrame::setText(const QString& text)
{
    if (text == m_text)
        return;
    const bool wasEmpty = m_text.isEmpty();
    m_text = text;
    if (m_field)
        m_field->setProperty("text", m_text);
    else if (isComponentComplete() && !m_text.isEmpty())
        makeField();
    emit textChanged();
    if (isComponentComplete())
        showClear();
    if (wasEmpty != m_text.isEmpty()) {
        update();
        emit drawnTextsChanged();
    }
}

void SearchFieldFrame::setHint(const QString& hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    relayout();
    emit hintChanged();
    if (m_text.isEmpty())
        emit drawnTextsChanged();
}

void SearchFieldFrame::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    placeField();
    update();
    emit mirroredChanged();
}

void SearchFieldFrame::setField(QQuickItem* field)
{
    if (field == m_field)
        return;
    if (m_field)
        m_field->disconnect(this);
    m_field = field;
    if (m_field) {
        m_field->setProperty("font", textFont().font);
        if (!m_text.isEmpty())
            m_field->setProperty("text", m_text);
        // A line in a taller fallback font grows the field, which stays centred.
        connect(m_field, &QQuickItem::heightChanged, this, &SearchFieldFrame::placeField);
        connect(m_field, &QQuickItem::activeFocusChanged, this, [this] {
            update();
            emit fieldFocusedChanged();
        });
        if (isComponentComplete())
            applyTokens();
    }
    placeField();
    emit fieldChanged();
}

void SearchFieldFrame::setFieldControl(QQmlComponent* control)
{
    if (control == m_fieldControl)
        return;
    m_fieldControl = control;
    emit fieldControlChanged();
}

// Made once, in the creation context of its component; from then on the field is the Tab stop.
QQuickItem* SearchFieldFrame::makeField()
{
    if (m_field || !m_fieldControl)
        return m_field;
    QQuickItem* field = makeChild(*this, *m_fieldControl, m_fieldControl->creationContext(),
                                  [this](QQuickItem& made) { setField(&made); });
    if (!field)
        return nullptr;
    // The item with the focus cannot leave the Tab order: the frame then leaves it once the field has
    // taken the focus.
    if (!hasActiveFocus())
        setActiveFocusOnTab(false);
    return field;
}

void SearchFieldFrame::setClearControl(QQmlComponent* control)
{
    if (control == m_clearControl)
        return;
    m_clearControl = control;
    emit clearControlChanged();
}

QStringList SearchFieldFrame::drawnTexts() const
{
    if (!m_text.isEmpty() || m_hint.isEmpty())
        return {};
    return {m_hint};
}

// In the text's place, a label's whole-pixel height, centred as the field is.
QRectF SearchFieldFrame::hintBox() const
{
    return m_text.isEmpty() ? placed(textBand(textFont().lineHeight)) : QRectF();
}

void SearchFieldFrame::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    if (!m_text.isEmpty())
        makeField();
    applyTokens();
    showClear();
}

// The frame hands the keyboard focus, and a click anywhere on it, to the field.
void SearchFieldFrame::focusInEvent(QFocusEvent* event)
{
    if (QQuickItem* field = makeField()) {
        field->forceActiveFocus(event->reason());
        setActiveFocusOnTab(false);
    }
}

void SearchFieldFrame::mousePressEvent(QMouseEvent* event)
{
    if (QQuickItem* field = makeField())
        field->forceActiveFocus(Qt::MouseFocusReason);
    event->accept();
}

void SearchFieldFrame::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    ThemedPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        relayout();
}

void SearchFieldFrame::applyTokens()
{
    const KorvelTokens colours = tokens();
    setFillColor(colours.surfaceSunken());
    if (m_field) {
        m_field->setProperty("color", colours.ink());
        m_field->setProperty("selectionColor", colours.accent());
        m_field->setProperty("selectedTextColor", colours.onAccent());
    }
    update();
}

// The clear control is made while there is text to clear, and taken out as the text empties; the
// text makes room for it.
void SearchFieldFrame::showClear()
{
    const bool wanted = !m_text.isEmpty() && m_clearControl;
    if (wanted && !m_clear) {
        m_clear = makeChild(*this, *m_clearControl, m_clearControl->creationContext());
    } else if (!wanted && m_clear) {
        QQuickItem* gone = m_clear;
        m_clear = nullptr;
        gone->setVisible(false);
        gone->deleteLater();
    }
    relayout();
}

QRectF SearchFieldFrame::placed(QRectF box) const
{
    if (m_mirrored)
        box.moveLeft(width() - box.right());
    return box;
}

QRectF SearchFieldFrame::textBand(qreal height) const
{
    const qreal end = KorvelSizes::kSpaceXs + (m_clear ? m_clear->width() + KorvelSizes::kSpaceSm : 0);
    return {kTextStart, anchoredMiddle(this->height()) - anchoredMiddle(height),
            std::max<qreal>(0, width() - kTextStart - end), height};
}

void SearchFieldFrame::relayout()
{
    if (!isComponentComplete())
        return;
    placeField();
    update();
}

void SearchFieldFrame::placeField()
{
    if (!m_field || !isComponentComplete())
        return;
    const QRectF band = placed(textBand(m_field->height()));
    m_field->setX(band.x());
    m_field->setY(band.y());
    m_field->setWidth(band.width());
}

// Laid out as it is drawn, once the layout has settled the frame's size: the hint is shaped whole
// once, and cut with an ellipsis only while its place is too narrow for it.
ShapedLine SearchFieldFrame::hintLine()
{
    const TextFont& text = textFont();
    if (m_wholeHint.text() != m_hint)
        m_wholeHint = shapedText(m_hint, text.font);
    const QRectF band = textBand(text.lineHeight);
    if (m_wholeHint.size().width() <= band.width())
        return {m_wholeHint, band};
    return {shapedText(QFontMetricsF(text.font).elidedText(m_hint, Qt::ElideRight, band.width()), text.font), band};
}

void SearchFieldFrame::take(const QString& typed)
{
    if (typed == m_text)
        return;
    emit edited(typed);
    // As an assignment in QML would, this ends a binding that did not follow the edit.
    if (typed != m_text)
        QQmlProperty::write(this, QStringLiteral("text"), typed);
}

void SearchFieldFrame::focusField()
{
    if (QQuickItem* field = makeField())
        field->forceActiveFocus();
}

void SearchFieldFrame::paint(QPainter* painter)
{
    const KorvelTokens colours = tokens();
    const bool focused = fieldFocused();
    paintCardBorder(*painter, size(), focused ? colours.accent() : cardHairline(colours),
                    focused ? KorvelSizes::kFocusRing : 1);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QRectF glyph(KorvelSizes::kSpaceMd, anchoredMiddle(height()) - anchoredMiddle(kGlyph), kGlyph, kGlyph);
    painter->drawImage(placed(glyph),
                       iconPicture(KorvelIconName::search, colours.inkMuted(), KorvelIcon::kStroke, kGlyph, ratio));
    if (m_text.isEmpty())
        hintLine().draw(*painter, textFont().font, colours.inkFaint(), width(), m_mirrored);
}

}  // namespace korvel::ui
