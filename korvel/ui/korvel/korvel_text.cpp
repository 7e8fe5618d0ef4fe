#include "ui/korvel/korvel_text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QScreen>

#include <cmath>

namespace korvel::ui {
namespace {

// QFont takes only whole pixel sizes, and sizes such as 8.5 exist: the size is given in points
// at the resolution that fonts without a paint device resolve with (the primary screen's).
qreal pointsForPixels(qreal pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    return pixels * 72.0 / dpi;
}

QFont makeFont(const QStringList& families, qreal size, qreal letterPx, int weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(pointsForPixels(size));
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterPx);
    font.setWeight(QFont::Weight(weight));
    return font;
}

KorvelTextStyle style(const char* family, qreal defaultLetter, const QColor& color, qreal size,
                      const KorvelTextOptions& options)
{
    const qreal letter = options.letter.value_or(defaultLetter);
    const QStringList families{QString::fromLatin1(family), QString::fromLatin1(KorvelText::kArabicScriptFamily)};
    KorvelTextStyle result{color, makeFont(families, size, letter * size, options.weight), {}};
    if (options.height)
        result.lineHeight = *options.height * size;
    return result;
}

// The colour of `tokens` named `tint`, or its ink.
QColor tintOf(const KorvelTokens& tokens, const QString& tint)
{
    const QMetaObject& meta = KorvelTokens::staticMetaObject;
    const int index = meta.indexOfProperty(tint.toLatin1().constData());
    const QVariant value = index >= 0 ? meta.property(index).readOnGadget(&tokens) : QVariant();
    return value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>() : tokens.ink();
}

}  // namespace

KorvelTextStyle KorvelText::mono(const QColor& color, qreal size, const KorvelTextOptions& options)
{
    return style(kMonoFamily, kMonoLetter, color, size, options);
}

KorvelTextStyle KorvelText::sans(const QColor& color, qreal size, const KorvelTextOptions& options)
{
    return style(kSansFamily, kSansLetter, color, size, options);
}

QFont KorvelText::monoFont(qreal size, qreal letter, int weight) const
{
    return mono({}, size, {.letter = std::isnan(letter) ? std::nullopt : std::optional(letter), .weight = weight}).font;
}

QFont KorvelText::sansFont(qreal size, qreal letter, int weight) const
{
    return sans({}, size, {.letter = std::isnan(letter) ? std::nullopt : std::optional(letter), .weight = weight}).font;
}

QFont KorvelText::labelFont(bool mono, qreal size, qreal letter, int weight, bool italic) const
{
    QFont font = mono ? monoFont(size, letter, weight) : sansFont(size, letter, weight);
    font.setItalic(italic);
    return font;
}

QString KorvelText::spansMarkup(const QVariantList& spans, const KorvelTokens& tokens) const
{
    QString markup = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const QVariant& entry : spans) {
        const QVariantMap span = entry.toMap();
        const QColor color = tintOf(tokens, span.value(QStringLiteral("tint")).toString());
        QString style = QStringLiteral("color:") + color.name(QColor::HexArgb) + u';';
        if (span.contains(QStringLiteral("weight")))
            style += QStringLiteral("font-weight:%1;").arg(span.value(QStringLiteral("weight")).toInt());
        if (span.value(QStringLiteral("italic")).toBool())
            style += QStringLiteral("font-style:italic;");
        markup += QStringLiteral("<span style=\"") + style + QStringLiteral("\">")
            + span.value(QStringLiteral("text")).toString().toHtmlEscaped() + QStringLiteral("</span>");
    }
    return markup + QStringLiteral("</span>");
}

QFont KorvelText::wordmarkInitialFont() const
{
    // The initial's own face is not bundled, so it is asked for only where the system has it: a
    // family the system lacks costs the first frame a sort of every system font for its stand-ins.
    const QString initialFamily = QStringLiteral("SystematicTT");
    QStringList families{QString::fromLatin1(kMonoFamily), QStringLiteral("monospace")};
    if (QFontDatabase::hasFamily(initialFamily))
        families.prepend(initialFamily);
    return makeFont(families, 20.8, 0, 400);
}

QFont KorvelText::wordmarkFont() const
{
    return makeFont({QString::fromLatin1(kMonoFamily), QStringLiteral("SF Mono"), QStringLiteral("Menlo"),
                     QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"), QStringLiteral("monospace")},
                    16, -1.92, 800);
}

}  // namespace korvel::ui
