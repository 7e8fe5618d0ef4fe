#include "desktop/mihomo_sidecar.h"
#include "desktop/private_files.h"

#include "desktop_test_support.h"

#include "kit/checked_signal.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;
using testing::binProgram;
using testing::runVirtual;
using testing::settle;

// Gone, or a zombie that nobody has reaped yet: either way it routes nothing any more.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The line reads like "812 (name) S 1 ...", and the name may itself hold blanks and brackets,
    // so the state is looked for after the last bracket: end + 2 skips ") " and lands on the
    // letter. A process that vanishes between open and read gives no bracket and counts as gone.
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z";
}

// While it lives no file may grow, as on a full disk: a write fails (EFBIG) rather than signalling.
class FullDisk final {
public:
    // SIGXFSZ is ignored before the limit drops, because by default it would end the test process
    // at the first refused write.
    FullDisk() : m_previous(std::signal(SIGXFSZ, SIG_IGN))
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_limit), 0);
        // Only the soft limit goes to 0. The hard limit stays, so the destructor can raise the
        // soft one again without privileges. The limit holds for the whole process, and children
        // started meanwhile inherit it.
        rlimit none = m_limit;
        none.rlim_cur = 0;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        // The old handler returns only after the limit is lifted, so no write can meet the limit
        // with the default action in force.
        std::signal(SIGXFSZ, m_previous);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_limit{};
    void (*m_previous)(int);
};

class CoreLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before each test, and each has its own m_root, so no pid file passes from one test
        // to the next.
        ensurePrivateFolder(folder());
        writePrivateFile(folder() + "/config.yaml", R"({"secret": "s"})");
    }

    QString folder(const QString& name = QStringLiteral("korvel-mihomo")) const { return m_root.filePath(name); }
    static QString core() { return binProgram(QStringLiteral("mihomo_stand_in")); }

    // A core started the way the sidecar starts one, over `workFolder`, by no process of this run
    // (detached, as if the program that started it had died).
    static qint64 startLooseCore(const QString& workFolder)
    {
        ensurePrivateFolder(workFolder);
        writePrivateFile(workFolder + "/config.yaml", R"({"secret": "s"})");
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        // Stays 0 when the start fails, which callers can tell from a real pid.
        qint64 pid = 0;
        EXPECT_TRUE(QProcess::startDetached(
            core(),
            {"-d", workFolder, "-f", workFolder + "/config.yaml", "-ext-ctl", QStringLiteral("127.0.0.1:%1").arg(port)},
            QString(), &pid));
        settle([&] { return QFile::exists(workFolder + "/stand-in.pid"); }, 10000);
        return pid;
    }

    QTemporaryDir m_root;
    korvel::testing::FakeClock m_clock;
};

TEST_F(CoreLifetimeTest, TheCoreEndsWhenItsProgramIsKilled)
{
    QProcess program;
    program.start(binProgram(QStringLiteral("core_parent_stand_in")), {core(), folder()});
    ASSERT_TRUE(program.waitForStarted(10000));
    settle([&] { return program.canReadLine(); }, 10000);
    const QByteArray line = program.readLine().trimmed();
    ASSERT_TRUE(line.startsWith("core ")) << line.toStdString();
    // Skips the five characters of "core ", so "core 4711" gives 4711.
    const qint64 pid = line.mid(5).toLongLong();
    // Without this check a core that never ran would pass the test.
    ASSERT_FALSE(processGone(pid));

    // SIGKILL leaves the program no chance to clean up, so the core's end cannot come from the
    // program's own shutdown code.
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    settle([&] { return processGone(pid); }, 10000);
    EXPECT_TRUE(processGone(pid)) << "a killed program leaves no core routing the user's traffic";
}

