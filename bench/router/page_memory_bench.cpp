// Every screen of every tab opened and closed 50 times in the whole app: the resident memory after
// the 50th round set against the 5th, and whatever of the closed pages is still alive (pages,
// their view models and their sheets, counted as QtCore makes and destroys each QObject).

#include "platform/platform_providers.h"
#include "router/page_host.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_factory.h"

#include "channel_hub.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"

#include <QFile>
#include <QQuickItem>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <iomanip>
#include <iostream>
#include <mutex>
#include <unordered_set>

// QtCore's hooks for object-tracking tools (its private qhooks_p.h): each QObject is reported as it
// is made and as it goes.
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

using namespace korvel;

constexpr int kRounds = 50;
constexpr int kMeasuredFrom = 5;
constexpr double kAllowedGrowthMiB = 5;

enum HookIndex { AddQObject = 3, RemoveQObject = 4 };

struct Tracked {
    std::mutex lock;
    std::unordered_set<QObject*> objects;
};

Tracked& tracked()
{
    static Tracked all;
    return all;
}

void added(QObject* object)
{
    const std::lock_guard guard(tracked().lock);
    tracked().objects.insert(object);
}

void removed(QObject* object)
{
    const std::lock_guard guard(tracked().lock);
    tracked().objects.erase(object);
}

// Pages, view models and sheets alive, and how many of them belong to no page a stack holds.
struct Census {
    int pages = 0;
    int viewModels = 0;
    int sheets = 0;
    int strayPages = 0;
    int strayViewModels = 0;
    int straySheets = 0;
};

bool isPage(QObject* object)
{
    return object->metaObject()->indexOfProperty("route") >= 0 && qobject_cast<QQuickItem*>(object);
}

// A page a stack holds: one shown or covered in its host, not one taken off.
bool isHeldPage(QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    return item && isPage(item) && qobject_cast<PageHost*>(item->parentItem());
}

bool belongsToHeldPage(QObject* object)
{
    for (QObject* owner = object->parent(); owner; owner = owner->parent()) {
        if (isHeldPage(owner))
            return true;
    }
    return false;
}

Census census()
{
    Census counted;
    const std::lock_guard guard(tracked().lock);
    for (QObject* object : tracked().objects) {
        if (object->thread() != qApp->thread())
            continue;
        if (isPage(object)) {
            ++counted.pages;
            counted.strayPages += isHeldPage(object) ? 0 : 1;
        } else if (QByteArray(object->metaObject()->className()).endsWith("ViewModel")) {
            ++counted.viewModels;
            counted.strayViewModels += belongsToHeldPage(object) ? 0 : 1;
        } else if (object->inherits("QQuickPopup")) {
            ++counted.sheets;
            counted.straySheets += belongsToHeldPage(object) ? 0 : 1;
        }
    }
    return counted;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// The locations a tab opens over its first page: every route of its branch, with "1" for each
// parameter.
QList<QStringList> screensOfEachTab()
{
    static const QRegularExpression parameter(QStringLiteral(":\\w+"));
    QList<QStringList> tabs(kShellBranchCount);
    for (const RouteDefinition& route : RouteTable::routes()) {
        if (route.branch == kOutsideShell || route.path == QLatin1String(kShellTabs[route.branch].initialLocation))
            continue;
        tabs[route.branch].append(QString(route.path).replace(parameter, QStringLiteral("1")));
    }
    return tabs;
}

// Lets the page load for a moment, as a user glances at it.
void glance(testing::JourneyKit& kit)
{
    static_cast<void>(kit.waitFor([] { return false; }, 20));
}

void BM_PageStackMemory(benchmark::State& state)
{
    qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
    qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    testing::SignedInApp app;
    app.signIn();
    testing::JourneyKit kit(app.overrides({
        channelMessengerProvider.overrideWithValue(std::make_shared<engine::ChannelHub>()),
    }));
    const QList<QStringList> tabs = screensOfEachTab();
    double measuredFrom = 0;
    double last = 0;
    Census left;
    for (auto _ : state) {
        for (int round = 1; round <= kRounds; ++round) {
            for (int branch = 0; branch < kShellBranchCount; ++branch) {
                kit.router().goBranch(branch);
                glance(kit);
                for (const QString& location : tabs[branch]) {
                    kit.router().push(location);
                    glance(kit);
                    kit.router().shownPage().close();
                    kit.settle(1);
                }
            }
            kit.settle(1);
            last = residentMiB();
            if (round == kMeasuredFrom)
                measuredFrom = last;
        }
        left = census();
    }
    qtHookData[AddQObject] = 0;
    qtHookData[RemoveQObject] = 0;

    const double growth = last - measuredFrom;
    std::cout << std::fixed << std::setprecision(1) << "page stack memory: resident after round " << kMeasuredFrom
              << " " << measuredFrom << " MiB, after round " << kRounds << " " << last << " MiB (" << std::showpos
              << growth << std::noshowpos << " MiB, allowed " << kAllowedGrowthMiB << ")\n"
              << "page stack memory: alive after the last round: " << left.pages << " pages, " << left.viewModels
              << " view models, " << left.sheets << " sheets; of closed pages: " << left.strayPages << " pages, "
              << left.strayViewModels << " view models, " << left.straySheets << " sheets\n";
    state.counters["growth_MiB"] = growth;
    state.counters["stray_objects"] = left.strayPages + left.strayViewModels + left.straySheets;
    if (growth > kAllowedGrowthMiB)
        state.SkipWithError("resident memory grows as pages open and close");
    else if (left.strayPages + left.strayViewModels + left.straySheets > 0)
        state.SkipWithError("closed pages leave objects alive");
}
BENCHMARK(BM_PageStackMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace
