#pragma once

#include "kit/contrast.h"
#include "ui/korvel/korvel_icon.h"

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <gtest/gtest.h>

namespace korvel::testing {

// Whether `button` shows the icon `icon` wholly before (left of, in a left-to-right layout) its
// caption `caption`, as a text button led by an icon does.
inline ::testing::AssertionResult iconLeadsCaption(const QQuickItem& button, const QString& icon,
                                                   const QString& caption)
{
    const auto* glyph = button.findChild<ui::KorvelIcon*>();
    if (!glyph)
        return ::testing::AssertionFailure() << "no icon in the button";
    if (glyph->name() != icon)
        return ::testing::AssertionFailure() << "the icon is " << glyph->name().toStdString();
    const QQuickItem* text = nullptr;
    for (const auto* item : button.findChildren<QQuickItem*>())
        if (item->inherits("QQuickText") && item->property("text").toString() == caption)
            text = item;
    if (!text)
        return ::testing::AssertionFailure() << "no caption \"" << caption.toStdString() << "\"";
    const qreal iconEnd = glyph->mapToScene({}).x() + glyph->width();
    const qreal captionStart = text->mapToScene({}).x();
    if (iconEnd >= captionStart)
        return ::testing::AssertionFailure()
            << "the icon ends at " << iconEnd << ", the caption starts at " << captionStart;
    return ::testing::AssertionSuccess();
}

// Whether `icon`'s ink in `frame` (the window drawn while the icon shows) spans at least two thirds
// of its box both ways, as the platform's icons do, rather than a few pixels in a corner.
inline ::testing::AssertionResult iconFillsItsBox(const QImage& frame, const ui::KorvelIcon& icon)
{
    const QRect box = icon.mapRectToScene(icon.boundingRect()).toAlignedRect();
    // What the icon is drawn over, just outside its box.
    const QColor background = frame.pixelColor(box.topLeft() - QPoint(1, 1));
    QRect ink;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (contrastRatio(frame.pixelColor(x, y), background) >= 1.5)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (3 * ink.width() < 2 * box.width() || 3 * ink.height() < 2 * box.height())
        return ::testing::AssertionFailure() << "the ink of " << icon.name().toStdString() << " spans " << ink.width()
                                             << " x " << ink.height() << " of " << box.width() << " x " << box.height();
    return ::testing::AssertionSuccess();
}

}  // namespace korvel::testing
