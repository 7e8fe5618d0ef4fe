#include "kit/checked_signal.h"

#include "desktop/private_files.h"

#include "desktop_test_support.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <unistd.h>

namespace korvel::testing {
namespace {

using vpn::testing::binProgram;
using vpn::testing::settle;

// What every case sends: a signal that each process ignores unless it asks for it, so that a slip
// of the check would disturb no process of the machine, while the witness keeps it in sight.
constexpr int kHarmless = SIGURG;

// A `sleep` started by the test, in the test's own process group (so kill(0) and kill(-1) reach it
// too), with the harmless signal blocked: one sent to it stays pending, where /proc shows it.
class Witness final {
public:
    explicit Witness(bool ownGroup = false)
    {
        // The modifier runs in the child between fork and exec, so it may make only
        // async-signal-safe calls. The signal mask survives exec, which is how `sleep` comes to
        // run with the signal blocked.
        m_process.setChildProcessModifier([ownGroup] {
            sigset_t harmless;
            sigemptyset(&harmless);
            sigaddset(&harmless, kHarmless);
            sigprocmask(SIG_BLOCK, &harmless, nullptr);
            // The child becomes leader of a new group whose id is its own pid, so that pid can be
            // given to StartedGroup.
            if (ownGroup)
                ::setpgid(0, 0);
        });
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(m_process.waitForStarted(10000));
    }
    ~Witness()
    {
        // SIGKILL cannot be blocked, and the wait afterwards reaps the child, so no zombie stays
        // behind.
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    Q_DISABLE_COPY_MOVE(Witness)

    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }

    // Whether the harmless signal was sent to it since it started.
    [[nodiscard]] bool signalled() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid()));
        // An unreadable status counts as signalled, so a vanished witness fails the "not
        // signalled" checks instead of passing them.
        if (!status.open(QIODevice::ReadOnly))
            return true;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:")) {
                // Both labels are seven characters long and are followed by a hexadecimal mask in
                // which signal n has bit n - 1. With SIGURG as 23, as on x86 Linux, a pending one
                // reads 0000000000400000, and shifting that by 22 leaves 1.
                if ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (kHarmless - 1)) & 1)
                    return true;
            }
        }
        return false;
    }

private:
    QProcess m_process;
};

class CheckedSignalTest : public ::testing::Test {
protected:
    QString folder() const { return m_root.filePath(QStringLiteral("korvel-mihomo")); }
    StartedStandIn standIn() const { return {binProgram(QStringLiteral("mihomo_stand_in")), folder()}; }

    QTemporaryDir m_root;
};

TEST_F(CheckedSignalTest, APidFileThatDoesNotNameTheStandInFailsTheTestAndSignalsNothing)
{
    Witness witness;
    vpn::ensurePrivateFolder(folder());
    // The failure text is the part of the reported message that tells one refusal from another, so
    // a case cannot pass for the wrong reason.
    const struct {
        const char* name;
        std::optional<QByteArray> pidFile;  // none: no pid file at all
        const char* failure;
    } cases[] = {
        {"a missing pid file", std::nullopt, "no stand-in pid file"},
        {"an empty pid file", QByteArray(), "holds \"\""},
        {"pid 0, the test's own process group", QByteArray("0"), "holds \"0\""},
        {"pid -1, every process", QByteArray("-1"), "holds \"-1\""},
        {"pid 1, init", QByteArray("1"), "holds \"1\""},
        {"a live process that is not the stand-in", QByteArray::number(witness.pid()), "is not the stand-in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the previous one's file, so the missing-file case holds
        // wherever it stands in the table.
        QFile::remove(folder() + QStringLiteral("/stand-in.pid"));
        if (c.pidFile)
            vpn::writePrivateFile(folder() + QStringLiteral("/stand-in.pid"), *c.pidFile);
        // The macro wants exactly one non-fatal failure with this text. Were signalStandIn to
        // return true, the inner EXPECT_FALSE would add a failure of its own and the case would
        // fail.
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(signalStandIn(standIn(), kHarmless)), c.failure);
        EXPECT_FALSE(witness.signalled());
        EXPECT_TRUE(witness.running());
    }
}

TEST_F(CheckedSignalTest, TheStandInItselfIsSignalled)
{
    vpn::ensurePrivateFolder(folder());
    vpn::writePrivateFile(folder() + QStringLiteral("/config.yaml"), R"({"secret": "s"})");
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // The system picked this port for the probe, which is closed before the core starts so that
    // the core can bind it.
    const QString control = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    QProcess core;
    core.start(standIn().program,
               {"-d", folder(), "-f", folder() + QStringLiteral("/config.yaml"), "-ext-ctl", control});
    ASSERT_TRUE(core.waitForStarted(10000));
    // Read while the core runs, since QProcess forgets the pid once the process has finished.
    const qint64 pid = core.processId();
    // A started process has not necessarily got as far as its pid file, which signalStandIn needs.
    settle([&] { return QFile::exists(folder() + QStringLiteral("/stand-in.pid")); }, 10000);

    EXPECT_TRUE(signalStandIn(standIn(), SIGTERM));
    ASSERT_TRUE(core.waitForFinished(10000));
    // Death by an unhandled SIGTERM would show as CrashExit.
    EXPECT_EQ(core.exitStatus(), QProcess::NormalExit) << "the stand-in ends on SIGTERM by itself";
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/stand-in-%1.term").arg(pid)));
}

TEST_F(CheckedSignalTest, OnlyAGroupThatAChildOfTheTestLeadsIsSignalled)
{
    Witness inOurGroup;
    const struct {
        const char* name;
        qint64 leader;
    } refused[] = {
        {"pid 0", 0},
        {"pid -1", -1},
        {"init", 1},
        {"the test itself", ::getpid()},
        {"a child in the test's own group", inOurGroup.pid()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(StartedGroup(c.leader).signal(kHarmless)),
                                "does not lead a process group that this test started");
        EXPECT_FALSE(inOurGroup.signalled());
    }

    // The group exists as soon as the constructor returns, because setpgid runs before the exec
    // that waitForStarted waits for.
    Witness leader(/*ownGroup=*/true);
    EXPECT_TRUE(StartedGroup(leader.pid()).signal(kHarmless));
    EXPECT_TRUE(leader.signalled());
    EXPECT_FALSE(inOurGroup.signalled());
}

}  // namespace
}  // namespace korvel::testing
