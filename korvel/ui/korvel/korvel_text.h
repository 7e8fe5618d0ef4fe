#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <optional>

namespace korvel::ui {

// A text style: colour, font and, when set, the line height in pixels.
struct KorvelTextStyle {
    QColor color;
    QFont font;
    std::optional<qreal> lineHeight;
};

// The named arguments of the two style factories. `height` is the line height as a multiple of
// the size (none: the font's own), `letter` the letter spacing as a fraction of the size (none:
// the family's default), `weight` the font weight (100 to 900).
struct KorvelTextOptions {
    std::optional<qreal> height;
    std::optional<qreal> letter;
    int weight = 400;
};

// The two text-style factories: a monospaced and a sans-serif family. QML reads the same rules
// through this singleton's font functions; KorvelLabel applies them.
class KorvelText final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(KorvelText)

public:
    static constexpr const char* kMonoFamily = "JetBrains Mono";
    static constexpr const char* kSansFamily = "Space Grotesk";
    // Tried before the system's fallbacks for the letters the two families lack: the system's
    // first pick for Arabic script may lack the Urdu letters (DejaVu Sans does), and a word split
    // between two fonts loses its joins, so Punjabi falls apart into single letters.
    static constexpr const char* kArabicScriptFamily = "Noto Sans Arabic";
    static constexpr qreal kMonoLetter = 0.14;
    static constexpr qreal kSansLetter = -0.01;

    explicit KorvelText(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static KorvelTextStyle mono(const QColor& color, qreal size, const KorvelTextOptions& options = {});
    [[nodiscard]] static KorvelTextStyle sans(const QColor& color, qreal size, const KorvelTextOptions& options = {});

    // The fonts of the two factories for QML; a NaN `letter` takes the family's default.
    Q_INVOKABLE [[nodiscard]] QFont monoFont(qreal size, qreal letter = std::numeric_limits<qreal>::quiet_NaN(),
                                             int weight = 400) const;
    Q_INVOKABLE [[nodiscard]] QFont sansFont(qreal size, qreal letter = std::numeric_limits<qreal>::quiet_NaN(),
                                             int weight = 400) const;

    // A label's font: the mono or the sans family, italic or upright.
    Q_INVOKABLE [[nodiscard]] QFont labelFont(bool mono, qreal size, qreal letter, int weight, bool italic) const;

    // One rich text of runs that differ in colour, weight or slant, for KorvelSpanLabel: each run
    // a map of `text`, `tint` (the name of a colour of `tokens`; ink when absent or unknown),
    // `weight` (100 to 900; the label's own when absent) and `italic`. The runs' texts are
    // escaped and keep their blanks, so any text shows exactly as written.
    Q_INVOKABLE [[nodiscard]] QString spansMarkup(const QVariantList& spans,
                                                  const korvel::ui::KorvelTokens& tokens) const;

    // The wordmark's two fonts, each with its own fallback families.
    Q_INVOKABLE [[nodiscard]] QFont wordmarkInitialFont() const;
    Q_INVOKABLE [[nodiscard]] QFont wordmarkFont() const;
};

}  // namespace korvel::ui
