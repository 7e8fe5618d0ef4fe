#include "desktop/desktop_vpn_bridge.h"
#include "desktop/korvel_vpn_desktop.h"
#include "desktop/mihomo_controller.h"
#include "desktop/mihomo_sidecar.h"
#include "vpn_errors.h"

#include "desktop_test_support.h"
#include "test_support.h"

#include "kit/checked_signal.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <coroutine>
#include <optional>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;
using testing::GrantedPrivilege;
using testing::processAlive;
using testing::readPid;
using testing::runVirtual;
using testing::ScopedEnv;
using testing::settle;

const QString kLink =
    QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net?sni=www.example.com");
// A link of another scheme than kLink, for the second connect of a test. The part before the @ is
// the base64 form of cipher and password joined by a colon.
const QString kOtherLink = QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:pw").toBase64())
    + QStringLiteral("@ss.example.net:8388");

// Holds the administrator prompt open until the test answers it.
class PendingPrompt final : public TunPrivilege {
public:
    // Anything but granted here sends connect on to requestElevation(), where the test can hold
    // it.
    QCoro::Task<PrivilegeStatus> check() override { co_return PrivilegeStatus::needsElevation; }
    QCoro::Task<PrivilegeStatus> requestElevation() override
    {
        // An awaiter that never completes by itself: it always suspends, leaves the coroutine's
        // handle with the prompt and hands control back to whoever was running connect.
        struct Open {
            PendingPrompt* prompt;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) { prompt->m_waiting = handle; }
            void await_resume() const noexcept {}
        };
        // Set before the suspension. Both steps happen without returning to the event loop, so a
        // test that sees asked() true can rely on the handle being stored.
        m_asked = true;
        co_await Open{this};
        co_return PrivilegeStatus::granted;
    }
    [[nodiscard]] bool asked() const { return m_asked; }
    // Call only while the prompt is open, since resuming a null handle is undefined. The member is
    // cleared before the resume because the coroutine runs on inside this call and may finish
    // there, after which the handle would dangle.
    void approve() { std::exchange(m_waiting, nullptr).resume(); }

private:
    bool m_asked = false;
    std::coroutine_handle<> m_waiting;
};

