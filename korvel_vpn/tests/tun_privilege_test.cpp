/*
 * Tests how the app decides whether a core program may get network capabilities, and what the
 * prompt and the root step then do. Each checker is built around replacements: a prompt program
 * that writes its arguments to a record file, and often a function that makes up who owns a path.
 * A missing record therefore shows that no prompt ran, so loops delete the record before each
 * case. Expectations of a real grant are guarded by one helper, because they hold only for a
 * capable root process working in a folder that root alone can change.
 */
#include "desktop/core_identity.h"
#include "desktop/desktop_vpn_bridge.h"
#include "desktop/korvel_vpn_desktop.h"
#include "desktop/tun_privilege.h"
#include "vpn_errors.h"

#include "desktop_test_support.h"
#include "folder_planter.h"
#include "test_support.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <thread>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace korvel::vpn {
namespace {

// Quotes, a backslash, blanks and shell syntax: the path must reach setcap as one argument.
const QString kAwkwardName = QStringLiteral("we'ird \"co\\re\" $(touch x); `id`");

// Being root is not enough to set file capabilities, since a container can run root with a reduced
// set, so this looks at the effective mask of the process. An unreadable status file or a missing
// line counts as not able.
bool canSetFileCapabilities()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The seven characters of the label are cut off and the rest is read as hexadecimal.
        // CAP_SETFCAP is bit 31, so a mask of 80000000 shifted right by 31 leaves 1, while the
        // zero mask of an ordinary user leaves 0. Text that does not parse also gives 0.
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_SETFCAP) & 1;
    }
    return false;
}

// Where the test's files go. Run by root, beside the test program, when every folder above it is
// root's alone and open to all, as an installed core's folders are: the root step grants nothing
// anywhere else, and "nobody", who answers the identity check, must reach the core.
QString scratchTemplate()
{
    const QString beside = QCoreApplication::applicationDirPath();
    // The user id is tested first, so an ordinary user gets the temporary folder without the other
    // two questions being asked. Nothing is lost by that, as the real root step cannot run for
    // such a user anyway.
    const QString folder =
        ::geteuid() == 0 && !untrustedPath(beside) && testing::reachableByAll(beside) ? beside : QDir::tempPath();
    // QTemporaryDir replaces the six X's with random characters, so test programs running side by
    // side get folders of their own.
    return folder + QStringLiteral("/tun-privilege-XXXXXX");
}

