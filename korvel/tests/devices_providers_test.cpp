#include "features/auth/data/auth_storage.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/data/device_naming.h"
#include "platform/platform_providers.h"

#include "kit/app/fixed_system_info.h"
#include "signed_in_app.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

const std::string kThreeRows =
    R"({"data":[{"sid":"s1"},{"sid":"s2"},{"sid":"s3"}],"current_sid":"s1","other_count":9})";

class DevicesProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::wait(
            app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
        app.backend.server.on("GET", "/api/me/devices", testing::ScriptedReply::json(200, kThreeRows));
    }

    testing::SignedInApp app;
    std::shared_ptr<DevicesClient> client = std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock);
    ProviderContainer container{app.overrides({
        devicesClientProvider.overrideWithValue(client),
        systemInfoProvider.overrideWithValue(std::make_shared<testing::FixedSystemInfo>()),
    })};
};

TEST_F(DevicesProvidersTest, SignedOutTheSummaryFailsAndTheLabelResolves)
{
    try {
        static_cast<void>(testing::wait(container.future(devicesSummaryProvider)));
        FAIL() << "listed";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "BFF call attempted while signed out");
    }
    EXPECT_EQ(testing::wait(container.future(currentDeviceLabelProvider)),
              QStringLiteral("MacBookPro18,3 \u00b7 macOS 14.5"));
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(DevicesProvidersTest, RegistersThisDeviceThenMarksItInTheList)
{
    struct Case {
        const char* name;
        testing::ScriptedReply registration;
        std::optional<QString> currentSid;
        qint64 otherCount;
    };
    const Case cases[] = {
        {"matches a row", testing::ScriptedReply::json(201, R"({"data":{"id":"s2"}})"), QStringLiteral("s2"), 2},
        {"matches none", testing::ScriptedReply::json(201, R"({"id":"s7"})"), QStringLiteral("s7"), 3},
        // Without a usable answer the list stays as the back end sent it.
        {"empty answer", testing::ScriptedReply::json(201, ""), QStringLiteral("s1"), 9},
        {"malformed answer", testing::ScriptedReply::json(201, "{"), QStringLiteral("s1"), 9},
        {"no id", testing::ScriptedReply::json(201, R"({"ok":true})"), QStringLiteral("s1"), 9},
    };
    app.signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("POST", "/api/me/devices", c.registration);
        container.invalidate(devicesSummaryProvider);
        const DevicesSummary summary = testing::wait(container.future(devicesSummaryProvider));
        EXPECT_EQ(summary.currentSid, c.currentSid);
        EXPECT_EQ(summary.otherCount, c.otherCount);
        EXPECT_EQ(summary.sessions.size(), 3u);
        EXPECT_EQ(summary.activeCount, 3);
    }
    const auto sent = app.serviceRequests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().body,
              R"({"hardware_id":"dev-1","platform":"macos","name":"MacBookPro18,3 · macOS","app_version":"2.3.0"})");
}

TEST_F(DevicesProvidersTest, ARegistrationThatNeverAnswersOnlyLosesTheCurrentId)
{
    app.signIn();
    testing::ScriptedReply silent = testing::ScriptedReply::json(201, R"({"id":"s2"})");
    silent.holdHead = true;
    app.backend.server.on("POST", "/api/me/devices", silent);
    auto pending = container.future(devicesSummaryProvider);
    ASSERT_TRUE(app.backend.server.waitForRequests(1));
    app.backend.clock.advance(std::chrono::seconds(30));

    const DevicesSummary summary = testing::wait(std::move(pending));
    EXPECT_EQ(summary.currentSid, QStringLiteral("s1"));
    EXPECT_EQ(summary.otherCount, 9);
}

TEST_F(DevicesProvidersTest, ARefusedRegistrationFailsTheSummary)
{
    app.signIn();
    app.backend.server.on("POST", "/api/me/devices",
                          testing::ScriptedReply::json(403, R"({"status":403,"title":"no"})"));
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(devicesSummaryProvider))), KorvelApiException);
    EXPECT_EQ(app.requests("GET", "/api/me/devices"), 0);
}

TEST_F(DevicesProvidersTest, OnlyASuccessfulRevokeReloadsTheSummary)
{
    struct Case {
        const char* name;
        testing::ScriptedReply answer;
        bool succeeds;
    };
    const Case cases[] = {
        {"revoked", testing::ScriptedReply::json(200, R"({"ok":true})"), true},
        {"refused", testing::ScriptedReply::json(404, R"({"status":404,"title":"gone"})"), false},
    };
    app.signIn();
    app.backend.server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"id":"s1"})"));
    const auto listening = container.listen(devicesSummaryProvider, [](const auto&) {});
    static_cast<void>(testing::wait(container.future(devicesSummaryProvider)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("DELETE", "/api/me/devices/s2", c.answer);
        const int listsBefore = app.requests("GET", "/api/me/devices");
        const auto controller = container.read(devicesControllerProvider);
        if (c.succeeds) {
            EXPECT_TRUE(testing::wait(controller->revoke(QStringLiteral("s2"))));
            static_cast<void>(testing::wait(container.future(devicesSummaryProvider)));
        } else {
            EXPECT_THROW(static_cast<void>(testing::wait(controller->revoke(QStringLiteral("s2")))),
                         KorvelApiException);
        }
        EXPECT_EQ(app.requests("GET", "/api/me/devices") - listsBefore, c.succeeds ? 1 : 0);
        EXPECT_FALSE(container.read(devicesSummaryProvider).isLoading());
    }
}

TEST_F(DevicesProvidersTest, RevokingTheOthersKeepsThisInstallation)
{
    app.signIn();
    app.backend.server.on("POST", "/api/me/devices/revoke-others",
                          testing::ScriptedReply::json(200, R"({"data":{"revoked_count":2}})"));
    EXPECT_EQ(testing::wait(container.read(devicesControllerProvider)->revokeOthers()), 2);
    const auto sent = app.serviceRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().body, R"({"hardware_id":"dev-1"})");
}

TEST(DeviceNamingTest, ComposesTheRegistrationName)
{
    struct Case {
        const char* platform;
        const char* model;
        const char* name;
    };
    const Case cases[] = {
        {"macos", "arm64", "Simulator · macOS"},
        {"ios", "iPhone14,5", "iPhone 13 · iOS"},
        {"IPADOS", "iPhone17,5", "iPhone 16e · iPadOS"},
        {"android", "iPhone14,5", "iPhone14,5 · Android"},  // model names are Apple's only
        {"macos", "Mac14,2", "Mac14,2 · macOS"},
        {"fuchsia", "", "Fuchsia"},
        {"", "Pixel 8", "Pixel 8"},
        {"", "", "Korvel device"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeDeviceName(QString::fromUtf8(c.platform), QString::fromUtf8(c.model)),
                  QString::fromUtf8(c.name))
            << c.platform << "/" << c.model;
}

TEST(DeviceNamingTest, ComposesTheLabelOfThisDevice)
{
    struct Case {
        DeviceInput device;
        const char* label;
    };
    const Case cases[] = {
        {{.platform = "macos", .model = "Mac14,2", .osVersion = "14.5"}, "Mac14,2 · macOS 14.5"},
        {{.platform = "macos", .model = "Mac14,2", .osVersion = ""}, "Mac14,2 · macOS"},
        {{.platform = "", .model = "", .osVersion = "14.5"}, "14.5"},
        {{.platform = "", .model = "Mac14,2", .osVersion = ""}, "Mac14,2"},
        {{}, "This device"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeDeviceLabel(c.device), QString::fromUtf8(c.label));
}

TEST(DevicesProvidersDefaultsTest, TheClientNeedsTheStartUpOverride)
{
    ProviderContainer container;
    try {
        static_cast<void>(container.read(devicesClientProvider));
        FAIL();
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "override devicesClientProvider in main with the customer-panel BFF base URL");
    }
}

}  // namespace
}  // namespace korvel