// Each test gets a fresh temporary root, so a file found in the work folder was put there by that
// test. Bridges and sidecars hold a pointer or reference to the fixture's clock and must end
// before the fixture does; the tests keep them as locals.
class DesktopVpnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The core is looked up beside the program folder, not in it: for <root>/bin the expected
        // path is <root>/Resources/mihomo. Both folders must therefore share one parent.
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Resources")));
        ASSERT_TRUE(QFile::link(testing::standInCore(), m_root.filePath("Resources/mihomo")));
    }

    DesktopVpnEnvironment environment(std::shared_ptr<TunPrivilege> privilege = std::make_shared<GrantedPrivilege>())
    {
        DesktopVpnEnvironment env;
        env.programFolder = m_root.filePath("bin");
        env.workFolder = workFolder();
        // The pointer is captured by value, so a test can keep its own copy of the privilege and
        // answer it while the bridge is using it.
        env.privilegeFor = [privilege](const QString&) { return privilege; };
        env.clock = &m_clock;
        return env;
    }

    // SetUp does not create this folder. The sidecar test, which works without a bridge, has to
    // make it before writing its configuration.
    QString workFolder() const { return m_root.filePath("run/korvel-mihomo"); }

    // Records every state of every controller the bridge hands out.
    std::function<void(KorvelVpnDesktop&)> recordStates()
    {
        return [this](KorvelVpnDesktop& desktop) {
            QObject::connect(&desktop, &KorvelVpnDesktop::stateChanged, &m_listener,
                             [this](DesktopVpnState state) { m_states.push_back(state); });
        };
    }

    std::vector<DesktopVpnState> states()
    {
        // Delivers events that are already queued, so a state change still on its way is in the
        // copy returned.
        QCoreApplication::processEvents();
        return m_states;
    }

    QStringList coreArguments() const
    {
        QFile file(workFolder() + "/stand-in.args");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    QString configSecret() const
    {
        QFile file(workFolder() + "/config.yaml");
        // An ASSERT cannot be used in a function that returns a value. If the file does not open,
        // parsing the empty text throws and ends the test anyway. The configuration is written as
        // JSON, which YAML readers accept, so a JSON parser is enough here.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromStdString(
            nlohmann::json::parse(file.readAll().toStdString()).at("secret").get<std::string>());
    }

    // Starts `task` and keeps it, so its outcome can be checked after virtual time moved.
    template<typename Task>
    void start(Task task)
    {
        // Reset before the coroutine is created, because a QCoro task runs at once up to its first
        // suspension and may already have set both when start() returns. The earlier task must
        // have ended by then, or it would report into the same two members.
        m_done = false;
        m_error.reset();
        // The lambda captures nothing and takes everything as parameters. Parameters are moved
        // into the coroutine frame, while captures would die with the temporary lambda at the end
        // of this statement.
        m_running = [](Task task, bool* done, std::optional<QString>* error) -> QCoro::Task<> {
            // Only a VpnException becomes an outcome. Any other exception leaves m_done false, and
            // the caller sees its time limit run out.
            try {
                co_await std::move(task);
            } catch (const VpnException& e) {
                *error = e.message();
            }
            *done = true;
        }(std::move(task), &m_done, &m_error);
    }

    // Runs `task` to its end; readiness polls on the virtual clock, so time moves while it runs.
    template<typename Task>
    void run(Task task)
    {
        start(std::move(task));
        // 13 s of virtual time outlasts the ten-second readiness deadline, so a connect that fails
        // by that deadline still ends within it and its error is thrown below.
        ASSERT_TRUE(runVirtual(m_clock, 13s, [&] { return m_done; }));
        // The error comes back as a StateException whatever its first type was. Tests that check
        // the type wait on the task directly instead.
        if (m_error)
            throw StateException(*m_error);
    }

    // Turns the bool result into a plain task that run() accepts. Both pointers must stay valid
    // until the task ends.
    static QCoro::Task<> waitReady(MihomoController* controller, bool* ready)
    {
        *ready = co_await controller->waitUntilReady();
    }

    static QCoro::Task<QByteArray> readAll(QNetworkReply* reply)
    {
        co_await qCoro(reply).waitForFinished();
        // deleteLater() only takes effect once control is back in the event loop, so the reply can
        // still be read on the next line.
        reply->deleteLater();
        co_return reply->readAll();
    }

    bool m_ready = false;
    QTemporaryDir m_root;
    // Moves only when runVirtual() advances it. Waiting in real time, as settle() does, brings no
    // timeout nearer.
    korvel::testing::FakeClock m_clock;
    // Collects from all bridges of a test in order of arrival. start() does not clear it, so a
    // test that loops over cases does.
    std::vector<DesktopVpnState> m_states;
    QObject m_listener;  // ends the recording connections with the test
    // Set as the last step of the started coroutine, after m_error, so once it is true the outcome
    // is final.
    bool m_done = false;
    std::optional<QString> m_error;
    QCoro::Task<> m_running;
};

using S = DesktopVpnState;

TEST_F(DesktopVpnTest, ConnectsToAReadyCoreAndStopsIt)
{
    DesktopVpnBridge bridge(environment());
    run(bridge.connect(kLink, recordStates()));
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected}));

    // The secret is only in the configuration: 48 lower-case hex digits, never on the command line.
    const QString secret = configSecret();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{48}$").match(secret).hasMatch()) << secret.toStdString();
    const QStringList arguments = coreArguments();
    // An ASSERT because arguments[5] is read below. The sixth argument is matched by pattern, as
    // its port is drawn at random.
    ASSERT_EQ(arguments.size(), 6) << arguments.join(' ').toStdString();
    EXPECT_EQ(arguments.mid(0, 5), (QStringList{"-d", workFolder(), "-f", workFolder() + "/config.yaml", "-ext-ctl"}));
    const QRegularExpressionMatch port = QRegularExpression("^127\\.0\\.0\\.1:(\\d+)$").match(arguments[5]);
    ASSERT_TRUE(port.hasMatch());
    EXPECT_GE(port.captured(1).toInt(), 41000);
    EXPECT_LE(port.captured(1).toInt(), 60999);
    EXPECT_FALSE(arguments.join(' ').contains(secret));

    const qint64 pid = readPid(workFolder());
    EXPECT_TRUE(processAlive(pid));
    korvel::testing::wait(bridge.disconnect());
    // A process that has exited but was not yet reaped still answers signal 0, so this holds only
    // when disconnect has also waited for the child.
    EXPECT_FALSE(processAlive(pid));
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected, S::disconnected}));
}

TEST_F(DesktopVpnTest, CoreThatNeverAnswers200FailsAfterTenSeconds)
{
    const struct {
        const char* mode;
    } cases[] = {{"unauthorized"}, {"exit-at-start=3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        m_states.clear();
        // The child inherits its environment when it starts, so the mode has to be set before
        // connect.
        ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", c.mode);
        DesktopVpnBridge bridge(environment());
        start(bridge.connect(kLink, recordStates()));
        // 39 steps of 250 ms bring the clock to 9.75 s, one step short of the deadline.
        EXPECT_FALSE(runVirtual(m_clock, 9750ms, [&] { return m_done; }));
        // The core exiting during the wait publishes nothing; only the deadline ends it.
        EXPECT_EQ(states(), std::vector{S::connecting});
        // The first step here reaches 10 s. The remaining 2.5 s are slack for stopping the core
        // that never became ready.
        EXPECT_TRUE(runVirtual(m_clock, 2750ms, [&] { return m_done; }));
        EXPECT_EQ(m_error, KorvelVpnDesktop::kNotReady);
        EXPECT_EQ(states(), (std::vector{S::connecting, S::disconnected}));
        EXPECT_FALSE(processAlive(readPid(workFolder())));
    }
}

TEST_F(DesktopVpnTest, CoreThatNeedsAWhileBecomesReady)
{
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "not-ready=3");
    DesktopVpnBridge bridge(environment());
    start(bridge.connect(kLink, recordStates()));
    // The limit lies below the ten-second deadline, so ending within it without an error means
    // that the core was found ready by a later poll.
    EXPECT_TRUE(runVirtual(m_clock, 9s, [&] { return m_done; }));
    EXPECT_EQ(m_error, std::nullopt);
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected}));
    korvel::testing::wait(bridge.disconnect());
}

TEST_F(DesktopVpnTest, CoreIgnoringSigtermIsKilledAfterFiveSeconds)
{
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "ignore-sigterm");
    DesktopVpnBridge bridge(environment());
    run(bridge.connect(kLink, recordStates()));
    const qint64 pid = readPid(workFolder());

    start(bridge.disconnect());
    // 19 steps of 250 ms end at 4.75 s, one step before the kill is due, so the core must still be
    // running.
    EXPECT_FALSE(runVirtual(m_clock, 4750ms, [&] { return m_done; }));
    EXPECT_TRUE(processAlive(pid));
    // The first step reaches 5 s. The real time that settle() grants between steps lets the killed
    // process be noticed.
    EXPECT_TRUE(runVirtual(m_clock, 500ms, [&] { return m_done; }));
    EXPECT_FALSE(processAlive(pid));
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected, S::disconnected}));
}

TEST_F(DesktopVpnTest, CoreExitingWhileConnectedIsReconnecting)
{
    DesktopVpnBridge bridge(environment());
    run(bridge.connect(kLink, recordStates()));
    ASSERT_TRUE(korvel::testing::signalStandIn(
        {KorvelVpnDesktop::defaultBundledMihomoPath(m_root.filePath("bin")), workFolder()}, SIGKILL));
    // Real time only: losing the core has to be published without the virtual clock moving. The
    // third state is the one being waited for.
    settle([&] { return m_states.size() == 3; }, 5000);
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected, S::reconnecting}));

    // Nothing restarts it; disconnect has no process left to stop.
    korvel::testing::wait(bridge.disconnect());
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected, S::reconnecting, S::disconnected}));
}

TEST_F(DesktopVpnTest, SecondConnectStopsTheFirstCoreBeforeWritingItsConfiguration)
{
    DesktopVpnBridge bridge(environment());
    run(bridge.connect(kLink, recordStates()));
    // Pid and secret are read now because the second core overwrites both files.
    const qint64 firstPid = readPid(workFolder());
    const QString firstSecret = configSecret();

    run(bridge.connect(kOtherLink, recordStates()));
    const QString secondSecret = configSecret();
    EXPECT_NE(secondSecret, firstSecret);
    EXPECT_FALSE(processAlive(firstPid));
    // At its SIGTERM the first core still found its own configuration in place.
    QFile term(workFolder() + QStringLiteral("/stand-in-%1.term").arg(firstPid));
    ASSERT_TRUE(term.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(term.readAll()), firstSecret);
    EXPECT_TRUE(processAlive(readPid(workFolder())));
    // The first controller's disconnected stands before the second's connecting, so the old
    // connection is reported as over before the new one is announced.
    EXPECT_EQ(states(), (std::vector{S::connecting, S::connected, S::disconnected, S::connecting, S::connected}));
    korvel::testing::wait(bridge.disconnect());
}

TEST_F(DesktopVpnTest, AConnectOvertakenWhileTheOldCoreStopsStartsNothing)
{
    enum class Then { disconnect, connectAgain };
    for (const Then then : {Then::disconnect, Then::connectAgain}) {
        SCOPED_TRACE(int(then));
        m_states.clear();
        DesktopVpnBridge bridge(environment());
        run(bridge.connect(kLink, recordStates()));
        const qint64 firstPid = readPid(workFolder());

        // This connect is still waiting for the first core to stop when the next call comes.
        QCoro::Task<> overtaken = bridge.connect(kOtherLink, recordStates());
        // Stays -1 when no second core is expected, which the check at the end of the loop relies
        // on.
        qint64 owned = -1;
        if (then == Then::disconnect) {
            korvel::testing::wait(bridge.disconnect());
        } else {
            run(bridge.connect(kLink, recordStates()));
            owned = readPid(workFolder());
        }
        // Taken before the overtaken connect is allowed to end, so a later difference would show
        // that it wrote its own configuration. After a disconnect the file may be gone, and
        // configSecret() would then fail.
        const QString secret = QFile::exists(workFolder() + "/config.yaml") ? configSecret() : QString();
        korvel::testing::wait(std::move(overtaken));
        // Ended, it has given no core a controller: one it started would have said so first.
        EXPECT_EQ(states(),
                  then == Then::disconnect
                      ? (std::vector{S::connecting, S::connected, S::disconnected})
                      : (std::vector{S::connecting, S::connected, S::disconnected, S::connecting, S::connected}));

        EXPECT_FALSE(processAlive(firstPid));
        EXPECT_EQ(readPid(workFolder()), then == Then::disconnect ? firstPid : owned) << "no core was started after";
        if (then == Then::connectAgain) {
            EXPECT_TRUE(processAlive(owned));
            EXPECT_EQ(configSecret(), secret) << "the current core's configuration stays in place";
        }
        korvel::testing::wait(bridge.disconnect());
        if (owned > 0) {
            EXPECT_FALSE(processAlive(owned));
        }
        // The file outlives its core, so it is removed to keep the next case from reading this
        // one's pid.
        QFile::remove(workFolder() + "/stand-in.pid");
    }
}

TEST_F(DesktopVpnTest, ANewCoreStartsOnlyAfterTheStoppingOneHasExited)
{
    // The first core takes a while to tear down its tunnel after SIGTERM, holding its ports.
    ScopedEnv mode("KORVEL_MIHOMO_STAND_IN", "slow-exit=600");
    DesktopVpnBridge bridge(environment());
    run(bridge.connect(kLink, recordStates()));
    const qint64 firstPid = readPid(workFolder());

    // Cancel, then connect again at once, while the first core is still stopping.
    QCoro::Task<> stopping = bridge.disconnect();
    // The stop is held in its own variable because start() can track only one task, here the
    // connect.
    start(bridge.connect(kOtherLink, recordStates()));
    bool overlapped = false;
    ASSERT_TRUE(runVirtual(m_clock, 13s, [&] {
        // Checked at every poll and remembered, since an overlap would be over by the time the
        // connect ends. A pid file that no longer names the first core means a second one has
        // started.
        overlapped = overlapped || (readPid(workFolder()) != firstPid && processAlive(firstPid));
        return m_done;
    }));
    EXPECT_EQ(m_error, std::nullopt);
    EXPECT_FALSE(overlapped) << "the second core started while the first still ran";
    EXPECT_NE(readPid(workFolder()), firstPid);
    EXPECT_TRUE(processAlive(readPid(workFolder())));
    korvel::testing::wait(std::move(stopping));
    korvel::testing::wait(bridge.disconnect());
}