// Gives each test a fresh folder holding a copy of the core, the prompt's record and whatever the
// test adds; the folder goes when the fixture does. An ASSERT inside a helper leaves only that
// helper, so callers wrap such helpers in ASSERT_NO_FATAL_FAILURE or ask HasFailure afterwards.
class TunPrivilegeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test run by root identifies the core as "nobody", who must reach it.
        ASSERT_TRUE(QFile::setPermissions(m_root.path(), kRunnableByAll | QFile::WriteOwner));
        ASSERT_NO_FATAL_FAILURE(copyStandIn(corePath()));
    }

    static constexpr QFile::Permissions kRunnableByAll = testing::kRunnableByAll;

    // A copy of the stand-in core at `path`, 0755, that answers its version flag as `answer` says
    // (the stand-in's switches; empty: as the core does).
    static void copyStandIn(const QString& path, const QByteArray& answer = {})
    {
        // QFile::copy does not overwrite, so a path can be used only once within a test unless the
        // file there is removed first.
        ASSERT_TRUE(QFile::copy(testing::binProgram("mihomo_stand_in"), path));
        ASSERT_TRUE(QFile::setPermissions(path, kRunnableByAll | QFile::WriteOwner));
        if (answer.isEmpty())
            return;
        // The switches go into a file beside the program: for a core at /x/core they are in
        // /x/core.v. Without that file the copy answers as the core does.
        QFile file(path + ".v");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(answer + "\n");
    }

    // Whether the root step itself, with its checks, can run here: as root, able to set file
    // capabilities, with the test's folder in one only root can change.
    bool canRunTheRootStep() const
    {
        // This asks about the real folders, not the ones ownershipBelow makes up, because the root
        // step looks at the file system as it is.
        return ::geteuid() == 0 && canSetFileCapabilities() && !untrustedPath(m_root.path());
    }

    // A shell script at `path` running `body`, 0755.
    static void writeProgram(const QString& path, const QByteArray& body)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + body + "\n");
        // Closing writes out the buffered text, so the script is complete before it becomes
        // runnable.
        file.close();
        ASSERT_TRUE(file.setPermissions(kRunnableByAll | QFile::WriteOwner));
    }

    QString corePath() const { return m_root.filePath(kAwkwardName); }
    // The prompt is handed this form, with links resolved, while the cause of a dismissed prompt
    // names the path the checker was built with. Tests therefore need both forms.
    QString canonicalCore() const { return QFileInfo(corePath()).canonicalFilePath(); }
    QString recordPath() const { return m_root.filePath("record"); }

    // The real modes inside the test folder, whose files the user running the test owns in place of
    // root (who owns an installed core's); the shared temporary folder above it (which anyone may
    // write to) reads as a root-only folder, as an installed core's folders are.
    static std::optional<FileOwnership> ownershipBelow(const QString& root, const QString& path)
    {
        // The added slash keeps siblings out: with a root of /tmp/a, the path /tmp/ab is not
        // inside it and reads as root's, 0755.
        if (path != root && !path.startsWith(root + QLatin1Char('/')))
            return FileOwnership{0, 0755};
        std::optional<FileOwnership> read = readOwnership(path);
        // Only the owner is replaced, and only where it is the user running the test. A file of
        // another user keeps its owner, modes stay real, and an entry that could not be read stays
        // without a value.
        if (read && read->owner == ::geteuid())
            read->owner = 0;
        return read;
    }

    // Builds a checker for the fixture's core whose prompt command is the program, the word that
    // picks its answer and the record path; the root step is appended to that command. The folder
    // is resolved first because the checker asks about resolved paths, and it is captured by value
    // because the checker outlives this call.
    LinuxTunPrivilege privilege(const char* answer,
                                const QString& program = testing::binProgram("elevation_stand_in")) const
    {
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        return LinuxTunPrivilege(corePath(), {program, QLatin1String(answer), recordPath()},
                                 [root](const QString& path) { return ownershipBelow(root, path); });
    }

    // Runs the root step as the prompt would after approval, on `path` checked as `identity`;
    // gives its exit code.
    static int runRootStep(const QString& path, const FileIdentity& identity)
    {
        // After -c, the shell takes the script, then a name for $0, then the path and the three
        // numbers as $1 to $4. They arrive as data and are never parsed as shell text. If the
        // shell cannot be started the result is negative, so that cannot pass for the 0 of a
        // grant.
        return QProcess::execute(QStringLiteral("/bin/sh"),
                                 {"-c", LinuxTunPrivilege::kRootStepScript, "korvel-grant-core-rights", path,
                                  QString::number(identity.device), QString::number(identity.inode),
                                  QString::number(identity.size)});
    }

    // Where `python` looks for a user's start-up files, below the home folder it is given.
    static QString userSiteBelowHome(const QString& python)
    {
        // The folder need not exist, since python only composes the path. The answer depends on
        // the python installed, which is why it is asked for and not written down here.
        const QString home = QStringLiteral("/home-of-the-user");
        QProcess askSite;
        QProcessEnvironment withHome = QProcessEnvironment::systemEnvironment();
        withHome.insert(QStringLiteral("HOME"), home);
        askSite.setProcessEnvironment(withHome);
        askSite.start(python, {"-c", "import site; print(site.getusersitepackages())"});
        // This is also false when python could not be started, and the empty result lets a caller
        // notice.
        if (!askSite.waitForFinished())
            return {};
        const QString userSite = QString::fromUtf8(askSite.readAllStandardOutput()).trimmed();
        // The home is 17 characters long, so the cut starts at 18 and drops the slash too, leaving
        // a relative path that can be put below another home. An answer outside the given home
        // gives an empty string.
        return userSite.startsWith(home + QLatin1Char('/')) ? userSite.mid(home.size() + 1) : QString();
    }

    // Looks in two system folders only, so the PATH of whoever runs the tests has no say. Links
    // are resolved because the expected cause is compared with this exact path. A program that is
    // not found gives an empty string, which callers must rule out first.
    static QString systemProgram(const char* name)
    {
        return QFileInfo(QStandardPaths::findExecutable(QLatin1String(name), {"/usr/bin", "/bin"})).canonicalFilePath();
    }

    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A zero byte ends each argument in the record, so blanks, quotes and line breaks in a path
    // cannot split it. The bytes of a, zero, b, zero split into a, b and an empty tail, which is
    // dropped. No record gives an empty list.
    QStringList recorded() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    QTemporaryDir m_root{scratchTemplate()};
};

// Goes through the ways a prompt can end without the capabilities being in place. The approve-noop
// row matters most: the prompt reports no refusal, yet nothing was set, so the answer is still a
// denial, this time with no cause. A prompt's success alone is thus not taken for a grant.
TEST_F(TunPrivilegeTest, PromptAnswersWithoutTheCapabilitiesAreDenials)
{
    const struct {
        const char* answer;
        QString program;
        // False where the prompt program does not exist; nothing writes a record then, so the
        // checks on the arguments are passed over.
        bool prompted;
        std::optional<SetupProblem::Kind> cause;
    } cases[] = {
        {"deny", testing::binProgram("elevation_stand_in"), true, SetupProblem::Kind::promptRefused},
        {"unavailable", testing::binProgram("elevation_stand_in"), true, SetupProblem::Kind::noPromptAgent},
        {"approve-noop", testing::binProgram("elevation_stand_in"), true, std::nullopt},
        {"approve", m_root.filePath("no-such-prompt"), false, SetupProblem::Kind::noPromptAgent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A record left by the case before would otherwise be read as this one's.
        QFile::remove(recordPath());
        LinuxTunPrivilege checker = privilege(c.answer, c.program);
        EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::needsElevation);
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        EXPECT_EQ(checker.denialCause(),
                  c.cause ? std::optional(SetupProblem{*c.cause, corePath()}) : std::optional<SetupProblem>());
        if (!c.prompted)
            continue;
        // One prompt runs a fixed script; the path and what was checked are only ever its arguments.
        const QStringList arguments = recorded();
        // Four fixed arguments, the path and three identity numbers make eight. This has to end
        // the test on failure, because the third entry is indexed directly further down.
        ASSERT_EQ(arguments.size(), 8);
        EXPECT_EQ(arguments.mid(0, 4),
                  (QStringList{"/bin/sh", "-c", LinuxTunPrivilege::kRootStepScript, "korvel-grant-core-rights"}));
        // The identity is read anew from the file, so the numbers given to the prompt must
        // describe the core as it is on disk. Should the file be refused here, std::get throws and
        // the test fails.
        const auto identity = std::get<FileIdentity>(readCoreFile(canonicalCore()));
        EXPECT_EQ(arguments.mid(4),
                  (QStringList{canonicalCore(), QString::number(identity.device), QString::number(identity.inode),
                               QString::number(identity.size)}));
        EXPECT_TRUE(arguments[2].contains("setcap cap_net_admin,cap_net_bind_service,cap_net_raw+ep"));
        EXPECT_FALSE(arguments.join(' ').contains("chown")) << "the root step changes no owner";
        EXPECT_FALSE(arguments.join(' ').contains("chmod")) << "the root step changes no mode";
    }
}

