/*
 * Tests the icon service over the real platform channel class, with a hub standing between it and
 * a scripted native side. A request passes from service to channel to hub, the fake looks up the
 * answer by method name, and the service turns it into an icon, a change or an exception. Setting
 * an icon takes two calls in order, the support question and then the name, so the number of
 * recorded calls shows where an attempt stopped.
 */
#include "ui/korvel/widgets/app_icon_platform_channel.h"

#include "app_icon_service.h"
#include "channel_hub.h"

#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

using engine::MethodCall;
using engine::MethodResult;
using widgets::AppIconService;
using widgets::AppIconUnsupportedException;
using widgets::KorvelAppIcon;

// A platform side of the alternate-icon channel that answers from a table and records calls.
class FakePlatform {
public:
    explicit FakePlatform(engine::ChannelHub& hub)
    {
        hub.setMethodHandler(QString::fromLatin1(AppIconPlatformChannel::kChannelName),
                             [this](MethodCall call) -> QCoro::Task<MethodResult> {
                                 calls.append(call);
                                 // The call is recorded before the lookup, so methods without a
                                 // scripted answer are counted too. Those get notImplemented.
                                 co_return answers.value(call.method, MethodResult::notImplemented());
                             });
    }

    QHash<QString, MethodResult> answers;
    QList<MethodCall> calls;
};

class AppIconServiceTest : public ::testing::Test {
protected:
    // The order of these members matters: the channel is built on the hub and the service on the
    // channel, and destruction runs the other way round.
    engine::ChannelHub hub;
    AppIconPlatformChannel channel{hub};
    AppIconService service{channel};
};

TEST_F(AppIconServiceTest, ReadsTheCurrentIcon)
{
    struct Case {
        QVariant answer;
        KorvelAppIcon icon;
    };
    // An invalid variant and a null string both mean that no alternate icon is set, which is the
    // classic one.
    const Case cases[] = {
        {QVariant(), KorvelAppIcon::classic},
        {QString(), KorvelAppIcon::classic},
        {QStringLiteral("neon"), KorvelAppIcon::neon},
        {QStringLiteral("pride"), KorvelAppIcon::pride},
    };
    for (const Case& c : cases) {
        // A new fake for each case registers its handler under the same channel name and starts
        // with an empty table and call list.
        FakePlatform platform(hub);
        platform.answers["getAlternateIconName"] = MethodResult::success(c.answer);
        EXPECT_EQ(testing::wait(service.getCurrent()), c.icon) << c.answer.toString().toStdString();
    }
}

TEST_F(AppIconServiceTest, AnUnknownNameFromThePlatformFails)
{
    FakePlatform platform(hub);
    // Names are matched with their case: "neon" is an icon, "Neon" is not, and it is reported as
    // an error instead of falling back to classic.
    platform.answers["getAlternateIconName"] = MethodResult::success(QStringLiteral("Neon"));
    try {
        testing::wait(service.getCurrent());
        FAIL() << "no error";
    } catch (const AppIconUnsupportedException& e) {
        // toString puts the type name in front of the text, while message, used further down,
        // gives the text alone.
        EXPECT_EQ(e.toString(), "AppIconUnsupportedException: Unknown app-icon \"Neon\" reported by the platform.");
    }
}

TEST_F(AppIconServiceTest, SetSendsTheNameOrNoneForTheClassicIcon)
{
    struct Case {
        KorvelAppIcon icon;
        QVariant sentName;
    };
    // The classic icon has no name of its own on the platform, so it is sent as an invalid
    // variant.
    const Case cases[] = {
        {KorvelAppIcon::classic, QVariant()},
        {KorvelAppIcon::monochrome, QStringLiteral("monochrome")},
    };
    for (const Case& c : cases) {
        FakePlatform platform(hub);
        platform.answers["supportsAlternateIcons"] = MethodResult::success(true);
        platform.answers["setAlternateIconName"] = MethodResult::success();
        EXPECT_EQ(testing::wait(service.set(c.icon)).icon, c.icon);
        // This must be an ASSERT because the next line indexes the second call. The first call is
        // the support question, the second carries the name.
        ASSERT_EQ(platform.calls.size(), 2);
        const QVariantMap arguments = platform.calls[1].arguments.toMap();
        // The key is checked separately because value also returns an invalid variant for a
        // missing key, so the comparison below could not tell a null name from no name.
        EXPECT_TRUE(arguments.contains("iconName"));
        EXPECT_EQ(arguments.value("iconName"), c.sentName);
    }
}

TEST_F(AppIconServiceTest, RefusalsBecomeTheServicesError)
{
    struct Case {
        const char* name;
        MethodResult supported;
        MethodResult setAnswer;
        const char* message;
        int calls;
    };
    // A null answer to the support question counts as no. In both unsupported cases one call is
    // made; a rejection comes after two. The platform's own message is used when it has one, as
    // with "Busy", and a fixed text otherwise.
    const Case cases[] = {
        {"unsupported", MethodResult::success(false), MethodResult::success(),
         "This device does not support alternate launcher icons.", 1},
        {"no answer to support", MethodResult::success(QVariant()), MethodResult::success(),
         "This device does not support alternate launcher icons.", 1},
        {"rejected with a message", MethodResult::success(true), MethodResult::error("E", "Busy"), "Busy", 2},
        {"rejected without one", MethodResult::success(true), MethodResult::error("E"),
         "Icon change rejected by platform.", 2},
    };
    for (const Case& c : cases) {
        FakePlatform platform(hub);
        platform.answers["supportsAlternateIcons"] = c.supported;
        platform.answers["setAlternateIconName"] = c.setAnswer;
        try {
            testing::wait(service.set(KorvelAppIcon::pride));
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would return from
            // the test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AppIconUnsupportedException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.name;
        }
        EXPECT_EQ(platform.calls.size(), c.calls) << c.name;
    }
}

// The hub has no handler here. The error passes through as it is, so callers can tell a missing
// native side from a device that refuses.
TEST_F(AppIconServiceTest, WithoutANativeSideEveryCallFailsWithTheMissingPluginError)
{
    EXPECT_THROW(testing::wait(service.isSupported()), MissingPluginException);
    EXPECT_THROW(testing::wait(service.getCurrent()), MissingPluginException);
    EXPECT_THROW(testing::wait(service.set(KorvelAppIcon::dark)), MissingPluginException);
}

TEST_F(AppIconServiceTest, APlatformErrorWhileReadingPassesThrough)
{
    FakePlatform platform(hub);
    platform.answers["getAlternateIconName"] = MethodResult::error("E_IO", "broken");
    // Reading differs from setting: set turns a platform error into AppIconUnsupportedException,
    // while getCurrent lets the PlatformException through.
    EXPECT_THROW(testing::wait(service.getCurrent()), PlatformException);
    EXPECT_EQ(widgets::toString(KorvelAppIcon::terminal), "KorvelAppIcon.terminal");
}

}  // namespace
}  // namespace korvel::ui
