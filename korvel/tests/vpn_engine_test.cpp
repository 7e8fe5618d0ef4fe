#include "features/vpn/application/v2ray_engine.h"

#include "errors.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/checked_signal.h"
#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"
#include "network_http_client.h"

#include "../../korvel_vpn/tests/desktop_test_support.h"

#include "desktop/korvel_vpn_desktop.h"
#include "vpn_log_buffer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <coroutine>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using vpn::PrivilegeStatus;
using vpn::TunPrivilege;
using vpn::testing::processAlive;
using vpn::testing::readPid;
using vpn::testing::runVirtual;
using vpn::testing::ScopedEnv;
using vpn::testing::settle;
using S = EngineStage;
using korvel::testing::ScriptedReply;

const QString kLink =
    QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net?sni=www.example.com");
const QString kOtherLink = QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:pw").toBase64())
    + QStringLiteral("@ss.example.net:8388");
// The desktop refuses this kind of link, so it serves for the invalid-link case.
const QString kHysteriaLink = QStringLiteral("hysteria2://secret@hy.example.net:443?sni=hy.example.net");

// The administrator prompt: answered at once, or held open until the test answers it.
class Prompt final : public TunPrivilege {
public:
    enum class Mode { granted, denied, held };
    explicit Prompt(Mode mode) : m_mode(mode) {}

    // Denied and held both report that elevation is needed, which makes the engine go on to
    // requestElevation(), where the two differ.
    QCoro::Task<PrivilegeStatus> check() override
    {
        co_return m_mode == Mode::granted ? PrivilegeStatus::granted : PrivilegeStatus::needsElevation;
    }
    QCoro::Task<PrivilegeStatus> requestElevation() override
    {
        if (m_mode == Mode::denied)
            co_return PrivilegeStatus::denied;
        // An awaitable that suspends the caller every time and leaves its handle with the prompt.
        // The coroutine then stays parked until approve() resumes it, and goes on to report
        // granted.
        struct Open {
            Prompt* prompt;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { prompt->m_waiting = handle; }
            void await_resume() const noexcept {}
        };
        co_await Open{this};
        co_return PrivilegeStatus::granted;
    }
    void approve()
    {
        // The handle is cleared before resuming, because the resumed code may open the prompt
        // again and store a new handle, which a later reset would wipe out. A second approve()
        // without an open prompt does nothing.
        if (m_waiting)
            std::exchange(m_waiting, nullptr).resume();
    }
    [[nodiscard]] bool open() const { return bool(m_waiting); }

private:
    Mode m_mode;
    std::coroutine_handle<> m_waiting;
};

class VpnEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Resources")));
        ASSERT_TRUE(QFile::link(vpn::testing::standInCore(), m_root.filePath("Resources/mihomo")));
    }

    // Builds an engine on the fixture's store, clock, log and back end, with a new prompt of the
    // given mode. Calling it again replaces m_prompt, so approve() then acts on the newest
    // engine's prompt.
    std::unique_ptr<V2rayEngine> makeEngine(Prompt::Mode mode = Prompt::Mode::granted)
    {
        m_prompt = std::make_shared<Prompt>(mode);
        V2rayEngine::Options options;
        options.preferences = m_prefs;
        options.desktop.programFolder = m_root.filePath("bin");
        options.desktop.workFolder = workFolder();
        // Captures the shared pointer by value, so this engine keeps its own prompt even after
        // m_prompt is replaced.
        options.desktop.privilegeFor = [prompt = m_prompt](const QString&) { return prompt; };
        // The desktop layer and the engine must share one clock; otherwise moving virtual time
        // would drive the timers of one and not the other.
        options.desktop.clock = &m_clock;
        options.clock = &m_clock;
        options.account =
            std::make_shared<MobileVpnClient>(m_backend.url(), std::make_shared<NetworkHttpClient>(), m_clock);
        auto engine = std::make_unique<V2rayEngine>(std::move(options));
        engine->setLog(&m_log);
        // Notes a stage only when it differs from the last one noted, so updates that change just
        // traffic figures add no entry.
        QObject::connect(engine.get(), &V2rayEngine::changed, engine.get(), [this, e = engine.get()] {
            if (m_stages.empty() || m_stages.back() != e->snapshot().stage)
                m_stages.push_back(e->snapshot().stage);
        });
        return engine;
    }

    QString workFolder() const { return m_root.filePath("run/korvel-mihomo"); }
    korvel::testing::StartedStandIn standIn() const
    {
        return {vpn::KorvelVpnDesktop::defaultBundledMihomoPath(m_root.filePath("bin")), workFolder()};
    }

    // Starts `task` and keeps it running while the test moves time.
    void start(QCoro::Task<> task)
    {
        m_done = false;
        // The lambda captures nothing and takes the task and the flag as parameters, because
        // parameters live in the coroutine's frame while captures would die with the temporary
        // lambda. The task runs at once up to its first suspension, so a test can check the stage
        // right after start().
        m_running = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(std::move(task), &m_done);
    }

    // Runs virtual time (with real progress for the child process) until `done` or `limit`.
    bool until(const std::function<bool()>& done, Duration limit = 13s) { return runVirtual(m_clock, limit, done); }

    // Waits for the task and for the stage, as the connected report may arrive after the connect
    // has returned. A failed assertion here leaves just this helper, and the test itself goes on.
    void connect(V2rayEngine& engine, const QString& link = kLink, const QString& label = QStringLiteral("Tokyo"))
    {
        start(engine.connectByUri(link, label));
        ASSERT_TRUE(until([&] { return m_done && engine.snapshot().stage != S::connecting; }));
    }

    // Declared first and so destroyed last: the folder outlasts the other members. The clock
    // likewise has to precede the log, which is built on it.
    QTemporaryDir m_root;
    korvel::testing::FakeClock m_clock;
    std::shared_ptr<korvel::testing::MemoryPreferencesStore> m_prefs =
        std::make_shared<korvel::testing::MemoryPreferencesStore>();
    vpn::VpnLogBuffer m_log{m_clock};
    std::shared_ptr<Prompt> m_prompt;
    std::vector<EngineStage> m_stages;
    korvel::testing::LoopbackServer m_backend;
    bool m_done = false;
    QCoro::Task<> m_running;
};

TEST_F(VpnEngineTest, FollowsTheBridgeAndTheUsersActions)
{
    enum class Step { connect, connectHysteria, disconnect, killCore, switchServer, watchdog, approve, preflight };
    // Each row gives the steps, the full sequence of stages with repeats merged, and the error and
    // label left at the end.
    const struct {
        const char* name;
        Prompt::Mode prompt;
        std::vector<Step> steps;
        std::vector<EngineStage> stages;
        std::optional<QString> error;
        std::optional<QString> label;
    } cases[] = {
        {"connect reaches connected",
         Prompt::Mode::granted,
         {Step::connect},
         {S::connecting, S::connected},
         {},
         "Tokyo"},
        {"a link the desktop cannot run",
         Prompt::Mode::granted,
         {Step::connectHysteria},
         {S::connecting, S::failed},
         "Server link is invalid",
         "Tokyo"},
        {"a denied prompt fails, not idle",
         Prompt::Mode::denied,
         {Step::connect},
         {S::connecting, S::failed},
         "Connection failed",
         "Tokyo"},
        {"the core exits while connected",
         Prompt::Mode::granted,
         {Step::connect, Step::killCore},
         {S::connecting, S::connected, S::reasserting},
         {},
         "Tokyo"},
        {"disconnect",
         Prompt::Mode::granted,
         {Step::connect, Step::disconnect},
         {S::connecting, S::connected, S::disconnecting, S::idle},
         {},
         {}},
        {"cancel while the prompt is open, then approve",
         Prompt::Mode::held,
         {Step::connect, Step::disconnect, Step::approve},
         {S::connecting, S::disconnecting, S::idle},
         {},
         {}},
        {"the watchdog ends a stuck connect",
         Prompt::Mode::held,
         {Step::connect, Step::watchdog, Step::approve},
         {S::connecting, S::disconnecting, S::idle, S::failed},
         "Connection timed out — server did not respond",
         "Tokyo"},
        {"the watchdog leaves a connected engine alone",
         Prompt::Mode::granted,
         {Step::connect, Step::watchdog},
         {S::connecting, S::connected},
         {},
         "Tokyo"},
        {"switch while connected",
         Prompt::Mode::granted,
         {Step::connect, Step::switchServer},
         {S::connecting, S::connected, S::disconnecting, S::idle, S::connecting, S::connected},
         {},
         "Osaka"},
        {"switch while idle", Prompt::Mode::granted, {Step::switchServer}, {S::connecting, S::connected}, {}, "Osaka"},
        {"disconnect while idle", Prompt::Mode::granted, {Step::disconnect}, {S::disconnecting, S::idle}, {}, {}},
        {"preflight", Prompt::Mode::granted, {Step::preflight}, {S::connecting}, {}, "Tokyo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the recorded stages are dropped before the next engine
        // is made.
        m_stages.clear();
        auto engine = makeEngine(c.prompt);
        for (const Step step : c.steps) {
            switch (step) {
            case Step::connect:
                // With the prompt held the connect cannot finish, so connect() would wait in vain.
                // One second of virtual time is enough to reach the open prompt.
                if (c.prompt == Prompt::Mode::held) {
                    start(engine->connectByUri(kLink, QStringLiteral("Tokyo")));
                    // A condition that is never true makes until() run for the whole limit; the
                    // steps below use it to let time pass.
                    until([] { return false; }, 1s);
                } else {
                    connect(*engine);
                }
                break;
            case Step::connectHysteria:
                connect(*engine, kHysteriaLink);
                break;
            case Step::disconnect:
                korvel::testing::wait(engine->disconnect(QStringLiteral("home_toggle")));
                break;
            case Step::killCore:
                ASSERT_TRUE(korvel::testing::signalStandIn(standIn(), SIGKILL));
                ASSERT_TRUE(until([&] { return engine->snapshot().stage == S::reasserting; }, 2s));
                // Nothing restarts the core, and the watchdog is long gone.
                until([] { return false; }, 20s);
                break;
            case Step::switchServer: {
                const TimePoint before = m_clock.now();
                // Read before the switch, which changes the answer. The pause is expected only
                // when a live connection had to be taken down first.
                const bool wasLive = engine->isLive();
                start(engine->switchServer(kOtherLink, QStringLiteral("Osaka")));
                ASSERT_TRUE(until([&] { return m_done; }));
                if (wasLive) {
                    EXPECT_GE(m_clock.now() - before, 300ms) << "the pause between the disconnect and the connect";
                }
                break;
            }
            case Step::watchdog:
                // Together with the second spent in the connect step, 20 seconds have passed since
                // a held connect began, which takes in its time-out.
                until([] { return false; }, 19s);
                break;
            case Step::approve:
                // Answers a prompt whose connect was already cancelled or timed out. The resumed
                // coroutine has to notice this and stop; the pid file would show a core that was
                // started.
                m_prompt->approve();
                until([] { return false; }, 2s);
                EXPECT_EQ(readPid(workFolder()), -1) << "no core may start after the connect was abandoned";
                break;
            case Step::preflight:
                engine->markConnectingPreflight(QStringLiteral("Tokyo"));
                break;
            }
        }
        // Gives late events some real time to arrive, so an unwanted extra stage would still be
        // recorded.
        settle([] { return false; });
        EXPECT_EQ(m_stages, c.stages);
        EXPECT_EQ(engine->snapshot().error, c.error);
        EXPECT_EQ(engine->snapshot().label, c.label);
        korvel::testing::wait(engine->disconnect(QStringLiteral("test_end")));
        // The pid file can outlive its core. Left in place, it would make the next case's check
        // for -1 fail although no core had been started.
        QFile::remove(workFolder() + QStringLiteral("/stand-in.pid"));
    }
}

TEST_F(VpnEngineTest, CoreThatNeverGetsReadyFailsAndStaysFailedPastTheWatchdog)
{
    // Set before the connect, since the child process takes over the environment when it starts.
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "not-ready=100000");
    auto engine = makeEngine();
    start(engine->connectByUri(kLink, QStringLiteral("Tokyo")));
    // Allows 15 seconds instead of the usual 13, because here the connect has to run into its own
    // failure.
    ASSERT_TRUE(until([&] { return m_done; }, 15s));
    const qint64 pid = readPid(workFolder());
    // Time moves on past the watchdog's limit. Were it still armed, its disconnect would add
    // stages after failed.
    until([] { return false; }, 20s);
    EXPECT_EQ(m_stages, (std::vector{S::connecting, S::failed}));
    EXPECT_EQ(engine->snapshot().error, QStringLiteral("Connection failed"));
    EXPECT_FALSE(processAlive(pid)) << "the core that never got ready must be stopped";
}

TEST_F(VpnEngineTest, AWatchdogsTimeOutLeavesANewerConnectAlone)
{
    auto engine = makeEngine(Prompt::Mode::held);
    // Holds the first connect's task separately, because start() below puts the second one into
    // m_running while the first is still unwinding.
    std::optional<QCoro::Task<>> first;
    qint64 firstCore = -1;
    {
        // The first core never gets ready and takes its full grace to stop.
        ScopedEnv slow("KORVEL_MIHOMO_STAND_IN", "ignore-sigterm,not-ready=100000");
        first.emplace(engine->connectByUri(kLink, QStringLiteral("Tokyo")));
        // Uses up 15 seconds while the prompt is open. The time-out then falls within the 4
        // seconds allowed below, shortly after the core has started.
        until([] { return false; }, 15s);
        m_prompt->approve();
        // The process needs real time to write its pid file; virtual time stands still here, so
        // the watchdog cannot fire early.
        settle([&] { return readPid(workFolder()) > 0; }, 10000);
        ASSERT_GT(readPid(workFolder()), 0);
        firstCore = readPid(workFolder());
        ASSERT_TRUE(until([&] { return engine->snapshot().stage == S::disconnecting; }, 4s)) << "the watchdog stops it";
    }
    start(engine->connectByUri(kOtherLink, QStringLiteral("Osaka")));
    // The new connect goes on only once the first core has exited (killed after its grace).
    ASSERT_TRUE(until([&] { return m_prompt->open(); }, 10s));
    EXPECT_FALSE(processAlive(firstCore));
    m_prompt->approve();
    ASSERT_TRUE(until([&] { return m_done && engine->snapshot().stage == S::connected; }, 10s));

    // Leaves ample time for a leftover time-out of either connect to strike the running
    // connection.
    until([] { return false; }, 25s);
    EXPECT_EQ(engine->snapshot().stage, S::connected) << "the first connect's time-out is old news";
    EXPECT_EQ(engine->snapshot().error, std::nullopt);
    EXPECT_EQ(engine->snapshot().label, QStringLiteral("Osaka"));
    EXPECT_FALSE(processAlive(firstCore));
    korvel::testing::wait(engine->disconnect(QStringLiteral("test_end")));
}

TEST_F(VpnEngineTest, CarriesTheCoresTrafficTotalsWhileConnected)
{
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "traffic-step=1000:3000");
    auto engine = makeEngine();
    connect(*engine);
    // Two steps' worth of traffic means there are two readings to take a rate from: 1000 bytes
    // over one second gives 1000 per second.
    ASSERT_TRUE(until([&] { return engine->snapshot().uploadBytes >= 2000; }, 5s));
    const EngineSnapshot snapshot = engine->snapshot();
    EXPECT_EQ(snapshot.stage, S::connected);
    EXPECT_EQ(snapshot.downloadBytes, 3 * snapshot.uploadBytes);
    EXPECT_EQ(snapshot.uploadBps, 1000);
    EXPECT_EQ(snapshot.downloadBps, 3000);

    korvel::testing::wait(engine->disconnect(QStringLiteral("home_toggle")));
    // Totals, rates, label and stage all have to return to their defaults, not just the stage.
    EXPECT_EQ(engine->snapshot(), EngineSnapshot{});
    // Covers several polling ticks, in case a poll is still running or its timer was left on.
    until([] { return false; }, 3s);
    EXPECT_EQ(engine->snapshot(), EngineSnapshot{}) << "no traffic reading after the disconnect";
}

