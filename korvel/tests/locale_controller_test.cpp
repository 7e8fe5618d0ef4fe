/*
 * Checks how a stored language choice becomes the locale in force. The controller tests join an
 * in-memory store, a LocaleSettings and a fixed device locale, let the first build finish, then
 * compare the controller's state, the settings' current locale and the stored text. The last test
 * calls the naming and tag functions alone.
 */
#include "features/settings/application/locale_controller.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using l10n::AppLocale;

// The first build runs on its own; this lets it finish.
void settle(const KorvelLocaleController& controller)
{
    // The limit of 100 turns makes a build that never ends show up as a failed check instead of a
    // hang.
    for (int turn = 0; turn < 100 && controller.state().isLoading(); ++turn)
        QCoreApplication::processEvents();
}

struct FirstBuildCase {
    const char* name;
    std::optional<QString> stored;
    KorvelLocalePrefs expected;
};

TEST(LocaleControllerTest, FirstBuildAppliesTheStoredChoiceOrTheDevice)
{
    // Tags match by exact case, so "pt-br" falls back to the device's frFr. Its flag is still
    // false, because only an absent value or the marker counts as following the system.
    const FirstBuildCase cases[] = {
        {"nothing stored", std::nullopt, {AppLocale::frFr, true}},
        {"system marker", QStringLiteral("__system__"), {AppLocale::frFr, true}},
        {"a locale's tag", QStringLiteral("pt-BR"), {AppLocale::ptBr, false}},
        {"lower-cased tag", QStringLiteral("pt-br"), {AppLocale::frFr, false}},
        {"unknown tag", QStringLiteral("xx-YY"), {AppLocale::frFr, false}},
    };
    for (const auto& c : cases) {
        testing::MemoryPreferencesStore prefs;
        // Stored before the controller exists, since its first build reads this value.
        if (c.stored)
            testing::wait(prefs.setString(KorvelLocaleController::kPrefKey, *c.stored));
        l10n::LocaleSettings settings(std::make_shared<l10n::ResourceLocaleUnits>());
        KorvelLocaleController controller(prefs, settings, [] { return AppLocale::frFr; });
        settle(controller);
        ASSERT_TRUE(controller.state().hasValue()) << c.name;
        EXPECT_EQ(controller.state().value(), c.expected) << c.name;
        EXPECT_EQ(settings.currentLocale(), c.expected.locale) << c.name;
        // With nothing stored this expects nullopt, so the first build must not write the fallback
        // it chose.
        EXPECT_EQ(prefs.getString(KorvelLocaleController::kPrefKey), c.stored)
            << c.name << ": the stored text is left as it is";
    }
}

TEST(LocaleControllerTest, PicksAreAppliedAndStored)
{
    testing::MemoryPreferencesStore prefs;
    l10n::LocaleSettings settings(std::make_shared<l10n::ResourceLocaleUnits>());
    KorvelLocaleController controller(prefs, settings, [] { return AppLocale::itIt; });
    settle(controller);

    testing::wait(controller.setLocale(AppLocale::zhTw));
    EXPECT_EQ(controller.state().value(), (KorvelLocalePrefs{AppLocale::zhTw, false}));
    EXPECT_EQ(settings.currentLocale(), AppLocale::zhTw);
    EXPECT_EQ(prefs.getString(KorvelLocaleController::kPrefKey), "zh-TW");

    // The device's itIt differs from the zhTw just picked, so a switch that did nothing would fail
    // here.
    testing::wait(controller.useSystemLocale());
    EXPECT_EQ(controller.state().value(), (KorvelLocalePrefs{AppLocale::itIt, true}));
    EXPECT_EQ(prefs.getString(KorvelLocaleController::kPrefKey), "__system__");
}

TEST(LocaleControllerTest, NamesLocalesInTheirOwnLanguage)
{
    EXPECT_EQ(localeEndonym(AppLocale::en), "English");
    EXPECT_EQ(localeEndonym(AppLocale::zhTw), QString::fromUtf8("繁體中文"));
    EXPECT_EQ(localeEnglishName(AppLocale::paPk), "Punjabi");
    EXPECT_EQ(parseLocaleTag("ar-AE"), AppLocale::arAe);
    EXPECT_EQ(parseLocaleTag("AR-AE"), std::nullopt);
}

}  // namespace
}  // namespace korvel