TEST_F(CoreLifetimeTest, ACoreLeftByAnEarlierRunIsStoppedBeforeANewOneStarts)
{
    const struct {
        const char* name;
        bool sameFolder;  // the pid file names a core over this work folder, or one over another
        bool stopped;
    } cases[] = {
        {"the earlier run's core", true, true},
        {"a process that is not this folder's core", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString looseFolder = c.sameFolder ? folder() : folder(QStringLiteral("elsewhere"));
        const qint64 loosePid = startLooseCore(looseFolder);
        ASSERT_GT(loosePid, 0);
        // The pid file in folder() names the loose core in both cases. Only the folder that core
        // works over tells whether it may be stopped.
        writePrivateFile(folder() + "/" + MihomoSidecar::kPidFileName, QByteArray::number(loosePid));

        MihomoSidecar sidecar(core(), folder(), folder() + "/config.yaml", MihomoSidecar::randomSecret(), nullptr,
                              m_clock);
        bool started = false;
        // The lambda captures nothing and takes its objects as parameters, because the closure is
        // a temporary that dies at the end of this statement, while the coroutine may still be
        // suspended and would lose its captures.
        auto starting = [](MihomoSidecar& s, bool* done) -> QCoro::Task<> {
            co_await s.start();
            *done = true;
        }(sidecar, &started);
        ASSERT_TRUE(runVirtual(m_clock, 12s, [&] { return started; }));

        // A core that has to survive gives nothing to wait for, hence the timeout of 0.
        settle([&] { return processGone(loosePid); }, c.stopped ? 5000 : 0);
        EXPECT_EQ(processGone(loosePid), c.stopped);
        QFile pidFile(folder() + "/" + MihomoSidecar::kPidFileName);
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const qint64 current = pidFile.readAll().toLongLong();
        EXPECT_NE(current, loosePid) << "the pid file names the new core";
        EXPECT_FALSE(processGone(current));

        korvel::testing::wait(sidecar.stop());
        EXPECT_FALSE(QFile::exists(folder() + "/" + MihomoSidecar::kPidFileName))
            << "a stopped core leaves no pid file";
        // The core of the second case is detached and no sidecar owns it, so the test must end it
        // itself, through the pid file in that core's own folder.
        if (!processGone(loosePid)) {
            EXPECT_TRUE(korvel::testing::signalStandIn({core(), looseFolder}, SIGKILL));
        }
    }
}

// A pid file that cannot be written anew keeps naming the core it named, rather than being left
// empty or cut short with that core still running.
TEST_F(CoreLifetimeTest, APidFileThatCannotBeWrittenKeepsNamingTheCoreItNamed)
{
    const QString pidFile = folder() + "/" + MihomoSidecar::kPidFileName;
    const auto named = [&] {
        QFile file(pidFile);
        // The placeholder converts to 0, so a missing file also fails the check for a pid above 1
        // below.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    MihomoSidecar first(core(), folder(), folder() + "/config.yaml", MihomoSidecar::randomSecret(), nullptr, m_clock);
    korvel::testing::wait(first.start());
    const QByteArray firstCore = named();
    ASSERT_GT(firstCore.toLongLong(), 1);

    // The file names a core of this program's, which the second start leaves running.
    MihomoSidecar second(core(), folder(), folder() + "/config.yaml", MihomoSidecar::randomSecret(), nullptr, m_clock);
    {
        // The limit covers the second start alone. It is lifted before the checks and the stops,
        // which then work on a normal disk.
        const FullDisk full;
        korvel::testing::wait(second.start());
    }
    // Failing to record the pid does not make the start itself fail.
    EXPECT_TRUE(second.isRunning());
    EXPECT_EQ(named(), firstCore);

    // The second sidecar stops first, while the file still names the first core, so a stop that
    // removed the file without looking would show here.
    korvel::testing::wait(second.stop());
    EXPECT_EQ(named(), firstCore) << "only a core's own entry goes with it";
    korvel::testing::wait(first.stop());
    EXPECT_FALSE(QFile::exists(pidFile));
}

TEST_F(CoreLifetimeTest, AStalePidFileStartsTheCoreAsUsual)
{
    // The first number lies above the highest pid Linux hands out, the second text is no number,
    // and pid 1 is alive but is not a core of this folder.
    for (const QByteArray& content : {QByteArray("999999999"), QByteArray("not a pid"), QByteArray("1")}) {
        SCOPED_TRACE(content.toStdString());
        writePrivateFile(folder() + "/" + MihomoSidecar::kPidFileName, content);
        MihomoSidecar sidecar(core(), folder(), folder() + "/config.yaml", MihomoSidecar::randomSecret(), nullptr,
                              m_clock);
        bool started = false;
        auto starting = [](MihomoSidecar& s, bool* done) -> QCoro::Task<> {
            co_await s.start();
            *done = true;
        }(sidecar, &started);
        // The limit is 2 s of the fake clock rather than the 12 s allowed where an earlier core
        // may have to be stopped.
        ASSERT_TRUE(runVirtual(m_clock, 2s, [&] { return started; }));
        EXPECT_TRUE(sidecar.isRunning());
        korvel::testing::wait(sidecar.stop());
    }
}

}  // namespace
}  // namespace korvel::vpn
