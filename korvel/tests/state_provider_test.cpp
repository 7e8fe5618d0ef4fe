#include "state/state_provider.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(StateProviderTest, SettingRecomputesWatchersAndKeepsTheValue)
{
    int initialRuns = 0;
    const StateProvider<bool> flag{"flagProvider", [&](Ref) {
                                       ++initialRuns;
                                       return false;
                                   }};
    const Provider<QString> label{"labelProvider", [&](Ref ref) {
                                      return ref.watch(flag.provider()) ? QStringLiteral("on") : QStringLiteral("off");
                                  }};
    ProviderContainer container;
    QStringList seen;
    auto subscription = container.listen(label, [&](const QString& value) { seen.append(value); });

    EXPECT_EQ(container.read(label), "off");
    flag.set(container, true);
    EXPECT_EQ(container.read(flag.provider()), true);
    flag.set(container, false);
    EXPECT_EQ(seen, (QStringList{"on", "off"}));
    EXPECT_EQ(initialRuns, 1);
}

TEST(StateProviderTest, SetBeforeFirstReadWinsOverTheInitialValue)
{
    const StateProvider<int> count{"countProvider", [](Ref) { return 5; }};
    ProviderContainer container;
    count.set(container, 9);
    EXPECT_EQ(container.read(count.provider()), 9);
}

}  // namespace
}  // namespace korvel