TEST_F(DesktopVpnTest, ACoreThatCannotListenOnItsControlPortStartsAgainOnAnother)
{
    // Another program takes the drawn port after it was found free, for the first `taken` draws.
    const struct {
        int taken;
        bool connects;
    } cases[] = {{1, true}, {KorvelVpnDesktop::kListenTries - 1, true}, {KorvelVpnDesktop::kListenTries, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taken);
        // Called only for the events it delivers: a late state of the previous case must arrive
        // before the list is cleared, not after.
        static_cast<void>(states());
        m_states.clear();
        // Each server keeps its port bound for the whole case. Both vectors are declared before
        // the bridge because the port function refers to them and must not outlive them.
        std::vector<std::unique_ptr<QTcpServer>> holders;
        std::vector<int> drawn;
        DesktopVpnEnvironment env = environment();
        env.controllerPort = [&] {
            const int port = MihomoSidecar::randomControllerPort();
            drawn.push_back(port);
            // The current draw is already counted. With taken = 1 the first draw gives 1 <= 1 and
            // is held, the second gives 2 and stays free.
            if (int(drawn.size()) <= c.taken) {
                holders.push_back(std::make_unique<QTcpServer>());
                EXPECT_TRUE(holders.back()->listen(QHostAddress(MihomoSidecar::kControllerHost), quint16(port)));
            }
            return port;
        };
        DesktopVpnBridge bridge(env);
        start(bridge.connect(kLink, recordStates()));
        // Each core that cannot listen exits at once; nobody waits ten seconds for it. Fine virtual
        // steps give a loaded machine the real time to start and lose up to three cores.
        ASSERT_TRUE(runVirtual(
            m_clock, 3s, [&] { return m_done; }, 25ms));
        // One draw for each held port and one for the free port, up to the limit. With a limit of
        // 3, holding 1, 2 or 3 ports gives 2, 3 and again 3 draws.
        ASSERT_EQ(int(drawn.size()), std::min(c.taken + 1, KorvelVpnDesktop::kListenTries));
        if (c.connects) {
            EXPECT_EQ(m_error, std::nullopt);
            EXPECT_EQ(states(), (std::vector{S::connecting, S::connected}));
            // The arguments file is the last core's, so its address must carry the last port
            // drawn.
            EXPECT_EQ(coreArguments().value(5), QStringLiteral("127.0.0.1:%1").arg(drawn.back()));
        } else {
            EXPECT_EQ(m_error, KorvelVpnDesktop::kNotReady);
            EXPECT_EQ(states(), (std::vector{S::connecting, S::disconnected}));
        }
        korvel::testing::wait(bridge.disconnect());
        EXPECT_FALSE(processAlive(readPid(workFolder())));
    }
}

TEST_F(DesktopVpnTest, DisconnectWhileThePromptIsOpenStartsNoCore)
{
    auto prompt = std::make_shared<PendingPrompt>();
    DesktopVpnBridge bridge(environment(prompt));
    start(bridge.connect(kLink, recordStates()));
    settle([&] { return prompt->asked(); }, 5000);
    ASSERT_TRUE(prompt->asked());

    // The connect is still suspended in the prompt here, so disconnect has to finish without
    // waiting for an answer.
    korvel::testing::wait(bridge.disconnect());
    // Resumes the connect inside this call. It finds that it was overtaken and ends quietly,
    // without an error or a core.
    prompt->approve();
    settle([&] { return m_done; }, 5000);
    EXPECT_TRUE(m_done);
    EXPECT_EQ(m_error, std::nullopt);
    EXPECT_FALSE(QFile::exists(workFolder() + "/stand-in.pid"));
    EXPECT_EQ(states(), (std::vector{S::connecting, S::disconnected}));
}

TEST_F(DesktopVpnTest, FailuresBeforeTheCoreRuns)
{
    // A link the desktop cannot run fails before anything is written or started.
    DesktopVpnBridge bridge(environment());
    // Waited on directly rather than through run(), which would replace the FormatException with a
    // StateException.
    EXPECT_THROW(korvel::testing::wait(bridge.connect(QStringLiteral("hy2://pw@h.example"), recordStates())),
                 FormatException);
    EXPECT_THROW(korvel::testing::wait(bridge.connect(QStringLiteral("http://x"), recordStates())), FormatException);
    EXPECT_FALSE(QFile::exists(workFolder() + "/config.yaml"));

    // Without an installed core the error names where it is expected.
    DesktopVpnEnvironment env = environment();
    env.programFolder = m_root.filePath("elsewhere/bin");
    DesktopVpnBridge missing(env);
    const QString expected = m_root.filePath("elsewhere/Resources/mihomo");
    try {
        korvel::testing::wait(missing.connect(kLink, recordStates()));
        ADD_FAILURE() << "connected";
    } catch (const ProcessException& error) {
        EXPECT_EQ(error.message(), "The VPN core is not installed: expected an executable at " + expected);
        EXPECT_EQ(error.setupProblem(), (SetupProblem{SetupProblem::Kind::coreMissing, expected}));
    }
    // A single state for all three connects: the two refused links publish nothing, and the
    // missing core fails after connecting with no disconnected to follow.
    EXPECT_EQ(states(), std::vector{S::connecting});
    EXPECT_EQ(missing.executablePath(), expected);
}