// Lets one entry on the way to the core read wrong in each row and expects a refusal that names
// that entry, before any prompt. The last row has an empty path, which matches no entry, so
// everything reads as root's and the prompt must be reached.
TEST_F(TunPrivilegeTest, ACoreThatSomeoneButRootCouldChangeGetsNoCapabilities)
{
    const QString core = canonicalCore();
    const QString folder = QFileInfo(core).path();
    const struct {
        const char* name;
        QString path;  // the entry that reads wrong; every other one is root's, 0755
        // No value stands for an entry whose ownership cannot be read, which is reported as not
        // owned by root.
        std::optional<FileOwnership> reads;
        // Modes such as 01777 and 0777 let both the group and others write, and the rows expect
        // the finding about others; 0775 and 0770 give the one about the group. The sticky bit of
        // a shared folder does not excuse it.
        std::optional<SetupProblem::Kind> cause;
    } cases[] = {
        {"core of a user", core, FileOwnership{1000, 0755}, SetupProblem::Kind::notOwnedByRoot},
        {"core writable by its group", core, FileOwnership{0, 0775}, SetupProblem::Kind::writableByGroup},
        {"core writable by others", core, FileOwnership{0, 0757}, SetupProblem::Kind::writableByOthers},
        {"core that cannot be read", core, std::nullopt, SetupProblem::Kind::notOwnedByRoot},
        {"folder of a user", folder, FileOwnership{1000, 0700}, SetupProblem::Kind::notOwnedByRoot},
        {"folder writable by its group", folder, FileOwnership{0, 0770}, SetupProblem::Kind::writableByGroup},
        {"shared folder", folder, FileOwnership{0, 01777}, SetupProblem::Kind::writableByOthers},
        {"root writable by others", QStringLiteral("/"), FileOwnership{0, 0777}, SetupProblem::Kind::writableByOthers},
        {"all root's", QString(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath());
        // Keeps the order in which the checker asks, which must start at the core and end at the
        // root folder.
        std::vector<QString> read;
        LinuxTunPrivilege checker(corePath(), {testing::binProgram("elevation_stand_in"), "deny", recordPath()},
                                  [&](const QString& path) -> std::optional<FileOwnership> {
                                      read.push_back(path);
                                      return path == c.path ? c.reads : FileOwnership{0, 0755};
                                  });
        // The prompt's answer is deny, so even the row with nothing wrong ends as denied. What
        // tells the rows apart is the cause and whether a record was written.
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        if (!c.cause) {
            EXPECT_TRUE(QFile::exists(recordPath())) << "a core only root can change is offered to the prompt";
            EXPECT_EQ(read.front(), core);
            EXPECT_EQ(read.back(), "/") << "every folder up to the root is read";
            continue;
        }
        // For the folder rows the cause is the folder, not the core in it, and the text shown to
        // the user has to name the same entry.
        EXPECT_EQ(checker.denialCause(), (SetupProblem{*c.cause, c.path}));
        EXPECT_FALSE(QFile::exists(recordPath())) << "no prompt for a core that could be swapped";
        EXPECT_TRUE(refusedCoreText(*checker.denialCause())->contains(c.path));
    }
}

// Sets owners and modes on real entries and reads them back with the reader that other tests
// replace by a made-up one. The mode must come back whole, with the set-user-ID and sticky bits:
// 04755 and 01777, not 0755 and 0777. An absent file gives no value.
TEST_F(TunPrivilegeTest, OwnershipIsReadFromTheFileSystem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing files to another user needs root";
    const struct {
        const char* name;
        bool folder;
        unsigned owner;
        unsigned mode;
    } cases[] = {
        {"user file", false, 1000, 0664},
        {"root file", false, 0, 04755},
        {"shared folder", true, 0, 01777},
        {"user folder", true, 1000, 0700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_root.filePath(QString::fromLatin1(c.name));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkdir(path));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QByteArray native = QFile::encodeName(path);
        // The owner goes first: Linux clears the set-user-ID bit of an executable file when its
        // owner changes, so 04755 set before this would read back as 0755.
        ASSERT_EQ(::chown(native.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        const std::optional<FileOwnership> read = readOwnership(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->owner, c.owner);
        EXPECT_EQ(read->mode, c.mode);
    }
    EXPECT_EQ(readOwnership(m_root.filePath("absent")), std::nullopt);
}

// Follows one core from incomplete capabilities through an approved prompt to a second request,
// which must be answered from the capabilities already on the file.
TEST_F(TunPrivilegeTest, ApprovalGrantsTheCapabilitiesOnce)
{
    if (!canRunTheRootStep())
        GTEST_SKIP() << "the root step's own checks need root and a folder only root can change";
    // Part of the capabilities, or not effective, is not enough.
    for (const char* partial : {"cap_net_admin+ep", "cap_net_admin,cap_net_bind_service,cap_net_raw+p"}) {
        // Each setcap replaces the file's whole set, so the second row is not added to the first.
        // It has all three capabilities as permitted but none as effective.
        ASSERT_EQ(QProcess::execute(QStringLiteral("setcap"), {QLatin1String(partial), corePath()}), 0) << partial;
        EXPECT_FALSE(LinuxTunPrivilege::hasTunCapabilities(corePath())) << partial;
    }

    // This drops the owner's right to write and leaves 0555, which differs from the 0755 the core
    // was copied with. A root step that put some usual mode on the file would show up in the
    // comparison after the grant.
    ASSERT_TRUE(QFile::setPermissions(corePath(), kRunnableByAll));
    const auto before = readOwnership(corePath());
    LinuxTunPrivilege checker = privilege("approve");
    // The core still carries the permitted-only set from the loop above, so the checker has to ask
    // for elevation although all three names are present.
    EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::needsElevation);
    EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::granted);
    EXPECT_TRUE(LinuxTunPrivilege::hasTunCapabilities(corePath()));
    EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::granted);
    // The grant changes neither owner nor mode.
    const auto after = readOwnership(corePath());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->owner, before->owner);
    EXPECT_EQ(after->mode, 0555u);

    // Already granted: no second prompt.
    QFile::remove(recordPath());
    EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::granted);
    EXPECT_FALSE(QFile::exists(recordPath()));
}

