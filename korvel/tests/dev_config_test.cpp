#include "dev_config.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"
#include "router/router.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(DevConfigTest, TogglesStoreTheFlippedValue)
{
    testing::MemoryPreferencesStore prefs;
    KorvelDevConfig::loadFromPrefs(prefs);
    EXPECT_EQ(KorvelDevConfig::devModeOverride(), std::nullopt);

    EXPECT_TRUE(testing::wait(KorvelDevConfig::toggle(prefs)));
    EXPECT_EQ(prefs.getBool(KorvelDevConfig::kPrefKey), true);
    EXPECT_FALSE(testing::wait(KorvelDevConfig::toggle(prefs)));
    EXPECT_EQ(prefs.getBool(KorvelDevConfig::kPrefKey), false);
}

TEST(DevConfigTest, TheRouterGuardSeesAToggleBeforeItIsStored)
{
    testing::MemoryPreferencesStore prefs({{KorvelDevConfig::kPrefKey, false}});
    KorvelDevConfig::loadFromPrefs(prefs);
    Router router([] {
        return RedirectInputs{true, OlderSessionState::SignedOut, KorvelDevConfig::devModeOverride()};
    });
    router.go("/settings/vpn-diagnostics");
    EXPECT_EQ(router.location(), "/settings");

    auto toggling = KorvelDevConfig::toggle(prefs);
    router.go("/settings/vpn-diagnostics");
    EXPECT_EQ(router.location(), "/settings/vpn-diagnostics");
    EXPECT_TRUE(testing::wait(std::move(toggling)));
}

}  // namespace
}  // namespace korvel
