/*
 * Exercises push registration and push preferences through a provider container, with a scripted
 * back end on one side and a recording channel messenger on the other. The fixture overrides the
 * messenger and the push client, so a test plays the native side by setting a handler on the token
 * channel and plays the server by scripting a reply for a route. It then waits on the provider's
 * task and checks both the value and the requests that reached the server. Signing in is a step of
 * its own, as several tests depend on leaving it out.
 */
#include "features/push/application/push_providers.h"
#include "platform/channel_names.h"
#include "platform/platform_providers.h"

#include "channel_hub.h"
#include "signed_in_app.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using engine::MethodCall;
using engine::MethodResult;
using Category = PushNotificationCategory;

// The desktop's channel hub, recording every call sent through it.
class RecordingMessenger final : public engine::ChannelMessenger {
public:
    // Setting a handler is not recorded, so a test can swap the native answer between cases
    // without touching `calls`.
    void setMethodHandler(const QString& channel, engine::MethodHandler handler) override
    {
        m_hub.setMethodHandler(channel, std::move(handler));
    }
    QCoro::Task<MethodResult> send(const QString& channel, MethodCall call) override
    {
        // The method name has to be read before `call` is moved into the hub. Recording first also
        // means that a call to a channel nobody handles is still listed.
        calls.append({channel, call.method});
        return m_hub.send(channel, std::move(call));
    }

    // Channel and method of each call in the order they were sent; the arguments are not kept.
    QList<QPair<QString, QString>> calls;

private:
    engine::ChannelHub m_hub;
};

// The two raw literals join into one JSON object: the split falls right after a comma and adds no
// characters.
const std::string kDeviceAnswer = R"({"id":"p1","platform":"ios","device_id":"u1","token_preview":"tok…",)"
                                  R"("created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-01-01T00:00:00Z"})";

class PushProvidersTest : public ::testing::Test {
protected:
    // Declared first because the members below are built from it. Members are made in this order
    // and destroyed in reverse, so the container goes before the client, the messenger and the app
    // it draws on.
    testing::SignedInApp app;
    std::shared_ptr<RecordingMessenger> messenger = std::make_shared<RecordingMessenger>();
    std::shared_ptr<PushClient> client = std::make_shared<PushClient>(app.baseUrl(), app.http, app.backend.clock);
    // Both overrides hand out the fixture's own objects, so a handler set on `messenger` is the
    // one the registrar meets.
    ProviderContainer container{app.overrides({
        channelMessengerProvider.overrideWithValue(messenger),
        pushClientProvider.overrideWithValue(client),
    })};

    // Waits until the registration ends and returns the device, or nullopt when nothing was
    // registered. An exception it does not swallow comes out of here. The fixed "u1" and "de" are
    // what the request body is later expected to carry as device_id and locale.
    std::optional<PushDevice> registerUser()
    {
        return testing::wait(
            container.read(pushRegistrarProvider)->registerDevice(QStringLiteral("u1"), QStringLiteral("de")));
    }
};

TEST_F(PushProvidersTest, OnTheDesktopASignInAsksForATokenOnceAndSendsNothing)
{
    app.signIn();
    EXPECT_EQ(registerUser(), std::nullopt);
    // No handler is set for the token channel, so the hub has no token to give. Comparing the
    // whole list proves that the token was asked for once and that no other channel was used.
    const QList<QPair<QString, QString>> expected{
        {QString::fromLatin1(channels::kPushToken), QStringLiteral("getToken")}};
    EXPECT_EQ(messenger->calls, expected);
    EXPECT_TRUE(app.serviceRequests().empty());
}

// A device without a token registers nothing, so it never needs the push client.
TEST(PushRegistrarTest, WithoutATokenNoClientIsAskedFor)
{
    testing::SignedInApp app;
    // The push client is left without its override, and reading that provider then throws, as the
    // defaults test at the end expects. A plain nullopt therefore shows that the registrar asked
    // for the token before it asked for the client.
    ProviderContainer container{app.overrides({
        channelMessengerProvider.overrideWithValue(std::make_shared<RecordingMessenger>()),
    })};
    app.signIn();
    EXPECT_EQ(testing::wait(container.read(pushRegistrarProvider)->registerDevice(QStringLiteral("u1"), std::nullopt)),
              std::nullopt);
}

