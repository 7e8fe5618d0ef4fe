/*
 * Checks how a device's ordered language list is resolved to one of the app's locales, and what
 * the locale set says about names, tags and writing direction. The order of the set matters to the
 * matching, because equal scores go to the earlier locale.
 */
#include "gen/app_locale_utils.h"

#include <gtest/gtest.h>

namespace korvel::l10n {
namespace {

TEST(AppLocaleUtilsTest, MatchesTheDevicesPreferredLanguages)
{
    struct Case {
        QStringList preferred;
        AppLocale want;
    };
    // The list is tried in order: "de-DE" matches nothing, so "ru-RU" after it decides, and with
    // nothing left the result is en. A language match without the country is enough, as for
    // "fr-CA". The script does not count: "zh-Hant-HK" matches both Chinese locales by language
    // alone and gets the earlier zhCn. An underscore is accepted as separator, and an unreadable
    // tag is skipped.
    const Case cases[] = {
        {{QStringLiteral("fr-CA")}, AppLocale::frFr},
        {{QStringLiteral("pt-AO")}, AppLocale::ptBr},  // ties with ptPt; the earlier wins
        {{QStringLiteral("ar-DZ")}, AppLocale::arAe},
        {{QStringLiteral("ar-SA")}, AppLocale::arSa},
        {{QStringLiteral("zh-Hant-TW")}, AppLocale::zhTw},
        {{QStringLiteral("zh-Hant-HK")}, AppLocale::zhCn},
        {{QStringLiteral("de-FR")}, AppLocale::frFr},  // the country alone scores 3
        {{QStringLiteral("de-DE"), QStringLiteral("ru-RU")}, AppLocale::ruRu},
        {{QStringLiteral("de-DE")}, AppLocale::en},
        {{QStringLiteral("en-GB"), QStringLiteral("fr-FR")}, AppLocale::en},
        {{}, AppLocale::en},
        {{QStringLiteral("uz-Latn-UZ")}, AppLocale::uzUz},
        {{QStringLiteral("pa-Guru-IN")}, AppLocale::paPk},  // the language beats hiIn's and taIn's country
        {{QStringLiteral("in-ID")}, AppLocale::idId},       // withdrawn code for Indonesian
        {{QStringLiteral("it_IT")}, AppLocale::itIt},
        {{QStringLiteral("not a tag"), QStringLiteral("ko-KR")}, AppLocale::koKr},
        {{QStringLiteral("en")}, AppLocale::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred.join(QLatin1Char(',')).toStdString());
        // Both sides are compared as text so that a failure prints locale names.
        EXPECT_EQ(AppLocaleUtils::toString(AppLocaleUtils::findDeviceLocale(c.preferred)),
                  AppLocaleUtils::toString(c.want));
    }
}

TEST(AppLocaleUtilsTest, NamesTagsAndDirectionsOfTheLocaleSet)
{
    const QList<AppLocale> all = AppLocaleUtils::locales();
    // An ASSERT, because front and back need a list that is not empty.
    ASSERT_EQ(all.size(), 28);
    EXPECT_EQ(all.front(), AppLocale::en);
    EXPECT_EQ(all.back(), AppLocale::zhTw);

    struct Case {
        AppLocale locale;
        const char* text;
        const char* tag;
        bool rightToLeft;
    };
    // paPk is right to left although its tag names no script, and hiIn serves as the left-to-right
    // counterpart.
    const Case cases[] = {
        {AppLocale::en, "AppLocale.en", "en", false},        {AppLocale::arOm, "AppLocale.arOm", "ar-OM", true},
        {AppLocale::faIr, "AppLocale.faIr", "fa-IR", true},  {AppLocale::paPk, "AppLocale.paPk", "pa-PK", true},
        {AppLocale::urPk, "AppLocale.urPk", "ur-PK", true},  {AppLocale::hiIn, "AppLocale.hiIn", "hi-IN", false},
        {AppLocale::zhTw, "AppLocale.zhTw", "zh-TW", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppLocaleUtils::toString(c.locale), QLatin1String(c.text));
        EXPECT_EQ(AppLocaleUtils::languageTag(c.locale), QLatin1String(c.tag));
        EXPECT_EQ(AppLocaleUtils::isRightToLeft(c.locale), c.rightToLeft) << c.tag;
    }
    // Counting over the whole set also covers locales missing from the table: one wrongly marked
    // there would change the total.
    int rightToLeft = 0;
    for (const AppLocale locale : all)
        rightToLeft += AppLocaleUtils::isRightToLeft(locale) ? 1 : 0;
    EXPECT_EQ(rightToLeft, 8);  // five Arabic locales, Persian, Urdu, Punjabi (Pakistan)
}

}  // namespace
}  // namespace korvel::l10n
