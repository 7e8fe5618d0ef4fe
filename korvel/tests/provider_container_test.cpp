/*
 * Pins down how the container creates, caches, recomputes and disposes of providers, using small
 * providers whose create functions count their runs. Reading or listening computes a value on
 * first use, watching inside a create function links a dependant to its source, and invalidating
 * discards a value so that it is computed again. The synchronous rules come first, then
 * asynchronous providers, whose loads wait on a fake clock that moves only when a test advances
 * it, and last the watcher that turns changes into a Qt signal. Captured variables play the
 * outside world: changing one has no effect until the provider reading it is invalidated.
 */
#include "state/provider_container.h"
#include "state/provider_watcher.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// Counts the computations and disposals of the providers a test declares.
struct Counters {
    // Several tests return the new count as the provider's value, so the value itself tells which
    // computation it came from.
    int computed = 0;
    int disposed = 0;
};

// Rethrowing is how the message is reached through an exception_ptr. The pointer must not be null,
// and an exception not derived from std::exception passes on to the caller.
std::string errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(ProviderContainerTest, ComputesOnFirstUseAndKeepsTheValue)
{
    Counters counters;
    // A second computation would give 84, so the repeated 42 shows that the value was kept.
    const Provider<int> answer{"answerProvider", [&](Ref) { return ++counters.computed * 42; }};
    ProviderContainer container;

    // Declaring a provider creates nothing in the container.
    EXPECT_FALSE(container.exists(answer));
    EXPECT_EQ(counters.computed, 0);
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(container.read(answer), 42);
    EXPECT_EQ(counters.computed, 1);
    EXPECT_TRUE(container.exists(answer));
}

TEST(ProviderContainerTest, WatchedChangeRecomputesDependantsOnceEach)
{
    // base → left, right → sum: one change of base recomputes sum once, with both sides fresh.
    int base = 1;
    Counters sumCounters;
    const Provider<int> baseProvider{"baseProvider", [&](Ref) { return base; }};
    const Provider<int> left{"leftProvider", [&](Ref ref) { return ref.watch(baseProvider) * 10; }};
    const Provider<int> right{"rightProvider", [&](Ref ref) { return ref.watch(baseProvider) * 100; }};
    const Provider<int> sum{"sumProvider", [&](Ref ref) {
                                ++sumCounters.computed;
                                return ref.watch(left) + ref.watch(right);
                            }};
    ProviderContainer container;
    std::vector<int> heard;
    // The listener is not called with the value that is current when it is added; the list below
    // holds only the later change.
    auto subscription = container.listen(sum, [&](const int& value) { heard.push_back(value); });
    // 1 * 10 + 1 * 100.
    EXPECT_EQ(container.read(sum), 110);

    base = 2;
    container.invalidate(baseProvider);

    // 2 * 10 + 2 * 100. Had sum been computed after only one side was updated, 120 or 210 would be
    // heard as well.
    EXPECT_EQ(heard, std::vector<int>{220});
    EXPECT_EQ(sumCounters.computed, 2);
    EXPECT_EQ(container.read(sum), 220);
    // The read after the change uses the value already computed for the listener.
    EXPECT_EQ(sumCounters.computed, 2);
}