// Checks what the file is before anyone is asked to approve it: its type, its set-ID bits and its
// answer to the version flag. Ownership reads as root's, 0755, for every path, so a refusal here
// can only come from these checks.
TEST_F(TunPrivilegeTest, OnlyARegularFileThatAnswersAsTheCoreIsOfferedToThePrompt)
{
    const QString python =
        QFileInfo(QStandardPaths::findExecutable("python3", {"/usr/bin", "/bin"})).canonicalFilePath();
    ASSERT_FALSE(python.isEmpty()) << "the build machine has python3";
    const QString setUid = m_root.filePath("set-user-ID core");
    const QString setGid = m_root.filePath("set-group-ID core");
    for (const QString& copy : {setUid, setGid})
        ASSERT_TRUE(QFile::copy(testing::binProgram("mihomo_stand_in"), copy));
    // The system call is used because QFile's permission flags have no set-user-ID or set-group-ID
    // bits.
    ASSERT_EQ(::chmod(QFile::encodeName(setUid).constData(), 04755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(setGid).constData(), 02755), 0);
    const QString folder = m_root.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString other = m_root.filePath("other program");
    // This copy and the next two differ from an accepted core only in how they answer: with
    // another banner, with the right banner but a failing exit code, and not at all.
    ASSERT_NO_FATAL_FAILURE(copyStandIn(other, "banner=Clash v1.0.0"));
    const QString failing = m_root.filePath("failing program");
    ASSERT_NO_FATAL_FAILURE(copyStandIn(failing, "exit=1"));
    const QString silent = m_root.filePath("silent program");
    ASSERT_NO_FATAL_FAILURE(copyStandIn(silent, "silent"));
    const QString standIn = m_root.filePath("stand-in core");
    ASSERT_NO_FATAL_FAILURE(copyStandIn(standIn));
    const struct {
        const char* name;
        QString core;
        std::optional<SetupProblem::Kind> refused;  // none: offered to the prompt (which the user dismisses)
    } cases[] = {
        {"python3, which would hand every user the rights", python, SetupProblem::Kind::notTheCore},
        {"set-user-ID copy", setUid, SetupProblem::Kind::setIdFile},
        {"set-group-ID copy", setGid, SetupProblem::Kind::setIdFile},
        {"folder", folder, SetupProblem::Kind::notRegularFile},
        {"another program", other, SetupProblem::Kind::notTheCore},
        {"the banner with a failure", failing, SetupProblem::Kind::notTheCore},
        {"no answer in time", silent, SetupProblem::Kind::notTheCore},
        {"the stand-in core", standIn, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath());
        korvel::testing::FakeClock clock;
        LinuxTunPrivilege checker(
            c.core, {testing::binProgram("elevation_stand_in"), "deny", recordPath()},
            [](const QString&) {
                return FileOwnership{0, 0755};
            },
            clock);
        std::optional<PrivilegeStatus> status;
        // The checker and the status are passed as references, not captured, since the closure is
        // gone once this statement ends. Both live until the end of the iteration, and the wait
        // below must succeed before they are used.
        auto running = [](LinuxTunPrivilege& checker, std::optional<PrivilegeStatus>& status) -> QCoro::Task<> {
            status = co_await checker.requestElevation();
        }(checker, status);
        // The silent one is given up on after the limit in virtual time, not after real seconds.
        ASSERT_TRUE(testing::runVirtual(clock, kIdentifyLimit + 1s, [&] { return status.has_value(); }));
        EXPECT_EQ(*status, PrivilegeStatus::denied);
        if (!c.refused) {
            EXPECT_EQ(checker.denialCause(), (SetupProblem{SetupProblem::Kind::promptRefused, c.core}));
            // Entry 4 is the path, after the four fixed arguments. value gives an empty string for
            // a short list, so a missing record fails the comparison instead of reading past the
            // end.
            EXPECT_EQ(recorded().value(4), c.core);
            continue;
        }
        EXPECT_EQ(checker.denialCause(), (SetupProblem{*c.refused, c.core}));
        EXPECT_FALSE(QFile::exists(recordPath())) << "no prompt";
        EXPECT_TRUE(refusedCoreText(*checker.denialCause())->contains(c.core));
    }
    EXPECT_EQ(readOwnership(setUid)->mode, 04755u) << "a refused file keeps its mode";
}

