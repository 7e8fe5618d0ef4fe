#include "api/shared_providers.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"

#include "kit/app/failing_preferences_store.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QQmlEngine>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

using testing::MemoryPreferencesStore;

TEST(ThemeControllerTest, ReadsStoredValuesExactlyAndDefaultsTheRest)
{
    struct Case {
        std::optional<QString> mode;
        std::optional<QString> tone;
        KorvelPrefs expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {KorvelMode::system, KorvelTone::technical}},
        {"dark", "bold", {KorvelMode::dark, KorvelTone::bold}},
        {"light", "editorial", {KorvelMode::light, KorvelTone::editorial}},
        {"Dark", "BOLD", {KorvelMode::system, KorvelTone::technical}},
        {" dark", "technical ", {KorvelMode::system, KorvelTone::technical}},
        {"", "", {KorvelMode::system, KorvelTone::technical}},
    };
    for (const Case& c : cases) {
        const KorvelPrefs prefs = KorvelPrefs::fromStored(c.mode, c.tone);
        EXPECT_EQ(prefs, c.expected) << c.mode.value_or("<none>").toStdString();
    }
}

TEST(ThemeControllerTest, BuildLoadsFromTheStore)
{
    MemoryPreferencesStore store(
        {{"korvel.theme.mode", QStringLiteral("dark")}, {"korvel.theme.tone", QStringLiteral("bold")}});
    KorvelThemeController controller(store);
    EXPECT_FALSE(controller.value());
    EXPECT_EQ(controller.prefs(), KorvelPrefs{});
    EXPECT_EQ(testing::wait(controller.build()), (KorvelPrefs{KorvelMode::dark, KorvelTone::bold}));
    EXPECT_EQ(controller.value(), (KorvelPrefs{KorvelMode::dark, KorvelTone::bold}));
}

TEST(ThemeControllerTest, SetModeBeforeLoadingSwitchesAtOnceAndStoresTheName)
{
    MemoryPreferencesStore store;
    KorvelThemeController controller(store);
    int changed = 0;
    QObject::connect(&controller, &KorvelThemeController::valueChanged, [&] { ++changed; });
    testing::wait(controller.setMode(KorvelMode::light));
    EXPECT_EQ(controller.value(), (KorvelPrefs{KorvelMode::light, KorvelTone::technical}));
    EXPECT_EQ(store.getString("korvel.theme.mode"), QStringLiteral("light"));
    EXPECT_FALSE(store.contains("korvel.theme.tone"));
    EXPECT_EQ(changed, 1);
}

using testing::FailingPreferencesStore;

TEST(ThemeControllerTest, AFailedWriteReachesTheCallerAndKeepsTheNewMode)
{
    FailingPreferencesStore store;
    KorvelThemeController controller(store);
    testing::wait(controller.build());
    EXPECT_THROW(testing::wait(controller.setMode(KorvelMode::dark)), std::runtime_error);
    EXPECT_EQ(controller.prefs().mode, KorvelMode::dark);
}

TEST(ThemeControllerTest, TheContainersProviderLoadsThePreferencesAndFollowsTheMode)
{
    auto store = std::make_shared<MemoryPreferencesStore>(QVariantMap{{"korvel.theme.tone", QStringLiteral("bold")}});
    ProviderContainer container({sharedPreferencesProvider.overrideWithValue(store)});
    QList<KorvelPrefs> seen;
    const auto subscription = container.listen(korvelThemeProvider, [&seen](const AsyncValue<KorvelPrefs>& value) {
        if (value.hasValue() && !value.isLoading())
            seen.append(value.value());
    });
    EXPECT_EQ(testing::wait(container.future(korvelThemeProvider)),
              (KorvelPrefs{KorvelMode::system, KorvelTone::bold}));

    testing::wait(container.read(korvelThemeControllerProvider)->setMode(KorvelMode::dark));
    EXPECT_EQ(testing::wait(container.future(korvelThemeProvider)), (KorvelPrefs{KorvelMode::dark, KorvelTone::bold}));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), (KorvelPrefs{KorvelMode::dark, KorvelTone::bold}));
    EXPECT_EQ(store->getString("korvel.theme.mode"), "dark");
}

TEST(ThemeControllerTest, TheProviderResolvesTheSetAndTellsOnlyOfModeChanges)
{
    MemoryPreferencesStore store({{"korvel.theme.mode", QStringLiteral("dark")}});
    KorvelThemeController controller(store);
    QQmlEngine engine;
    KorvelThemeProvider* provider = KorvelThemeProvider::of(engine);
    ASSERT_EQ(provider, KorvelThemeProvider::of(engine));
    EXPECT_FALSE(provider->loaded());
    EXPECT_EQ(provider->mode(), "system");

    int tokensChanged = 0;
    QObject::connect(provider, &KorvelThemeProvider::tokensChanged, [&] { ++tokensChanged; });
    provider->setController(&controller);
    EXPECT_TRUE(provider->loaded());
    EXPECT_EQ(provider->tokens().mode(), KorvelMode::dark);
    EXPECT_EQ(provider->tone(), "technical");
    EXPECT_EQ(provider->copy().brand, "korvel");

    const int afterLoad = tokensChanged;
    testing::wait(controller.setMode(KorvelMode::dark));
    EXPECT_EQ(tokensChanged, afterLoad);
    testing::wait(controller.setMode(KorvelMode::light));
    EXPECT_EQ(tokensChanged, afterLoad + 1);
    EXPECT_EQ(provider->tokens().mode(), KorvelMode::light);
    EXPECT_EQ(provider->copyOf("bold").brand, "KORVEL");
}

}  // namespace
}  // namespace korvel::ui