TEST(ProviderContainerTest, InvalidateRecomputesAtOnceWhenListenedElseOnNextRead)
{
    struct Case {
        const char* name;
        bool listened;
        // The first computation counts too: 2 means that invalidating recomputed at once, 1 that
        // it waited for a read.
        int computedRightAfterInvalidate;
    };
    const Case cases[] = {{"listened", true, 2}, {"only read", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counters counters;
        const Provider<int> counter{"counterProvider", [&](Ref ref) {
                                        // Registered anew by each computation, and called when
                                        // that computation is discarded rather than when the
                                        // container goes.
                                        ref.onDispose([&] { ++counters.disposed; });
                                        return ++counters.computed;
                                    }};
        ProviderContainer container;
        // Declared outside the condition so that the listener lives to the end of the case; it
        // stays empty when nobody listens.
        ProviderSubscription subscription;
        if (c.listened)
            subscription = container.listen(counter, [](const int&) {});
        EXPECT_EQ(container.read(counter), 1);

        container.invalidate(counter);

        EXPECT_EQ(counters.disposed, 1) << "the old computation is closed at once";
        EXPECT_EQ(counters.computed, c.computedRightAfterInvalidate);
        // In the "only read" case this read does the second computation; in the other it finds it
        // done.
        EXPECT_EQ(container.read(counter), 2);
        EXPECT_EQ(counters.computed, 2);
    }
}

TEST(ProviderContainerTest, FamilyGivesOneCachedProviderPerArgument)
{
    Counters counters;
    const ProviderFamily<QString, QString> greeting{"greetingProvider", [&](Ref, QString name) {
                                                        ++counters.computed;
                                                        return QStringLiteral("hello ") + name;
                                                    }};
    ProviderContainer container;

    // Each call with the same argument must lead to the same cached value, although the family is
    // called again to name it. Three reads with two names make two computations.
    EXPECT_EQ(container.read(greeting(QStringLiteral("ada"))), QStringLiteral("hello ada"));
    EXPECT_EQ(container.read(greeting(QStringLiteral("bob"))), QStringLiteral("hello bob"));
    EXPECT_EQ(container.read(greeting(QStringLiteral("ada"))), QStringLiteral("hello ada"));
    EXPECT_EQ(counters.computed, 2);

    container.invalidate(greeting(QStringLiteral("ada")));
    // Only bob is read after ada was invalidated, so the count stays at 2; reading ada would raise
    // it to 3.
    EXPECT_EQ(container.read(greeting(QStringLiteral("bob"))), QStringLiteral("hello bob"));
    EXPECT_EQ(counters.computed, 2) << "invalidating one member leaves the others";
}

TEST(ProviderContainerTest, AutoDisposeGoesWithItsLastListenerAndKeepAliveStays)
{
    struct Case {
        const char* name;
        Lifetime lifetime;
        // Whether the item outlives its last listener and its last dependant.
        bool existsAfterwards;
        int disposed;
    };
    const Case cases[] = {
        {"auto-dispose", Lifetime::AutoDispose, false, 1},
        {"keep-alive", Lifetime::KeepAlive, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Counters counters;
        const Provider<int> item{"itemProvider",
                                 [&](Ref ref) {
                                     ref.onDispose([&] { ++counters.disposed; });
                                     return ++counters.computed;
                                 },
                                 c.lifetime};
        // A dependant holds its dependency like a listener does.
        const Provider<int> view{"viewProvider", [&](Ref ref) { return ref.watch(item) + 1; }, Lifetime::AutoDispose};
        ProviderContainer container;
        auto first = container.listen(view, [](const int&) {});
        auto second = container.listen(item, [](const int&) {});

        // The direct listener goes first, which leaves the view as the one thing holding the item.
        second.close();
        EXPECT_TRUE(container.exists(item)) << "still watched by the view";
        // Closes a chain: the view loses its last listener and is disposed of, which releases its
        // hold on the item.
        first.close();

        EXPECT_FALSE(container.exists(view));
        EXPECT_EQ(container.exists(item), c.existsAfterwards);
        EXPECT_EQ(counters.disposed, c.disposed);
        // A kept item still gives 1 from its first computation, while a disposed one is computed
        // again and gives 2.
        EXPECT_EQ(container.read(item), c.existsAfterwards ? 1 : 2) << "a disposed provider starts afresh";
    }
}

// Dependencies are collected afresh by each computation, so a branch that stops watching a
// provider also stops keeping it alive.
TEST(ProviderContainerTest, DependencyNoLongerWatchedAfterARecomputeIsDropped)
{
    bool useFirst = true;
    Counters firstCounters;
    const Provider<int> first{"firstProvider",
                              [&](Ref ref) {
                                  ref.onDispose([&] { ++firstCounters.disposed; });
                                  return 1;
                              },
                              Lifetime::AutoDispose};
    const Provider<int> second{"secondProvider", [](Ref) { return 2; }, Lifetime::AutoDispose};
    const Provider<int> chosen{"chosenProvider",
                               [&](Ref ref) { return useFirst ? ref.watch(first) : ref.watch(second); }};
    ProviderContainer container;
    auto subscription = container.listen(chosen, [](const int&) {});
    // Recomputes with the same branch. The old hold on the first provider must not be let go
    // before the new computation can take it again, or the provider would be disposed of and
    // rebuilt for nothing.
    container.invalidate(chosen);
    EXPECT_TRUE(container.exists(first)) << "watched again by the new computation";
    EXPECT_EQ(firstCounters.disposed, 0);

    useFirst = false;
    container.invalidate(chosen);

    EXPECT_EQ(container.read(chosen), 2);
    // The new computation watched only the second provider, so nothing holds the first any more.
    EXPECT_FALSE(container.exists(first));
    EXPECT_EQ(firstCounters.disposed, 1);
}

// A plain read does not hold a provider, but the value is not thrown away in the middle of the
// running code either: it stays until the event loop gets its turn.
TEST(ProviderContainerTest, AutoDisposeProviderOnlyReadGoesOnceTheEventIsHandled)
{
    const Provider<int> item{"itemProvider", [](Ref) { return 1; }, Lifetime::AutoDispose};
    ProviderContainer container;
    EXPECT_EQ(container.read(item), 1);
    EXPECT_TRUE(container.exists(item));

    // Lets the postponed disposal run; without it the provider would still exist.
    QCoreApplication::processEvents();

    EXPECT_FALSE(container.exists(item));
}

TEST(ProviderContainerTest, OverridesReplaceTheCreateFunction)
{
    // Its own create function always throws, so each case below must override it before the user
    // provider can be read.
    const Provider<QString> client{
        "authClientProvider",
        [](Ref) -> QString { throw std::runtime_error("override authClientProvider in main with the prod base URL"); }};
    const Provider<QString> user{"userProvider", [&](Ref ref) { return ref.watch(client) + QStringLiteral("/me"); }};
    const ProviderFamily<int, int> doubled{"doubledProvider", [](Ref, int n) { return 2 * n; }};
    struct Case {
        const char* name;
        std::vector<Override> overrides;
        QString user;
        int doubledThree;
    };
    // A family can be overridden whole or for one argument. Whole, 3 * n gives 9 for three and 12
    // for four; for one member, three gives -1 and four keeps the normal 8. An empty string is a
    // valid override value and leaves just "/me".
    const Case cases[] = {
        {"by value", {client.overrideWithValue(QStringLiteral("https://api"))}, QStringLiteral("https://api/me"), 6},
        {"by function",
         {client.overrideWith([](Ref) { return QStringLiteral("https://test"); }),
          doubled.overrideWith([](Ref, int n) { return 3 * n; })},
         QStringLiteral("https://test/me"),
         9},
        {"one family member",
         {client.overrideWithValue(QString()), doubled(3).overrideWithValue(-1)},
         QStringLiteral("/me"),
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Overrides belong to the container, so a new one for each case starts without those of
        // the case before.
        ProviderContainer container(c.overrides);
        EXPECT_EQ(container.read(user), c.user);
        EXPECT_EQ(container.read(doubled(3)), c.doubledThree);
        // Compared as std::string because the name is a char pointer, and == between two pointers
        // would compare addresses.
        EXPECT_EQ(container.read(doubled(4)), c.name == std::string("by function") ? 12 : 8);
    }
}

// An override may be added until the provider is first used. After that it would contradict a
// value already handed out, so it is refused and the old value stays.
TEST(ProviderContainerTest, OverrideAfterFirstUseIsRefused)
{
    const Provider<int> item{"itemProvider", [](Ref) { return 1; }};
    ProviderContainer container;
    container.addOverride(item.overrideWithValue(2));
    EXPECT_EQ(container.read(item), 2);
    EXPECT_THROW(container.addOverride(item.overrideWithValue(3)), std::logic_error);
    EXPECT_EQ(container.read(item), 2);
}

TEST(ProviderContainerTest, CreateErrorSurfacesOnReadAndThroughDependants)
{
    const Provider<int> client{
        "vpnClientProvider",
        [](Ref) -> int { throw std::runtime_error("override vpnClientProvider in main with the prod base URL"); }};
    const Provider<int> dependant{"dependantProvider", [&](Ref ref) { return ref.watch(client) + 1; }};
    ProviderContainer container;
    // The dependant adds nothing to the error: what its source threw passes through the watch with
    // the same type and message.
    for (const auto* provider : {&client, &dependant}) {
        try {
            (void)container.read(*provider);
            ADD_FAILURE() << "read did not throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "override vpnClientProvider in main with the prod base URL");
        }
    }
    std::string heard;
    // With fireImmediately the current state is reported while listen runs, and since that state
    // is an error it goes to onError and not to the value callback.
    auto subscription =
        container.listen(dependant, [](const int&) {},
                         {.fireImmediately = true, .onError = [&](std::exception_ptr e) { heard = errorText(e); }});
    EXPECT_EQ(heard, "override vpnClientProvider in main with the prod base URL");
}

// A provider that watches itself is noticed while it is being computed and reported as a
// logic_error, where plain recursion would run until the stack was used up.
TEST(ProviderContainerTest, SelfDependencyIsAnErrorNotARecursion)
{
    // The create function follows the pointer only when it runs, and by then it points at the
    // provider itself.
    const Provider<int>* self = nullptr;
    const Provider<int> loop{"loopProvider", [&](Ref ref) { return ref.watch(*self); }};
    self = &loop;
    ProviderContainer container;
    EXPECT_THROW((void)container.read(loop), std::logic_error);
}

// --- asynchronous providers ---

TEST(AsyncProviderTest, LateResultOfASupersededComputationIsDropped)
{
    testing::FakeClock clock;
    // The first computation takes longer than the second, so it finishes last.
    std::vector<std::pair<Duration, QString>> runs = {{200ms, QStringLiteral("first")},
                                                      {50ms, QStringLiteral("second")}};
    int started = 0;
    const AsyncProvider<QString> slow{"slowProvider", [&](Ref) -> QCoro::Task<QString> {
                                          // Taken before the wait, so each run keeps its own delay
                                          // and result even if another starts meanwhile.
                                          const auto [delay, result] = runs.at(started++);
                                          co_await clock.sleep(delay);
                                          co_return result;
                                      }};
    ProviderContainer container;
    std::vector<QString> heard;
    // Skips loading states, including those that still carry an older value, so only finished
    // results are recorded.
    auto subscription = container.listen(slow, [&](const AsyncValue<QString>& value) {
        if (value.hasValue() && !value.isLoading())
            heard.push_back(value.value());
    });

    clock.advance(10ms);
    container.invalidate(slow);
    // The clock now stands at 70 ms: the second run is done and the first is still waiting.
    clock.advance(60ms);
    EXPECT_EQ(container.read(slow).value(), QStringLiteral("second"));
    // Moves the clock to 270 ms, past the end of the first run, whose result must neither replace
    // "second" nor reach the listener.
    clock.advance(200ms);

    EXPECT_EQ(started, 2);
    EXPECT_EQ(container.read(slow).value(), QStringLiteral("second"));
    EXPECT_EQ(heard, std::vector<QString>{QStringLiteral("second")});
}

TEST(AsyncProviderTest, KeepsTheLastDataWhileReloadingAndAfterAFailedReload)
{
    testing::FakeClock clock;
    std::vector<int> outcomes = {1, -1, 3};  // -1: the load fails
    int started = 0;
    const AsyncProvider<int> data{"dataProvider", [&](Ref) -> QCoro::Task<int> {
                                      // The outcome is picked when a load starts, so the three
                                      // loads take 1, the failure and 3 in that order.
                                      const int outcome = outcomes.at(started++);
                                      co_await clock.sleep(100ms);
                                      if (outcome < 0)
                                          throw std::runtime_error("load failed");
                                      co_return outcome;
                                  }};
    struct Expected {
        const char* step;
        // Refreshing means loading with an earlier value at hand, so the first load is loading but
        // not refreshing.
        bool loading, refreshing, hasValue;
        int value;
        const char* error;
    };
    ProviderContainer container;
    // A listener makes each invalidation start the next load at once, without waiting for a read.
    auto subscription = container.listen(data, [](const AsyncValue<int>&) {});
    auto check = [&](const Expected& e) {
        SCOPED_TRACE(e.step);
        const auto state = container.read(data);
        EXPECT_EQ(state.isLoading(), e.loading);
        EXPECT_EQ(state.isRefreshing(), e.refreshing);
        // Stops this check when the two disagree, because value() is read next. It leaves only the
        // lambda, and the later steps still run.
        ASSERT_EQ(state.hasValue(), e.hasValue);
        if (e.hasValue) {
            EXPECT_EQ(state.value(), e.value);
        }
        EXPECT_EQ(state.hasError() ? errorText(state.error()) : std::string(), e.error);
    };

    check({"first load", true, false, false, 0, ""});
    clock.advance(100ms);
    check({"loaded", false, false, true, 1, ""});
    container.invalidate(data);
    check({"reloading", true, true, true, 1, ""});
    clock.advance(100ms);
    // The value of the last good load stays beside the new error.
    check({"reload failed", false, false, true, 1, "load failed"});
    container.invalidate(data);
    // Both the old value and the old error last until the reload has an outcome.
    check({"reloading after the failure", true, true, true, 1, "load failed"});
    clock.advance(100ms);
    // Success replaces the value and clears the error.
    check({"reloaded", false, false, true, 3, ""});
}

// Tells two views of the state apart. hasValue() stays true for an old value kept next to an
// error, while latestData() gives a value only if the latest finished load succeeded. Neither
// gives a value that was loaded for a different owner.
TEST(AsyncProviderTest, LatestDataIsNoneOnceTheLatestLoadFailedAndAnotherOwnersValueGoesAtOnce)
{
    testing::FakeClock clock;
    QString owner = QStringLiteral("u1");
    std::vector<int> outcomes = {1, -1, 3, 4};  // -1: the load fails
    int started = 0;
    const AsyncProvider<int> data{"dataProvider", [&](Ref ref) -> QCoro::Task<int> {
                                      // Names the owner of the value this run will produce. A run
                                      // for another owner drops the earlier value instead of
                                      // showing it while loading.
                                      ref.ownedBy(owner);
                                      const int outcome = outcomes.at(started++);
                                      co_await clock.sleep(100ms);
                                      if (outcome < 0)
                                          throw std::runtime_error("load failed");
                                      co_return outcome;
                                  }};
    ProviderContainer container;
    auto subscription = container.listen(data, [](const AsyncValue<int>&) {});
    // Turns the pointer-like result into an optional, so that "nothing to show" can be compared
    // with the expected value.
    const auto shown = [&]() -> std::optional<int> {
        const auto state = container.read(data);
        return state.latestData() ? std::optional<int>(*state.latestData()) : std::nullopt;
    };
    const struct {
        const char* step;
        std::function<void()> act;
        std::optional<int> shown;
        // True for the steps where the value 1 is hidden from latestData() but still held by the
        // state.
        bool keptBesideTheError;
    } steps[] = {
        {"loaded", [&] { clock.advance(100ms); }, 1, false},
        {"reloading for the same owner keeps it", [&] { container.invalidate(data); }, 1, false},
        {"a failed reload shows the failure", [&] { clock.advance(100ms); }, std::nullopt, true},
        {"reloading after the failure still shows it", [&] { container.invalidate(data); }, std::nullopt, true},
        {"reloaded", [&] { clock.advance(100ms); }, 3, false},
        {"another owner's load starts from nothing",
         [&] {
             // The owner has to change first, because the invalidation starts the new run, which
             // reads the owner at its beginning.
             owner = QStringLiteral("u2");
             container.invalidate(data);
         },
         std::nullopt, false},
        {"and shows its own", [&] { clock.advance(100ms); }, 4, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        // Runs what the step left in the event queue before the state is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown(), step.shown);
        // After the failed reload nothing is shown yet a value is held; after the change of owner
        // both are gone.
        EXPECT_EQ(container.read(data).hasValue(), step.shown.has_value() || step.keptBesideTheError);
    }
}

TEST(AsyncProviderTest, SetDataPublishesAtOnceWithoutABuild)
{
    int builds = 0;
    const AsyncProvider<int> data{"dataProvider", [&](Ref) -> QCoro::Task<int> { co_return 10 * ++builds; }};
    ProviderContainer container;
    // Data set on a provider nobody has used is not remembered: the build below gives 10, not 5.
    container.setData(data, 5);
    EXPECT_FALSE(container.exists(data)) << "an unused provider stays unbuilt";

    std::vector<int> heard;
    // Loading states would be recorded as -1. None is expected, because setting data goes straight
    // from one finished value to the next.
    auto subscription = container.listen(
        data, [&](const AsyncValue<int>& value) { heard.push_back(value.isLoading() ? -1 : value.value()); });
    // The load never waits, so it is finished by the time it is read, without a turn of the event
    // loop.
    ASSERT_EQ(container.read(data).value(), 10);
    container.setData(data, 7);
    QCoreApplication::processEvents();
    EXPECT_EQ(container.read(data).value(), 7);
    EXPECT_FALSE(container.read(data).isLoading());
    // Still the one build from the first use; setting the data did not start another.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(heard, std::vector{7});
}

TEST(AsyncProviderTest, FutureGivesTheSettledValueOrThrowsTheError)
{
    testing::FakeClock clock;
    const AsyncProviderFamily<int, int> checked{"checkedProvider", [&](Ref, int n) -> QCoro::Task<int> {
                                                    co_await clock.sleep(10ms);
                                                    if (n < 0)
                                                        throw std::invalid_argument("negative");
                                                    co_return n * 2;
                                                }};
    ProviderContainer container;

    // Both loads start before the clock moves, so one step of 10 ms finishes the two of them.
    auto good = container.future(checked(21));
    auto bad = container.future(checked(-1));
    clock.advance(10ms);

    EXPECT_EQ(testing::wait(std::move(good)), 42);
    // The exception keeps its type on the way from the load through the future to the waiting
    // caller.
    EXPECT_THROW(testing::wait(std::move(bad)), std::invalid_argument);
    // The clock is not advanced again, so this would never finish if the value were loaded a
    // second time.
    EXPECT_EQ(testing::wait(container.future(checked(21))), 42) << "settled values are given at once";
}

TEST(AsyncProviderTest, DependantAwaitingAFutureRecomputesWhenItReloads)
{
    testing::FakeClock clock;
    QString token = QStringLiteral("t1");
    const AsyncProvider<QString> session{"sessionProvider", [&](Ref) -> QCoro::Task<QString> {
                                             // Copied before the wait, so the result belongs to
                                             // the token that was current when the load started.
                                             const QString current = token;
                                             co_await clock.sleep(10ms);
                                             co_return current;
                                         }};
    const AsyncProvider<QString> profile{"profileProvider", [&](Ref ref) -> QCoro::Task<QString> {
                                             // Waits for the session and also makes it a
                                             // dependency, which is why the profile loads again
                                             // when the session is invalidated.
                                             const QString value = co_await ref.future(session);
                                             co_return QStringLiteral("profile of ") + value;
                                         }};
    // The override replaces this function, so the 0 must never be seen.
    const AsyncProvider<int> overridden{"overriddenProvider", [](Ref) -> QCoro::Task<int> { co_return 0; }};
    ProviderContainer container({overridden.overrideWithValue(7)});
    auto subscription = container.listen(profile, [](const AsyncValue<QString>&) {});
    clock.advance(10ms);
    EXPECT_EQ(container.read(profile).value(), QStringLiteral("profile of t1"));

    token = QStringLiteral("t2");
    container.invalidate(session);
    // Invalidating the session reaches the profile at once: it is loading again and still holds
    // the text for t1.
    EXPECT_TRUE(container.read(profile).isRefreshing());
    // The session needs the 10 ms; the profile has no wait of its own and finishes along with it.
    clock.advance(10ms);

    EXPECT_EQ(container.read(profile).value(), QStringLiteral("profile of t2"));
    EXPECT_FALSE(container.read(overridden).isLoading()) << "a value override is data at once";
    EXPECT_EQ(container.read(overridden).value(), 7);
}

// Disposal does not cut the coroutine short. It runs to its end, and the container then ignores
// what it returns.
TEST(AsyncProviderTest, DisposedWhileLoadingDropsTheResult)
{
    testing::FakeClock clock;
    Counters counters;
    const AsyncProvider<int> item{"itemProvider",
                                  [&](Ref ref) -> QCoro::Task<int> {
                                      ref.onDispose([&] { ++counters.disposed; });
                                      co_await clock.sleep(10ms);
                                      co_return ++counters.computed;
                                  },
                                  Lifetime::AutoDispose};
    ProviderContainer container;
    auto subscription = container.listen(item, [](const AsyncValue<int>&) {});
    // Removes the only listener while the load is still waiting.
    subscription.close();
    EXPECT_FALSE(container.exists(item));
    // The dispose callback runs when the listener goes, not when the load ends.
    EXPECT_EQ(counters.disposed, 1);

    clock.advance(10ms);

    // The count is raised after the wait, so 1 proves that the coroutine went on after the
    // disposal.
    EXPECT_EQ(counters.computed, 1);
    EXPECT_FALSE(container.exists(item)) << "the late result did not bring it back";
}

TEST(ProviderWatcherTest, EmitsChangedOnEveryChangeWhileAlive)
{
    int value = 1;
    // Auto-disposed, so the watcher alone keeps it in the container.
    const Provider<int> item{"itemProvider", [&](Ref) { return value; }, Lifetime::AutoDispose};
    ProviderContainer container;
    auto watcher = std::make_unique<ProviderWatcher>(container, item);
    int changes = 0;
    // The connection ends with the watcher that sends the signal, so the captured counter is not
    // touched after the reset below.
    QObject::connect(watcher.get(), &ProviderWatcher::changed, [&] { ++changes; });

    value = 2;
    container.invalidate(item);
    // The signal comes during the invalidation, before the event loop runs.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(container.read(item), 2);

    // Destroying the watcher gives up its hold on the provider; the event loop then gets a turn in
    // case the disposal was postponed.
    watcher.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(container.exists(item));
}

}  // namespace
}  // namespace korvel