TEST_F(VpnEngineTest, ARateSpansTheTimeSinceTheLastReadingWhenAPollIsSkipped)
{
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "traffic-step=1000:3000");
    auto engine = makeEngine();
    connect(*engine);
    ASSERT_TRUE(until([&] { return engine->snapshot().uploadBytes >= 2000; }, 5s));
    const qint64 before = engine->snapshot().uploadBytes;

    // The core stalls: the next poll waits for it across the following tick, which is skipped.
    ASSERT_TRUE(korvel::testing::signalStandIn(standIn(), SIGSTOP));
    // Two separate steps are needed: the first tick sends a poll that hangs, and the second finds
    // it still pending and is skipped.
    m_clock.advance(1s);
    m_clock.advance(1s);
    ASSERT_TRUE(korvel::testing::signalStandIn(standIn(), SIGCONT));
    settle([&] { return engine->snapshot().uploadBytes > before; }, 5000);
    // Exactly one step was added, so the skipped tick was not made up for later.
    ASSERT_EQ(engine->snapshot().uploadBytes, before + 1000) << "the stalled poll was answered";

    // Two seconds since the stalled poll asked, with one core reading in between.
    m_clock.advance(1s);
    settle([&] { return engine->snapshot().uploadBytes > before + 1000; }, 5000);
    ASSERT_EQ(engine->snapshot().uploadBytes, before + 2000);
    // The stalled poll asked at second 1 and this one at second 3, so 1000 bytes over 2 seconds
    // give 500, and 3000 give 1500. Dividing by the one-second poll interval would show twice the
    // true rate.
    EXPECT_EQ(engine->snapshot().uploadBps, 500);
    EXPECT_EQ(engine->snapshot().downloadBps, 1500);
    korvel::testing::wait(engine->disconnect(QStringLiteral("home_toggle")));
}

TEST_F(VpnEngineTest, QuittingTheApplicationStopsTheCore)
{
    auto engine = makeEngine();
    connect(*engine);
    const qint64 pid = readPid(workFolder());
    ASSERT_TRUE(processAlive(pid));

    // What QCoreApplication::exec does on its way out.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));

    // Checked without waiting: the direct invocation returns only after the handlers have run, so
    // the engine has to stop the core within its handler.
    EXPECT_FALSE(processAlive(pid)) << "the core must be gone when the quit handler returns";
    EXPECT_EQ(engine->snapshot().stage, S::idle);
    EXPECT_TRUE(
        m_log.asText().contains(QStringLiteral("disconnect requested reason=app_lifecycle_detached stage=connected")));
}

// The run's container may drop the engine while a server switch waits for the old core to stop:
// the switch then ends with the engine, neither reading it nor timing its pause on the run's clock.
TEST_F(VpnEngineTest, ASwitchWhoseEngineGoesWhileTheCoreStopsEndsWithIt)
{
    auto engine = makeEngine();
    connect(*engine);
    const qint64 core = readPid(workFolder());
    ASSERT_TRUE(processAlive(core));
    start(engine->switchServer(kOtherLink, QStringLiteral("Osaka")));
    // The switch has run as far as waiting for the old core's exit, which is the moment the engine
    // is dropped below.
    ASSERT_EQ(engine->snapshot().stage, S::disconnecting);
    ASSERT_FALSE(m_done);

    // The switch's coroutine is still suspended and held by the fixture, so it resumes after the
    // engine is gone and must not touch it.
    engine.reset();
    // The core exits on its SIGTERM in real time; virtual time stands still.
    settle([&] { return m_done; }, 10000);
    EXPECT_TRUE(m_done) << "the switch ends once the old core has stopped";
    EXPECT_EQ(m_clock.pendingTimers(), 0) << "no pause is timed for an engine that is gone";
    EXPECT_FALSE(processAlive(core));
    // The pid file still names the old, dead core; a new core would have written its own number
    // there.
    EXPECT_EQ(readPid(workFolder()), core) << "no new core was started";
}

// The account's subscription-link answer carrying `body`.
ScriptedReply sublinkAnswer(const QString& body)
{
    // The service id matches the service used in the test that asks for this answer.
    const nlohmann::json answer = {{"service_id", 40},
                                   {"source_url", "https://sub.example/x"},
                                   {"sublink_body", body.toStdString()},
                                   {"fetched_at", "2026-12-14T10:00:00Z"}};
    return ScriptedReply::json(200, answer.dump());
}

