#include "single_instance.h"

#include "kit/wait.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace korvel::runner {
namespace {

// A later start passes the running one the activation token its launcher gave it, when it is one:
// a printable word of reasonable length. Anything else is passed on as no token at all.
TEST(SingleInstanceHandOverTest, PassesTheLaunchersActivationTokenOnWhenItIsOne)
{
    const struct {
        const char* name;
        QByteArray launcherToken;
        QString passedOn;
    } cases[] = {
        {"a token", "sway-1a2b_3C.4:5", QStringLiteral("sway-1a2b_3C.4:5")},
        {"no token", {}, {}},
        {"a token with a space", "two words", {}},
        {"a token with a line break", "one\nraise", {}},
        {"a token far too long", QByteArray(600, 'x'), {}},
    };
    const QByteArray launcherTokenBefore = qgetenv("XDG_ACTIVATION_TOKEN");
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("instance"));
        SingleInstance running(path);
        ASSERT_EQ(running.claim(), SingleInstance::Claim::first) << c.name;
        std::optional<QString> passedOn;
        QObject::connect(&running, &SingleInstance::raiseRequested, [&](const QString& token) { passedOn = token; });

        qputenv("XDG_ACTIVATION_TOKEN", c.launcherToken);
        SingleInstance later(path);
        EXPECT_EQ(later.claim(), SingleInstance::Claim::handedOver) << c.name;
        testing::waitUntil([&] { return passedOn.has_value(); }, 10000);
        ASSERT_TRUE(passedOn.has_value()) << c.name;
        EXPECT_EQ(*passedOn, c.passedOn) << c.name;
    }
    if (launcherTokenBefore.isNull())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", launcherTokenBefore);
}

}  // namespace
}  // namespace korvel::runner
