#pragma once

#include "ui/korvel/korvel_icon.h"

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

}  // namespace korvel::testing