TEST_F(VpnEngineTest, ConnectsByTheAccountsService)
{
    auto engine = makeEngine();
    const MobileService service{40, QStringLiteral("Premium"), QStringLiteral("Active"), std::nullopt, true};
    // The body holds one link per line, as a subscription does.
    m_backend.on("GET", "/api/me/vpn/sub", sublinkAnswer(kLink + QLatin1Char('\n') + kOtherLink));
    start(engine->connectByService(service, QStringLiteral("tok")));
    // "connected" arrives with the core's state report, which may follow the connect's own return.
    ASSERT_TRUE(until([&] { return m_done && engine->snapshot().stage != S::connecting; }));
    const auto seen = m_backend.received();
    // One connect makes one request; a silent retry or a second fetch would fail here.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, "service_id=40");
    EXPECT_EQ(seen[0].header("Authorization"), "Bearer tok");
    EXPECT_EQ(engine->snapshot().stage, S::connected);
    EXPECT_EQ(engine->snapshot().label, QStringLiteral("Premium"));
    korvel::testing::wait(engine->disconnect(QStringLiteral("home_toggle")));

    const struct {
        const char* name;
        ScriptedReply answer;
        QString expected;
    } failures[] = {
        {"no lines", sublinkAnswer(QStringLiteral("  \n ")), QStringLiteral("No tunnels in subscription")},
        {"back-end answer", ScriptedReply::json(401, R"({"title":"Unauthorized","status":401})"),
         QStringLiteral("Sublink: Unauthorized")},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        m_backend.on("GET", "/api/me/vpn/sub", f.answer);
        // Both failures come before any core is started, so a plain wait is enough and no virtual
        // time has to pass.
        korvel::testing::wait(engine->connectByService(service, QStringLiteral("tok")));
        EXPECT_EQ(engine->snapshot().stage, S::failed);
        // The text after "Sublink:" is the title from the back end's answer. The label remains the
        // service's name, so a failure still tells what was being connected.
        EXPECT_EQ(engine->snapshot().error, f.expected);
        EXPECT_EQ(engine->snapshot().label, QStringLiteral("Premium"));
    }
}

TEST_F(VpnEngineTest, ServiceConnectWithoutTheBackEndNamesTheDataLayersMessage)
{
    korvel::testing::DroppingServer dropping;
    // Built by hand instead of through makeEngine(), because the account client must talk to the
    // dropping server. Preferences and desktop options stay at their defaults, as the connect
    // fails before it needs them.
    V2rayEngine::Options options;
    options.account = std::make_shared<MobileVpnClient>(dropping.url(), std::make_shared<NetworkHttpClient>(), m_clock);
    V2rayEngine engine(std::move(options));
    const MobileService service{40, QStringLiteral("Premium"), QStringLiteral("Active"), std::nullopt, true};
    korvel::testing::wait(engine.connectByService(service, QStringLiteral("tok")));
    EXPECT_EQ(engine.snapshot().stage, S::failed);
    // Only the start is compared, since the rest depends on what was being contacted.
    EXPECT_TRUE(engine.snapshot().error->startsWith(QStringLiteral("Sublink: network error contacting ")))
        << engine.snapshot().error->toStdString();
}

TEST_F(VpnEngineTest, ConfigurationWithoutLinksIsRefusedAfterPublishingFailed)
{
    auto engine = makeEngine();
    KorvelVpnConfig config;
    // A configuration without links is reported in two ways: the failed stage is published, and
    // the exception reaches the caller through the awaited task. FAIL() catches a connect that
    // returns normally.
    try {
        korvel::testing::wait(engine->connectByConfig(config, QStringLiteral("Sub")));
        FAIL() << "expected EngineRefusedException";
    } catch (const EngineRefusedException& e) {
        EXPECT_EQ(e.reason(), EngineRefusedReason::emptyUris);
        EXPECT_EQ(e.toString(), QStringLiteral("EngineRefusedException(emptyUris)"));
    }
    EXPECT_EQ(engine->snapshot().stage, S::failed);
    EXPECT_EQ(engine->snapshot().error, QStringLiteral("No tunnels in subscription"));
    EXPECT_EQ(engine->snapshot().label, QStringLiteral("Sub"));
}

}  // namespace
}  // namespace korvel
