#pragma once

#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "kit/wait.h"

#include <QQuickItem>
#include <QRectF>

#include <gtest/gtest.h>

#include <functional>

namespace korvel::testing {

// Runs `check` with the app in each of its locales, the locale's tag in the trace of any failure;
// English again afterwards, whatever the checks found.
inline void inEveryLocale(const std::function<void(l10n::AppLocale, const QString& tag)>& check)
{
    struct English {
        ~English() { (void)wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::en)); }
    } english;
    for (const l10n::AppLocale locale : l10n::AppLocaleUtils::locales()) {
        const QString tag = l10n::AppLocaleUtils::languageTag(locale);
        SCOPED_TRACE(tag.toStdString());
        ASSERT_EQ(wait(l10n::LocaleSettings::instance().setLocale(locale)), locale);
        check(locale, tag);
    }
}

// A button's caption as drawn: whole (not cut with an ellipsis) and inside the button's box,
// centred across it give or take the letter spacing after its last letter. The page is drawn
// first, so that what is checked is laid out as shown.
inline void expectWholeCaptionInside(QQuickItem* button)
{
    ASSERT_TRUE(button);
    QQuickItem* caption = nullptr;
    for (QQuickItem* item : button->findChildren<QQuickItem*>())
        if (item->inherits("QQuickText") && item->isVisible())
            caption = item;
    ASSERT_TRUE(caption) << button->objectName().toStdString();
    const std::string text = caption->property("text").toString().toStdString();
    EXPECT_FALSE(caption->property("truncated").toBool()) << text;
    const QRectF drawn = caption->mapRectToItem(button, caption->boundingRect());
    EXPECT_TRUE(QRectF(0, 0, button->width(), button->height()).contains(drawn))
        << text << " at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "×" << drawn.height() << " in "
        << button->width() << "×" << button->height();
    EXPECT_NEAR(drawn.center().x(), button->width() / 2, 2) << text;
}

}  // namespace korvel::testing