TEST_F(TunPrivilegeTest, NothingTheUserSetsMakesAProgramAnswerAsTheCore)
{
    const QString bash = systemProgram("bash");
    const QString python = systemProgram("python3");
    ASSERT_FALSE(bash.isEmpty() || python.isEmpty()) << "the build machine has bash and python3";
    // Start-up files that print the banner, each where an interpreter reads one when the user's
    // environment says so.
    const QByteArray banner = "Mihomo Meta v1.0.0 linux amd64";
    const QString bashStart = m_root.filePath("bash start");
    ASSERT_NO_FATAL_FAILURE(writeText(bashStart, "echo '" + banner + "'\n"));
    const QString pythonPath = m_root.filePath("python path");
    ASSERT_TRUE(QDir().mkdir(pythonPath));
    // Python imports sitecustomize from its module path, and usercustomize from the user's site
    // folder, while it starts. The banner would therefore be printed before python reads any
    // program.
    ASSERT_NO_FATAL_FAILURE(writeText(pythonPath + "/sitecustomize.py", "print('" + banner + "')\n"));
    const QString home = m_root.filePath("home");
    const QString userSite = home + QLatin1Char('/') + userSiteBelowHome(python);
    ASSERT_TRUE(QDir().mkpath(userSite));
    ASSERT_NO_FATAL_FAILURE(writeText(userSite + "/usercustomize.py", "print('" + banner + "')\n"));
    // A script of root's that prints the banner, and leaves a mark where anyone may write if it runs.
    const QString marks = m_root.filePath("marks");
    ASSERT_TRUE(QDir().mkdir(marks));
    // When root runs the test the core is identified as "nobody", who needs this mode to leave a
    // mark; otherwise a run of the script could go unnoticed. mkdir alone would be subject to the
    // umask.
    ASSERT_EQ(::chmod(QFile::encodeName(marks).constData(), 0777), 0);
    const QString script = m_root.filePath("script core");
    // The colon does nothing by itself; its redirection creates the empty mark file before the
    // banner is printed.
    ASSERT_NO_FATAL_FAILURE(writeProgram(script, ": > '" + QFile::encodeName(marks) + "/ran'; echo '" + banner + "'"));
    const QString standIn = m_root.filePath("stand-in core");
    ASSERT_NO_FATAL_FAILURE(copyStandIn(standIn));

    using Settings = std::vector<std::pair<const char*, QByteArray>>;
    // The rows below pick single settings by index, so the order here counts.
    const Settings everything{{"BASH_ENV", QFile::encodeName(bashStart)},
                              {"PYTHONPATH", QFile::encodeName(pythonPath)},
                              {"HOME", QFile::encodeName(home)}};
    const struct {
        const char* name;
        QString core;
        Settings settings;  // the user's, while the app checks the core
        bool refused;       // as not the core; otherwise granted
    } cases[] = {
        {"bash with BASH_ENV", bash, {everything[0]}, true},
        {"python3 with PYTHONPATH and sitecustomize", python, {everything[1]}, true},
        {"python3 with usercustomize in the user's site folder", python, {everything[2]}, true},
        {"a script of root's that prints the banner", script, everything, true},
        {"the stand-in core", standIn, everything, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath());
        // A list builds each setting in place and does not move it when another is added. The
        // settings end with the iteration, before the next row makes its own.
        std::list<testing::ScopedEnv> settings;
        for (const auto& [name, value] : c.settings)
            settings.emplace_back(name, value);
        // A system program that passed would be refused at the prompt, never given the rights.
        const char* answer = c.refused ? "deny" : "approve";
        LinuxTunPrivilege checker(c.core, {testing::binProgram("elevation_stand_in"), answer, recordPath()},
                                  [](const QString&) {
                                      return FileOwnership{0, 0755};
                                  });
        const PrivilegeStatus status = korvel::testing::wait(checker.requestElevation());
        if (c.refused) {
            EXPECT_EQ(status, PrivilegeStatus::denied);
            const std::optional<SetupProblem> cause = checker.denialCause();
            EXPECT_EQ(cause, (SetupProblem{SetupProblem::Kind::notTheCore, c.core}));
            // The cause is looked at only if there is one, so a missing cause shows up as a failed
            // comparison and not as a read of an empty optional.
            EXPECT_EQ(cause ? refusedCoreText(*cause) : std::nullopt,
                      QStringLiteral("The VPN core cannot be given network rights: ") + c.core
                          + QStringLiteral(" did not identify itself as mihomo"));
            EXPECT_FALSE(QFile::exists(recordPath())) << "no prompt";
            continue;
        }
        EXPECT_EQ(recorded().value(4), c.core) << "offered to the prompt";
        // Elsewhere the root step itself refuses the test's folder.
        if (canRunTheRootStep()) {
            EXPECT_EQ(status, PrivilegeStatus::granted);
            EXPECT_TRUE(LinuxTunPrivilege::hasTunCapabilities(c.core));
        }
    }
    // Looked at after all rows: the refusal of the script row alone would not tell whether the
    // script had been started first.
    EXPECT_FALSE(QFile::exists(marks + "/ran")) << "a script is refused without being run";
}

