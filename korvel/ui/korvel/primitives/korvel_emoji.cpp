#include "ui/korvel/primitives/korvel_emoji.h"

#include "ui/korvel/korvel_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace korvel::ui {
namespace {

// Room around the text's box for glyphs that reach past it.
constexpr qreal kBleed = 2;

// The colour emoji faces first: left to the text style's fallback, fontconfig picks a
// one-colour symbol face for some emoji (the globes among them), drawn black on any theme.
QFont emojiFont(qreal size)
{
    QFont font = KorvelText::sans({}, size).font;
    font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji"), QStringLiteral("Apple Color Emoji"),
                                 QStringLiteral("Segoe UI Emoji")}
                     + font.families());
    return font;
}

QString key(const QString& text, qreal size)
{
    return text + QLatin1Char('@') + QString::number(size, 'f', 2);
}

// Where `picture` goes in an item `height` high: its bleed past the leading edge, centred on the
// height.
QRectF glyphBox(const QImage& picture, qreal height)
{
    const QSizeF drawn = picture.deviceIndependentSize();
    return {QPointF(-kBleed, (height - drawn.height()) / 2), drawn};
}

}  // namespace

// The advance is measured once per text and size: measuring shapes the colour glyphs too.
qreal KorvelEmoji::advance(const QString& text, qreal size)
{
    static QHash<QString, qreal> advances;
    const QString k = key(text, size);
    const auto found = advances.constFind(k);
    if (found != advances.cend())
        return *found;
    // Laid out as a label lays its text out, so that the two take the same width.
    QTextLayout layout(text, emojiFont(size));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    const qreal width = line.naturalTextWidth();
    advances.insert(k, width);
    return width;
}

KorvelEmoji::KorvelEmoji(QQuickItem* parent) : SharedPictureItem(parent)
{
    setImplicitHeight(m_size);
}

void KorvelEmoji::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    relayout();
}

void KorvelEmoji::setPixelSize(qreal size)
{
    if (size == m_size)
        return;
    m_size = size;
    emit sizeChanged();
    relayout();
}

QImage KorvelEmoji::image(const QString& text, qreal size, qreal devicePixelRatio)
{
    return sharedPicture(QStringLiteral("emoji:") + key(text, size), devicePixelRatio, [&] {
        const QFont font = emojiFont(size);
        const QFontMetricsF metrics(font);
        const QSizeF logical(advance(text, size) + 2 * kBleed, metrics.height() + 2 * kBleed);
        return paintedPicture(logical, devicePixelRatio, [&](QPainter& painter) {
            painter.setFont(font);
            painter.drawText(QPointF(kBleed, kBleed + metrics.ascent()), text);
        });
    });
}

void KorvelEmoji::relayout()
{
    setImplicitSize(m_text.isEmpty() ? 0 : advance(m_text, m_size), m_size);
    repicture();
}

QImage KorvelEmoji::picture(qreal devicePixelRatio) const
{
    return m_text.isEmpty() || m_size <= 0 ? QImage() : image(m_text, m_size, devicePixelRatio);
}

// At the leading edge, the glyphs' line box centred on the height, as a label with a line height
// of `size` draws them.
QRectF KorvelEmoji::pictureRect(const QImage& picture) const
{
    return glyphBox(picture, height());
}

void KorvelEmoji::draw(QPainter& painter, QPointF topLeft, const QString& text, qreal size, qreal devicePixelRatio)
{
    const QImage picture = image(text, size, devicePixelRatio);
    painter.drawImage(glyphBox(picture, size).translated(topLeft), picture);
}

}  // namespace korvel::ui
