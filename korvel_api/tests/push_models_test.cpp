#include "models/push_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using C = PushNotificationCategory;

std::vector<std::pair<C, bool>> enabledByCategory(const PushPreferences& preferences)
{
    std::vector<std::pair<C, bool>> result;
    for (const auto& p : preferences.preferences)
        result.emplace_back(p.category, p.enabled);
    return result;
}

TEST(PushModelsTest, DefaultsFillTheSixCategoriesInDisplayOrder)
{
    const PushPreferences defaults = PushPreferences::withDefaults({});
    ASSERT_EQ(defaults.preferences.size(), 6u);
    EXPECT_EQ(enabledByCategory(defaults),
              (std::vector<std::pair<C, bool>>{{C::security, true},
                                               {C::subscription, true},
                                               {C::product, true},
                                               {C::esimUsage, true},
                                               {C::vpnStatus, true},
                                               {C::marketing, true}}));
    EXPECT_TRUE(defaults.preferences[0].locked);
    EXPECT_FALSE(defaults.preferences[1].locked);

    const PushPreferences given{
        {{C::marketing, true, false}, {C::security, true, false}, {C::marketing, false, false}}};
    const PushPreferences merged = PushPreferences::withDefaults(given);
    EXPECT_FALSE(merged.preferences[0].locked);
    EXPECT_EQ(merged.preferences[5], (PushCategoryPreference{C::marketing, false, false}));
    EXPECT_TRUE(merged.preferences[3].enabled);
}

TEST(PushModelsTest, PreferencesReader)
{
    EXPECT_TRUE(PushPreferences::fromJson(Json::object()).preferences.empty());
    const auto read = PushPreferences::fromJson(json::parse(R"({"preferences":[{"category":"vpn_status"},3]})"));
    ASSERT_EQ(read.preferences.size(), 1u);
    EXPECT_EQ(read.preferences[0], (PushCategoryPreference{C::vpnStatus, false, false}));

    try {
        static_cast<void>(PushPreferences::fromJson(json::parse(R"({"preferences":[{"category":"vpnStatus"}]})")));
        FAIL() << "read an unknown category";
    } catch (const DataFormatError& error) {
        EXPECT_STREQ(error.what(), "unknown push category: vpnStatus");
    }
    for (const char* answer : {R"({"preferences":{}})", R"({"preferences":[{"category":1}]})",
                               R"({"preferences":[{"category":"product","enabled":"on"}]})"}) {
        EXPECT_THROW(static_cast<void>(PushPreferences::fromJson(json::parse(answer))), DataFormatError) << answer;
    }
}

TEST(PushModelsTest, EnumerationTextForms)
{
    EXPECT_EQ(toString(C::esimUsage), "PushNotificationCategory.esimUsage");
    EXPECT_EQ(wireName(C::esimUsage), "esim_usage");
    EXPECT_EQ(toString(PushPlatform::web), "PushPlatform.web");
    EXPECT_EQ(pushCategoryFromWire("marketing"), C::marketing);
    EXPECT_EQ(pushCategoryFromWire("Marketing"), std::nullopt);
}

TEST(PushModelsTest, RegistrationAnswerIsChecked)
{
    const char* good =
        R"({"id":"p1","platform":"web","device_id":"d","token_preview":"abc…","created_at":"2025-01-01T00:00:00Z",
                          "last_seen_at":"2025-01-01T00:00:00Z"})";
    EXPECT_EQ(PushDevice::fromJson(json::parse(good)).platform, "web");
    Json missing = json::parse(good);
    missing.erase("token_preview");
    Json badTime = json::parse(good);
    badTime["last_seen_at"] = "later";
    Json badLocale = json::parse(good);
    badLocale["locale"] = 1;
    for (const Json& answer : {missing, badTime, badLocale})
        EXPECT_THROW(static_cast<void>(PushDevice::fromJson(answer)), DataFormatError) << answer.dump();
}

}  // namespace
}  // namespace korvel