TEST_F(DesktopVpnTest, SidecarRefusesASecondStartAndDrawsFreshPortsAndSecrets)
{
    const QString config = workFolder() + "/config.yaml";
    ASSERT_TRUE(QDir().mkpath(workFolder()));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"secret":"s"})");
    file.close();
    int exits = 0;
    MihomoSidecar sidecar(
        m_root.filePath("Resources/mihomo"), workFolder(), config, "s", [&](int) { ++exits; }, m_clock);
    korvel::testing::wait(sidecar.start());
    try {
        korvel::testing::wait(sidecar.start());
        ADD_FAILURE() << "started twice";
    } catch (const StateException& error) {
        EXPECT_EQ(error.message(), "mihomo sidecar already running");
    }

    // The control plane answers only the configuration's secret; its connections count traffic.
    MihomoController wrong(MihomoSidecar::kControllerHost, sidecar.controllerPort(), "t", m_clock);
    MihomoController right(MihomoSidecar::kControllerHost, sidecar.controllerPort(), "s", m_clock);
    // The right secret is waited on first. Once the core is known to answer, a refusal of the
    // other controller can only come from its secret.
    run(waitReady(&right, &m_ready));
    EXPECT_TRUE(m_ready);
    EXPECT_FALSE(korvel::testing::wait(wrong.isReady()));
    QNetworkAccessManager network;
    // Keeps a proxy set on the machine from taking the loopback request.
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/connections").arg(sidecar.controllerPort())));
    request.setRawHeader("authorization", "Bearer s");
    // The totals grow with each request to this path: 1024 and 4096 on the first, 2048 and 8192 on
    // the second. An extra request before the loop would shift both.
    for (const int round : {1, 2}) {
        const QByteArray body = korvel::testing::wait(readAll(network.get(request)));
        const auto totals = nlohmann::json::parse(body.toStdString());
        EXPECT_EQ(totals.at("uploadTotal"), 1024 * round);
        EXPECT_EQ(totals.at("downloadTotal"), 4096 * round);
    }

    korvel::testing::wait(sidecar.stop());
    // A second stop with nothing left to stop must end normally. The callback counts no exit
    // either, because a requested stop is not reported as one.
    korvel::testing::wait(sidecar.stop());
    EXPECT_EQ(exits, 0);

    std::set<int> ports;
    std::set<QString> secrets;
    for (int i = 0; i < 50; ++i) {
        const int port = MihomoSidecar::randomControllerPort();
        EXPECT_GE(port, 41000);
        EXPECT_LE(port, 60999);
        ports.insert(port);
        secrets.insert(MihomoSidecar::randomSecret());
    }
    // Among 50 draws from 20000 ports a repeat is possible, with about 0.06 repeated pairs
    // expected, so some are allowed. The secrets must all differ.
    EXPECT_GT(ports.size(), 40u);
    EXPECT_EQ(secrets.size(), 50u);
}

TEST(MihomoSidecarPort, SkipsAPortThatIsAlreadyTaken)
{
    // The seed's first port, held here. The range is shared with the ports the system hands out to
    // outgoing connections, so a seed whose first port another program holds right now is passed
    // over for the next.
    quint32 seed = 20261214;
    int first = 0;
    QTcpServer holder;
    for (int tries = 0; tries < 100 && !holder.isListening(); ++tries) {
        QRandomGenerator preview(++seed);
        // bounded(20000) gives 0 to 19999, hence 41000 to 60999. This has to stay the same draw as
        // in randomControllerPort(), or the port held here is not the one it tries first.
        first = 41000 + int(preview.bounded(20000u));
        // A failed listen is how a port held by another program shows itself, and the loop then
        // moves on to the next seed.
        static_cast<void>(holder.listen(QHostAddress::LocalHost, quint16(first)));
    }
    ASSERT_TRUE(holder.isListening());

    // The seed is raised only before a preview, so it is still the one whose first port is held,
    // and this generator repeats that same first draw.
    QRandomGenerator source(seed);
    const int port = MihomoSidecar::randomControllerPort(source);
    EXPECT_NE(port, first);
    EXPECT_GE(port, 41000);
    EXPECT_LE(port, 60999);
}

}  // namespace
}  // namespace korvel::vpn
