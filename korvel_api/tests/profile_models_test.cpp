#include "models/profile_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(ProfileModelsTest, ReadsTopLevelMembersAndTheUserTypeScope)
{
    const struct {
        const char* answer;
        const char* city;
        std::optional<QString> userType;
    } cases[] = {
        {R"({})", "", ""},
        {R"({"city":"Oslo","postcode":null,"user_type":"business","data":{"user_type":"personal"}})", "Oslo",
         "business"},
        {R"({"data":{"user_type":"personal","city":"Rome"}})", "", "personal"},
        {R"({"user_type":5,"data":{"user_type":"personal"}})", "", ""},
        {R"({"data":"x"})", "", ""},
        {R"({"user_type":null,"data":{"user_type":"personal"}})", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const Profile profile = Profile::fromJson(json::parse(c.answer));
        EXPECT_EQ(profile.city, c.city) << c.answer;
        EXPECT_EQ(profile.userType, c.userType) << c.answer;
        EXPECT_EQ(profile.postcode, "") << c.answer;
    }
}

TEST(ProfileModelsTest, WrongTypeFails)
{
    for (const char* answer : {R"({"postcode":12345})", R"({"email":true})", R"({"tax_id":[]})"})
        EXPECT_THROW(static_cast<void>(Profile::fromJson(json::parse(answer))), DataFormatError) << answer;
}

TEST(ProfileModelsTest, DiffHoldsOnlyChangedEditableMembers)
{
    Profile loaded;
    loaded.email = "a@b.c";
    loaded.city = "Oslo";
    Profile edited = loaded;
    EXPECT_TRUE(edited.diffFrom(loaded).empty());

    edited.city = "Bergen";
    edited.email = "x@y.z";
    edited.taxId = "NO1";
    EXPECT_EQ(edited.diffFrom(loaded), (WireFields{{"city", "Bergen"}, {"tax_id", "NO1"}}));
    ASSERT_EQ(edited.editableWire().size(), 11u);
    EXPECT_EQ(edited.editableWire().front().first, "firstname");
}

TEST(ProfileModelsTest, CacheFormatReadsBackEqual)
{
    Profile profile;
    profile.email = "a@b.c";
    profile.address2 = "Flat 2";
    profile.userType = "business";
    EXPECT_EQ(Profile::fromJson(profile.toJson()), profile);

    profile.userType = std::nullopt;
    EXPECT_EQ(profile.toJson().at("user_type"), Json(nullptr)) << "a null user type is cached as null";
    EXPECT_EQ(Profile::fromJson(profile.toJson()), profile);
}

}  // namespace
}  // namespace korvel