// The check gives the program a home of its own. Were that a folder of the user's, any program of
// the user's could put start-up files in it between its making and the run, and an interpreter
// would answer as the core.
TEST_F(TunPrivilegeTest, NoFolderOfTheUsersBecomesTheCheckedProgramsHome)
{
    const QString python = systemProgram("python3");
    ASSERT_FALSE(python.isEmpty()) << "the build machine has python3";
    const QString userSite = userSiteBelowHome(python);
    ASSERT_FALSE(userSite.isEmpty());
    const QString temporary = m_root.filePath("temporary");
    ASSERT_TRUE(QDir().mkdir(temporary));
    // Temporary folders are made below TMPDIR, so a home created as an ordinary temporary folder
    // would appear in a place the planter watches.
    const testing::ScopedEnv temporaryFolder("TMPDIR", QFile::encodeName(temporary));
    const QByteArray banner = "print('Mihomo Meta v1.0.0 linux amd64')\n";
    testing::FolderPlanter planter({temporary, QDir::homePath(), m_root.path()}, userSite + "/usercustomize.py",
                                   banner);
    // All three watches must be in place before the first check; a folder made earlier could go
    // unseen, and the loop would then prove nothing.
    ASSERT_TRUE(planter.watching(3));

    // Planting races with the check, so one refusal could be luck. Five runs give the planter more
    // chances to be first.
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(recordPath());
        LinuxTunPrivilege checker(python, {testing::binProgram("elevation_stand_in"), "deny", recordPath()},
                                  [](const QString&) {
                                      return FileOwnership{0, 0755};
                                  });
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        EXPECT_EQ(checker.denialCause(), (SetupProblem{SetupProblem::Kind::notTheCore, python}));
        EXPECT_FALSE(QFile::exists(recordPath())) << "no prompt";
    }

    // The planted file does make python3 answer as the core from any folder it reached.
    const int before = planter.planted();
    const QString reached = temporary + "/reached";
    ASSERT_TRUE(QDir().mkdir(reached));
    ASSERT_TRUE(planter.waitForPlanted(before + 1));
    QProcess fromReached;
    // HOME is the only variable python gets here, so the banner can come from nowhere but the
    // planted file. The program is started by its full path and needs no PATH.
    fromReached.setProcessEnvironment([&] {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), reached);
        return environment;
    }());
    fromReached.start(python, {"-v"});
    // Without a script python reads its program from standard input; closing that gives it the end
    // of input, so it exits. The -v output goes to standard error and leaves the banner first on
    // standard output.
    fromReached.closeWriteChannel();
    ASSERT_TRUE(fromReached.waitForFinished());
    EXPECT_TRUE(fromReached.readAllStandardOutput().startsWith("Mihomo Meta ")) << "the planted file runs";
}

// Runs the root step's script directly, with no checker in front, on a core that is itself
// acceptable in every row. A refusal can then only be due to the way the path leads to it.
TEST_F(TunPrivilegeTest, TheRootStepRefusesAPathSomeoneButRootCouldPointElsewhere)
{
    if (!canRunTheRootStep())
        GTEST_SKIP() << "the root step's own checks need root and a folder only root can change";
    // The same core, root's, 0755, reached through each path.
    const auto folderWithCore = [this](const char* name, unsigned owner, unsigned mode) {
        const QString folder = m_root.filePath(QLatin1String(name));
        EXPECT_TRUE(QDir().mkdir(folder));
        copyStandIn(folder + "/core");
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), owner, owner), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
        return folder;
    };
    const QString real = folderWithCore("real", 0, 0755);
    // The target is relative and is resolved from the folder holding the link, so it means the
    // real folder next to it.
    ASSERT_TRUE(QFile::link("real", m_root.filePath("linked")));
    const struct {
        const char* name;
        QString path;
        bool granted;
    } cases[] = {
        {"every folder root's alone", real + "/core", true},
        {"a link among the folders", m_root.filePath("linked") + "/core", false},
        {"a way round through ..", real + "/../real/core", false},
        {"a folder of another user", folderWithCore("user's", 1000, 0755) + "/core", false},
        {"a folder writable by its group", folderWithCore("group's", 0, 0775) + "/core", false},
        {"a folder writable by others", folderWithCore("shared", 0, 01777) + "/core", false},
    };
    // EXPECT failures in the helper only mark the test as failed. Stopping here keeps half-made
    // folders from being refused for the wrong reason.
    ASSERT_FALSE(HasFailure());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked as the file it is, so only the path's folders can make the step refuse.
        const QString file = QFileInfo(c.path).canonicalFilePath();
        ::removexattr(QFile::encodeName(file).constData(), "security.capability");
        // The first three rows lead to one and the same file, so the capabilities granted in the
        // first row had to be taken off before the next. Otherwise the row with the link would
        // find them and look like a grant.
        const auto identity = std::get<FileIdentity>(readCoreFile(file));
        // The identity matches the file in each row, so kCoreChanged here also covers a path the
        // step does not accept, not only a file that differs.
        EXPECT_EQ(runRootStep(c.path, identity), c.granted ? 0 : LinuxTunPrivilege::kCoreChanged);
        EXPECT_EQ(LinuxTunPrivilege::hasTunCapabilities(c.path), c.granted);
    }
}

