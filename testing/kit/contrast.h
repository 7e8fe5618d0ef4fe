#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace korvel::testing {

// The relative luminance of an opaque colour, as WCAG 2 defines it.
inline double relativeLuminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The WCAG 2 contrast ratio (1 to 21) of `foreground` over the opaque `background`, the
// foreground's transparency blended in as it is drawn. Text needs 4.5, large text and icons 3.
inline double contrastRatio(const QColor& foreground, const QColor& background)
{
    const double alpha = foreground.alphaF();
    const QColor shown = QColor::fromRgbF(float(foreground.redF() * alpha + background.redF() * (1 - alpha)),
                                          float(foreground.greenF() * alpha + background.greenF() * (1 - alpha)),
                                          float(foreground.blueF() * alpha + background.blueF() * (1 - alpha)));
    const double a = relativeLuminance(shown);
    const double b = relativeLuminance(background);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The strongest contrast that any pixel of `area` in a drawn picture makes with `background`:
// the ink of a text or an icon drawn there, whatever its anti-aliased edges.
inline double strongestContrastIn(const QImage& picture, const QRect& area, const QColor& background)
{
    double strongest = 1;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrastRatio(picture.pixelColor(x, y), background));
    }
    return strongest;
}

}  // namespace korvel::testing