TEST_F(PushProvidersTest, RegistersOnlyWithATokenFromTheNativeSide)
{
    struct Case {
        const char* name;
        MethodResult answer;
        // Whether this answer leads to a device and exactly one request, or to neither.
        bool registers;
    };
    const Case cases[] = {
        {"token", MethodResult::success(QStringLiteral("tok-1")), true},
        {"empty text", MethodResult::success(QString()), false},
        {"none", MethodResult::success(), false},
        {"platform error", MethodResult::error(QStringLiteral("unavailable"), QStringLiteral("no APNs")), false},
    };
    app.backend.server.on("POST", "/api/push/devices", testing::ScriptedReply::json(201, kDeviceAnswer));
    app.signIn();
    // The request list grows across the cases, so each round counts only what it added. After
    // "token" it holds one request and `before` becomes 1; the other three rounds must each leave
    // the difference at 0.
    std::size_t before = 0;
    for (const Case& c : cases) {
        // This has to replace the previous round's handler: were "tok-1" still answered, the later
        // cases would register.
        messenger->setMethodHandler(QString::fromLatin1(channels::kPushToken),
                                    [answer = c.answer](MethodCall) -> QCoro::Task<MethodResult> { co_return answer; });
        const std::optional<PushDevice> device = registerUser();
        EXPECT_EQ(device.has_value(), c.registers) << c.name;
        const auto requests = app.serviceRequests();
        EXPECT_EQ(requests.size() - before, c.registers ? 1u : 0u) << c.name;
        if (c.registers) {
            // The body is compared as text, so the order of its keys counts. The "ios" is the
            // platform provider's default, and "a1" is the access token that signIn() uses when
            // given none.
            EXPECT_EQ(requests.back().body, R"({"platform":"ios","token":"tok-1","device_id":"u1","locale":"de"})");
            EXPECT_EQ(requests.back().header("Authorization"), "Bearer a1");
        }
        before = requests.size();
    }
}

TEST_F(PushProvidersTest, RegistrationSwallowsBackEndAndSignedOutFailures)
{
    messenger->setMethodHandler(QString::fromLatin1(channels::kPushToken), [](MethodCall) -> QCoro::Task<MethodResult> {
        co_return MethodResult::success(QStringLiteral("tok-1"));
    });
    // A token is available here, so it is the missing sign-in alone that stops the request.
    EXPECT_EQ(registerUser(), std::nullopt);  // signed out
    EXPECT_TRUE(app.serviceRequests().empty());

    app.signIn();
    app.backend.server.on("POST", "/api/push/devices",
                          testing::ScriptedReply::json(503, R"({"status":503,"title":"down"})"));
    // The result is the same nullopt as when signed out; the single request shows that the server
    // was really asked, and that a 503 is not tried again.
    EXPECT_EQ(registerUser(), std::nullopt);
    EXPECT_EQ(app.serviceRequests().size(), 1u);
}

TEST_F(PushProvidersTest, OnlySignedOutCountsAsNoValueOtherStateErrorsPass)
{
    messenger->setMethodHandler(QString::fromLatin1(channels::kPushToken), [](MethodCall) -> QCoro::Task<MethodResult> {
        co_return MethodResult::success(QStringLiteral("tok-1"));
    });
    app.signIn();
    // std::invalid_argument is itself a std::logic_error, the type thrown when the push API is
    // called while signed out. Code that caught every logic_error as "signed out" would swallow
    // this one too, and both expectations below would fail.
    container.addOverride(magicLinkClientProvider.overrideWith(
        [](Ref) -> std::shared_ptr<MagicLinkAuthClient> { throw std::invalid_argument("no sign-in client"); }));
    EXPECT_THROW(static_cast<void>(registerUser()), std::invalid_argument);
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(pushPreferencesProvider))), std::invalid_argument);
    EXPECT_TRUE(app.serviceRequests().empty());
}

// Compares position by position, so the order of the categories is part of the expectation. A size
// mismatch ends the helper before the loop can index past the shorter list, but the calling test
// goes on.
void expectCategories(const PushPreferences& actual, const std::vector<PushCategoryPreference>& expected)
{
    ASSERT_EQ(actual.preferences.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual.preferences[i], expected[i])
            << "at " << i << ": " << toString(actual.preferences[i].category).toStdString();
}