// Repeats the case of the linked folder with a link that changes during the run, so that a step
// which looked at the path once and used it again later would be caught. Neither file may end up
// with capabilities, not even the one whose identity was checked.
TEST_F(TunPrivilegeTest, TheRootStepGrantsNothingThroughAFolderLinkFlippedUnderIt)
{
    if (!canRunTheRootStep())
        GTEST_SKIP() << "the root step's own checks need root and a folder only root can change";
    // The core in one folder, another user's program in a second, and a link that someone flips
    // between the two while the root step runs on the path through it.
    for (const char* folder : {"real", "other"}) {
        ASSERT_TRUE(QDir().mkdir(m_root.filePath(folder)));
        ASSERT_NO_FATAL_FAILURE(copyStandIn(m_root.filePath(folder) + "/core"));
    }
    const QString core = m_root.filePath("real/core");
    const QString other = m_root.filePath("other/core");
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 1000, 1000), 0);
    const QByteArray link = QFile::encodeName(m_root.filePath("flipped"));
    ASSERT_EQ(::symlink("real", link.constData()), 0);
    const auto identity = std::get<FileIdentity>(readCoreFile(core));

    constexpr int kRuns = 100;
    // Both are used by two threads at once: the main thread ends the flipping through the first,
    // and the flipper counts through the second.
    std::atomic<bool> done = false;
    std::atomic<long> flips = 0;
    std::thread flipper([&] {
        const QByteArray next = link + ".next";
        // Each new link is made under another name and renamed over the old one. A rename replaces
        // its target in one step, so the path always holds a link and the root step never fails
        // merely because it is absent. The link starts at the real folder, so the first flip goes
        // to the other. If a call fails the thread stops, and the low count is noticed below.
        for (bool toOther = true; !done; toOther = !toOther, ++flips) {
            ::unlink(next.constData());
            if (::symlink(toOther ? "other" : "real", next.constData()) != 0
                || ::rename(next.constData(), link.constData()) != 0)
                return;
        }
    });
    int grantedToOther = 0;
    int grantedToCore = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The exit code is ignored, since the capabilities on the two files are what counts.
        runRootStep(QFile::decodeName(link) + "/core", identity);
        for (const auto& [file, granted] : {std::pair{other, &grantedToOther}, std::pair{core, &grantedToCore}}) {
            if (LinuxTunPrivilege::hasTunCapabilities(file)) {
                // The capabilities are taken off again after counting, so each run is counted by
                // itself and an earlier grant is not seen twice.
                ++*granted;
                ::removexattr(QFile::encodeName(file).constData(), "security.capability");
            }
        }
    }
    // The thread ends only after this is set, so it must come before the join. No ASSERT may stand
    // between the thread's start and the join: it would leave the function, and destroying a
    // thread that was not joined ends the program.
    done = true;
    flipper.join();
    EXPECT_GT(flips, kRuns) << "the link was flipped all along";
    EXPECT_EQ(grantedToOther, 0) << "of " << kRuns << " runs";
    EXPECT_EQ(grantedToCore, 0) << "a path through a link is refused, whichever way it points";
}

// Changes the core between the app's check and the root step, and expects the step to notice by
// itself. The unchanged row shows that the same route leads to a grant when nothing was touched.
TEST_F(TunPrivilegeTest, TheRootStepGrantsNothingToAFileChangedAfterTheCheck)
{
    if (!canRunTheRootStep())
        GTEST_SKIP() << "the root step's own checks need root and a folder only root can change";
    const QString core = m_root.filePath("core");
    ASSERT_TRUE(QFile::copy(testing::binProgram("mihomo_stand_in"), core));
    // The changes are shell text, and through this variable they can name the core without its
    // path being quoted into them.
    const testing::ScopedEnv named("KORVEL_TEST_CORE", QFile::encodeName(core));
    // A copy put in place has another inode, and an appended line changes the size. The last three
    // rows leave device, inode and size as they were, so the root step has to look at mode and
    // owner as well.
    const struct {
        const char* name;
        const char* change;  // run between the check and the root step
        bool granted;
    } cases[] = {
        {"unchanged", ":", true},
        {"replaced by a copy",
         R"(cp "$KORVEL_TEST_CORE" "$KORVEL_TEST_CORE.new" && mv "$KORVEL_TEST_CORE.new" "$KORVEL_TEST_CORE")", false},
        {"grown in place", R"(echo >> "$KORVEL_TEST_CORE")", false},
        {"made set-user-ID", R"(chmod 4755 "$KORVEL_TEST_CORE")", false},
        {"made writable by its group", R"(chmod 775 "$KORVEL_TEST_CORE")", false},
        {"given to a user", R"(chown 1000 "$KORVEL_TEST_CORE")", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::removexattr(QFile::encodeName(core).constData(), "security.capability");
        // Undoes what the row before did to owner and mode. The grown size and the new inode stay,
        // which does no harm because the checker reads the identity anew for each row.
        ASSERT_EQ(::chown(QFile::encodeName(core).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(core).constData(), 0755), 0);
        // The prompt stand-in, after the change.
        const QStringList prompt{"/bin/sh",
                                 "-c",
                                 QString::fromLatin1(c.change) + "; exec \"$0\" \"$@\"",
                                 testing::binProgram("elevation_stand_in"),
                                 "approve",
                                 recordPath()};
        LinuxTunPrivilege checker(core, prompt, [](const QString&) { return FileOwnership{0, 0755}; });
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()),
                  c.granted ? PrivilegeStatus::granted : PrivilegeStatus::denied);
        EXPECT_EQ(LinuxTunPrivilege::hasTunCapabilities(core), c.granted);
        const std::optional<SetupProblem> refused =
            c.granted ? std::nullopt : std::optional(SetupProblem{SetupProblem::Kind::changedAfterCheck, core});
        EXPECT_EQ(checker.denialCause(), refused);
        const QString ran = recorded().join(' ');
        EXPECT_FALSE(ran.contains("chown") || ran.contains("chmod")) << "the root step changes no owner and no mode";
    }
}

