// The app started as a signed-in user comes back to it, for the start-up probe: the session read
// back from the keychain, the back end on loopback (korvel_bench_back_end), the home screen in a
// phone-sized window.
// It prints "first-frame-ms <n>" on the home screen's first frame; then, on a "tabs" line on its
// input, opens every tab's main screen once and prints "tabs-done"; on an "idle <tab> <seconds>"
// line, shows that tab's main screen and, once it has settled, prints what the window costs over
// those seconds (idle_meter.h), with the VPN home's graph drawn as connected when the line ends in
// " connected"; it quits when its input closes.
#include "app/korvel_app.h"
#include "app/page_preload.h"
#include "channel_hub.h"
#include "features/vpn/presentation/korvel_vpn_home_view_model.h"
#include "platform/fonts.h"
#include "router/route_table.h"
#include "router/router.h"
#include "uncaught_errors.h"

#include "idle_meter.h"

#include "kit/app/signed_in_start.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>

#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

using namespace korvel;

void say(const char* line, qint64 ms)
{
    std::printf("%s %lld\n", line, static_cast<long long>(ms));
    std::fflush(stdout);
}

// Runs `then` once, on the first frame drawn after it is called.
void afterNextFrame(QQuickWindow& window, std::function<void()> then)
{
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, std::move(then), Qt::SingleShotConnection);
    window.update();
}

// Shows each tab's main screen in turn, one frame each, then `done`.
void openTabs(Router& router, QQuickWindow& window, int branch, std::function<void()> done)
{
    if (branch == kShellBranchCount) {
        done();
        return;
    }
    router.goBranch(branch, true);
    afterNextFrame(window, [&router, &window, branch, done = std::move(done)]() mutable {
        openTabs(router, window, branch + 1, std::move(done));
    });
}

// Starts the back end, a program of its own beside this one as a real back end is elsewhere, and
// returns the end of the pipe where it says its port (-1 when it did not start). It ends when this
// process does, which closes its input.
int startBackEnd()
{
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "korvel_bench_back_end";
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string path = program.string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    const bool spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (spawned)
        return output[0];
    close(output[0]);
    return -1;
}

// Waits for the port the back end says on `output`; 0 when it says none.
int backEndPort(int output)
{
    int port = 0;
    char line[32] = {};
    if (output >= 0 && read(output, line, sizeof line - 1) > 0)
        std::sscanf(line, "port %d", &port);
    close(output);
    return port;
}

// The item named `name` at or below `item`.
QQuickItem* findItem(QQuickItem& item, const QString& name)
{
    if (item.objectName() == name)
        return &item;
    for (QQuickItem* child : item.childItems()) {
        if (QQuickItem* found = findItem(*child, name))
            return found;
    }
    return nullptr;
}

// Has the VPN home's graph draw as it does while a tunnel is up, with no core: connected, over
// samples that are not all zero.
void drawGraphConnected(QQuickItem& root)
{
    QQuickItem* graph = findItem(root, QStringLiteral("vpnHome.graph"));
    if (!graph) {
        std::fprintf(stderr, "signed-in home: the VPN home shows no graph\n");
        return;
    }
    QVariantList down;
    QVariantList up;
    for (int i = 0; i < KorvelVpnHomeViewModel::kSampleCount; ++i) {
        down.append(40000 + 15000 * (i % 5));
        up.append(6000 + 2000 * (i % 3));
    }
    graph->setProperty("connected", true);
    graph->setProperty("downSamples", down);
    graph->setProperty("upSamples", up);
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    // The back end starts while this process does.
    const int backEnd = startBackEnd();
    QGuiApplication application(argc, argv);
    // The program's engine is there before the application starts, and the start's first step
    // sets the pages loading.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    std::optional<PagePreload> preload(std::in_place, engine);

    loadBundledFonts();
    QQuickWindow window;
    window.resize(430, 900);
    const int port = backEndPort(backEnd);
    if (port == 0) {
        std::fprintf(stderr, "signed-in home: the back end did not start\n");
        return 1;
    }
    testing::SignedInStart signedIn(QUrl(QStringLiteral("http://127.0.0.1:%1/api").arg(port)),
                                    QStringLiteral("someone@example.com"));
    std::unique_ptr<KorvelApp> app;
    std::unique_ptr<QQuickItem> root;

    // The steps of the app's own start that a signed-in home needs, in the same order; the native
    // sides stay out: a platform call answers as a missing plug-in does.
    const auto start = [&]() -> QCoro::Task<> {
        app = std::make_unique<KorvelApp>(co_await signedIn.overrides(std::make_shared<engine::ChannelHub>()));
        root.reset(app->createRootItem(engine));
        preload.reset();
        if (!root) {
            QCoreApplication::exit(1);
            co_return;
        }
        root->setParentItem(window.contentItem());
        root->setSize(window.size());
        afterNextFrame(window, [&] {
            if (!app->router().shellVisible())
                std::fprintf(stderr, "signed-in home: the home screen is not showing (%s)\n",
                             qPrintable(app->router().location()));
            say("first-frame-ms", started.elapsed());
        });
    };
    window.show();
    detach(start());

    // The probe's requests: "tabs" opens every tab once; "idle <tab> <seconds>" measures the
    // window idle on that tab; end of input quits.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char line[64] = {};
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        if (!app)
            return;
        int branch = 0;
        int seconds = 0;
        char connected[16] = {};
        if (std::sscanf(line, "idle %d %d %15s", &branch, &seconds, connected) >= 2) {
            app->router().goBranch(std::clamp(branch, 0, kShellBranchCount - 1), true);
            if (std::string_view(connected) == "connected")
                drawGraphConnected(*root);
            bench::measureIdle(window, std::chrono::seconds(seconds));
        } else {
            openTabs(app->router(), window, 0, [&] { say("tabs-done", started.elapsed()); });
        }
    });
    return QGuiApplication::exec();
}