// Marketing has to stay last: a test below reaches it through back() to switch it off.
const std::vector<PushCategoryPreference> kDefaults{
    {Category::security, true, true},   {Category::subscription, true, false}, {Category::product, true, false},
    {Category::esimUsage, true, false}, {Category::vpnStatus, true, false},    {Category::marketing, true, false},
};

TEST_F(PushProvidersTest, SignedOutThePreferencesAreTheDefaultsWithoutACall)
{
    expectCategories(testing::wait(container.future(pushPreferencesProvider)), kDefaults);
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(PushProvidersTest, PreferencesCompleteTheAnswerOrFallBackToTheDefaults)
{
    std::vector<PushCategoryPreference> marketingOff = kDefaults;
    marketingOff.back().enabled = false;
    struct Case {
        const char* name;
        testing::ScriptedReply reply;
        std::vector<PushCategoryPreference> expected;
    };
    // The first reply names one category of six, so the other five must be filled in from the
    // defaults. The two failures must give the defaults unchanged.
    const Case cases[] = {
        {"only marketing, off",
         testing::ScriptedReply::json(200, R"({"preferences":[{"category":"marketing","enabled":false}]})"),
         marketingOff},
        {"server error", testing::ScriptedReply::json(500, R"({"status":500,"title":"boom"})"), kDefaults},
        {"not found", testing::ScriptedReply{404, {}, "", false}, kDefaults},
    };
    app.signIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("GET", "/api/push/preferences", c.reply);
        // Makes the provider load again. Otherwise a later round could be given the value of the
        // round before, and the count after the loop would fall short.
        container.invalidate(pushPreferencesProvider);
        expectCategories(testing::wait(container.future(pushPreferencesProvider)), c.expected);
    }
    // One request for each case, so neither the 500 nor the 404 is tried again.
    EXPECT_EQ(app.serviceRequests().size(), std::size(cases));
}

TEST_F(PushProvidersTest, AnUnknownCategoryIsTheProvidersError)
{
    app.signIn();
    app.backend.server.on(
        "GET", "/api/push/preferences",
        testing::ScriptedReply::json(200, R"({"preferences":[{"category":"weather","enabled":true}]})"));
    // Unlike a failed request, an answer that arrives but cannot be understood is not replaced by
    // the defaults.
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(pushPreferencesProvider))), DataFormatError);
}

TEST_F(PushProvidersTest, UpdatingWhileSignedOutIsAStateError)
{
    try {
        static_cast<void>(testing::wait(
            container.read(pushRepositoryProvider)->updatePreferences({{Category::marketing, false, false}})));
        FAIL() << "updated";
    } catch (const std::logic_error& e) {
        // The catch takes any logic_error, so the text is what tells this refusal from another
        // one.
        EXPECT_STREQ(e.what(), "push API called while signed out");
    }
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(PushProvidersTest, UpdatingSendsTheCurrentTokenWithoutRefreshing)
{
    // A token other than the default "a1" shows that the header follows the current session.
    app.signIn(QStringLiteral("u1"), QStringLiteral("a2"));
    app.backend.server.on("PUT", "/api/push/preferences",
                          testing::ScriptedReply::json(401, R"({"status":401,"title":"no"})"));
    EXPECT_THROW(static_cast<void>(testing::wait(
                     container.read(pushRepositoryProvider)->updatePreferences({{Category::marketing, false, false}}))),
                 KorvelApiException);
    // Stops the test when no request was made, since front() on an empty list is undefined.
    ASSERT_EQ(app.serviceRequests().size(), 1u);
    EXPECT_EQ(app.serviceRequests().front().header("Authorization"), "Bearer a2");
    // An update answered with 401 surfaces as the exception at once, with no attempt to renew the
    // session.
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 0);
}

TEST(PushTokenSourceTest, ThePlaceholderNamesThePlatformAndTheId)
{
    EXPECT_EQ(testing::wait(StubPushTokenSource().tokenFor(QStringLiteral("u-7"), PushPlatform::android)),
              QStringLiteral("stub-android-u-7"));
}

TEST(PushProvidersDefaultsTest, TheClientNeedsTheStartUpOverride)
{
    ProviderContainer container;
    try {
        static_cast<void>(container.read(pushClientProvider));
        FAIL();
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "override pushClientProvider in main with the prod base URL");
    }
    // The platform, unlike the client, has a default and needs no override.
    EXPECT_EQ(container.read(pushPlatformProvider), PushPlatform::ios);
}

}  // namespace
}  // namespace korvel