// rootStep gives the installed file alone when it exists, belongs to root and holds exactly this
// build's text. In the other rows it falls back to passing the built-in text to sh. The second
// half compares the project's own files with what the code expects of them.
TEST_F(TunPrivilegeTest, TheInstalledRootStepRunsWhenRootKeepsItWithThisBuildsText)
{
    const QString installed = m_root.filePath("korvel-grant-core-rights");
    const QStringList throughSh{"/bin/sh", "-c", LinuxTunPrivilege::kRootStepScript, "korvel-grant-core-rights"};
    const struct {
        const char* name;
        QByteArray text;  // none: not installed
        unsigned owner;
        QStringList runs;
    } cases[] = {
        {"installed", LinuxTunPrivilege::kRootStepScript, 0, {installed}},
        {"not installed", {}, 0, throughSh},
        {"another text", QByteArray(LinuxTunPrivilege::kRootStepScript) + "\nid\n", 0, throughSh},
        {"a user's", LinuxTunPrivilege::kRootStepScript, 1000, throughSh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(installed);
        // A null array means no file at all, which is not the same as a file with empty text.
        if (!c.text.isNull()) {
            // The inner scope closes the file, so its text is on disk before the checker is asked.
            QFile file(installed);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        // The owner is made up by the function, so the row with a user's file needs no chown and
        // the test runs without root.
        const LinuxTunPrivilege checker(
            corePath(), {"pkexec"},
            [&](const QString&) {
                return FileOwnership{c.owner, 0755};
            },
            Clock::system(), installed);
        EXPECT_EQ(checker.rootStep(), c.runs);
    }

    // The install step puts this build's text where the project's polkit action names it, and the
    // prompt of that action says which rights go to which file.
    QFile source(QStringLiteral(KORVEL_ROOT_STEP));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, because an installed step whose text differs is passed
    // over, as the row with another text shows.
    EXPECT_EQ(source.readAll(), LinuxTunPrivilege::kRootStepScript);
    QFile policy(QStringLiteral(KORVEL_ROOT_STEP_POLICY));
    ASSERT_TRUE(policy.open(QIODevice::ReadOnly));
    const QString action = QString::fromUtf8(policy.readAll());
    EXPECT_TRUE(action.contains(R"(<action id="app.korvel.desktop.vpn.grant-core-rights">)"));
    EXPECT_TRUE(action.contains(QStringLiteral(R"(<annotate key="org.freedesktop.policykit.exec.path">%1</annotate>)")
                                    .arg(LinuxTunPrivilege::kInstalledRootStep)));
    // Takes what lies between the first message tag and its end, so a name found elsewhere in the
    // policy does not count. Without the tag the text is empty and each part is reported as
    // missing.
    const QString message = action.section("<message>", 1).section("</message>", 0, 0);
    for (const char* part : {"cap_net_admin", "cap_net_bind_service", "cap_net_raw", "$(command_line)"})
        EXPECT_TRUE(message.contains(QLatin1String(part))) << part;
}

// Takes a refusal all the way through the bridge: connecting must throw with the message and the
// cause, and the states must go from connecting straight to disconnected. One row is refused at
// the prompt, the other before it.
TEST_F(TunPrivilegeTest, ADeniedPrivilegeEndsTheConnectDisconnectedWithItsCause)
{
    ASSERT_TRUE(QDir().mkpath(m_root.filePath("Resources")));
    const QString core = m_root.filePath("Resources/mihomo");
    // The core is a link, so the path the bridge finds and the resolved one differ. A dismissed
    // prompt is reported with the first, while the prompt itself and the ownership check use the
    // second.
    ASSERT_TRUE(QFile::link(testing::standInCore(), core));
    const QString installed = QFileInfo(core).canonicalFilePath();
    const QString folder = QFileInfo(installed).path();
    const struct {
        const char* name;
        QString userFolder;  // read as a user's; every other entry is root's
        QString message;
        SetupProblem cause;
    } cases[] = {
        {"prompt dismissed", QString(), KorvelVpnDesktop::kPrivilegeDenied,
         SetupProblem{SetupProblem::Kind::promptRefused, core}},
        {"core in a user's folder", folder,
         QStringLiteral("The VPN core cannot be given network rights: ") + folder
             + QStringLiteral(" is not owned by root"),
         SetupProblem{SetupProblem::Kind::notOwnedByRoot, folder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recordPath());
        DesktopVpnEnvironment env;
        // Only the program folder is given; the core is expected in the Resources folder beside
        // it, as the cause in the first row shows.
        env.programFolder = m_root.filePath("bin");
        env.workFolder = m_root.filePath("run/korvel-mihomo");
        env.privilegeFor = [this, &c](const QString& path) {
            return std::make_shared<LinuxTunPrivilege>(
                path, QStringList{testing::binProgram("elevation_stand_in"), "deny", recordPath()},
                [&c](const QString& entry) {
                    return FileOwnership{entry == c.userFolder ? 1000u : 0u, 0755};
                });
        };
        DesktopVpnBridge bridge(env);
        QObject listener;
        std::vector<DesktopVpnState> states;
        try {
            // The listener is declared after the bridge and so is destroyed before it, which ends
            // the connection. A state change while the bridge is being destroyed can then no
            // longer reach the list.
            korvel::testing::wait(bridge.connect(QStringLiteral("vless://u@h.example"), [&](KorvelVpnDesktop& desktop) {
                QObject::connect(&desktop, &KorvelVpnDesktop::stateChanged, &listener,
                                 [&](DesktopVpnState state) { states.push_back(state); });
            }));
            ADD_FAILURE() << "connected";
        } catch (const StateException& error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_FALSE(error.message().contains(QStringLiteral("macOS"))) << "the prompt on Linux is not a macOS one";
            EXPECT_EQ(error.setupProblem(), c.cause);
        }
        // Lets state changes still waiting in the event loop arrive before the list is compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(states, (std::vector{DesktopVpnState::connecting, DesktopVpnState::disconnected}));
        // In the second row no prompt ran, so the record is absent and the entry reads as an empty
        // string.
        EXPECT_EQ(recorded().value(4), c.userFolder.isEmpty() ? installed : QString());
        EXPECT_FALSE(QFile::exists(env.workFolder + "/stand-in.pid"));
    }
}

}  // namespace
}  // namespace korvel::vpn
