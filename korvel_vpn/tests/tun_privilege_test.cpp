#include "desktop/desktop_vpn_bridge.h"
#include "desktop/korvel_vpn_desktop.h"
#include "desktop/tun_privilege.h"
#include "vpn_errors.h"

#include "desktop_test_support.h"
#include "test_support.h"

#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::vpn {
namespace {

// Quotes, a backslash, blanks and shell syntax: the path must reach setcap as one argument.
const QString kAwkwardName = QStringLiteral("we'ird \"co\\re\" $(touch x); `id`");

bool canSetFileCapabilities()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> CAP_SETFCAP) & 1;
    }
    return false;
}

class TunPrivilegeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile core(corePath());
        ASSERT_TRUE(core.open(QIODevice::WriteOnly));
        core.write("#!/bin/sh\n");
        core.close();
        ASSERT_TRUE(core.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QString corePath() const { return m_root.filePath(kAwkwardName); }
    QString canonicalCore() const { return QFileInfo(corePath()).canonicalFilePath(); }
    QString recordPath() const { return m_root.filePath("record"); }

    // The real owners and modes inside the test folder; the shared temporary folder above it (which
    // anyone may write to) reads as a root-only folder, as an installed core's folders are.
    static std::optional<FileOwnership> ownershipBelow(const QString& root, const QString& path)
    {
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return readOwnership(path);
        return FileOwnership{0, 0755};
    }

    LinuxTunPrivilege privilege(const char* answer,
                                const QString& program = testing::binProgram("elevation_stand_in")) const
    {
        const QString root = QFileInfo(m_root.path()).canonicalFilePath();
        return LinuxTunPrivilege(corePath(), {program, QLatin1String(answer), recordPath()},
                                 [root](const QString& path) { return ownershipBelow(root, path); });
    }

    QStringList recorded() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        return arguments;
    }

    QTemporaryDir m_root;
};

TEST_F(TunPrivilegeTest, PromptAnswersWithoutTheCapabilitiesAreDenials)
{
    const struct {
        const char* answer;
        QString program;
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
        QFile::remove(recordPath());
        LinuxTunPrivilege checker = privilege(c.answer, c.program);
        EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::needsElevation);
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        EXPECT_EQ(checker.denialCause(),
                  c.cause ? std::optional(SetupProblem{*c.cause, corePath()}) : std::optional<SetupProblem>());
        if (!c.prompted)
            continue;
        // One prompt runs a fixed script; the path is only ever an argument of it.
        const QStringList arguments = recorded();
        ASSERT_EQ(arguments.size(), 7);
        EXPECT_EQ(arguments.mid(0, 4),
                  (QStringList{"/bin/sh", "-c", LinuxTunPrivilege::kGrantScript, "korvel-grant-core"}));
        EXPECT_EQ(arguments[4], canonicalCore());
        EXPECT_EQ(QFileInfo(arguments[5]).fileName(), "setcap");
        EXPECT_EQ(arguments[6], "cap_net_admin,cap_net_bind_service,cap_net_raw+ep");
    }
}

TEST_F(TunPrivilegeTest, ACoreThatSomeoneButRootCouldChangeGetsNoCapabilities)
{
    const QString core = canonicalCore();
    const QString folder = QFileInfo(core).path();
    const struct {
        const char* name;
        QString path;  // the entry that reads wrong; every other one is root's, 0755
        std::optional<FileOwnership> reads;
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
        std::vector<QString> read;
        LinuxTunPrivilege checker(corePath(), {testing::binProgram("elevation_stand_in"), "deny", recordPath()},
                                  [&](const QString& path) -> std::optional<FileOwnership> {
                                      read.push_back(path);
                                      return path == c.path ? c.reads : FileOwnership{0, 0755};
                                  });
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        if (!c.cause) {
            EXPECT_TRUE(QFile::exists(recordPath())) << "a core only root can change is offered to the prompt";
            EXPECT_EQ(read.front(), core);
            EXPECT_EQ(read.back(), "/") << "every folder up to the root is read";
            continue;
        }
        EXPECT_EQ(checker.denialCause(), (SetupProblem{*c.cause, c.path}));
        EXPECT_FALSE(QFile::exists(recordPath())) << "no prompt for a core that could be swapped";
        EXPECT_TRUE(untrustedCoreText(*checker.denialCause())->contains(c.path));
    }
}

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
        ASSERT_EQ(::chown(native.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(native.constData(), c.mode), 0);
        const std::optional<FileOwnership> read = readOwnership(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->owner, c.owner);
        EXPECT_EQ(read->mode, c.mode);
    }
    EXPECT_EQ(readOwnership(m_root.filePath("absent")), std::nullopt);
}

TEST_F(TunPrivilegeTest, ApprovalGrantsTheCapabilitiesOnce)
{
    if (!canSetFileCapabilities())
        GTEST_SKIP() << "setting file capabilities needs CAP_SETFCAP";
    // Part of the capabilities, or not effective, is not enough.
    for (const char* partial : {"cap_net_admin+ep", "cap_net_admin,cap_net_bind_service,cap_net_raw+p"}) {
        ASSERT_EQ(QProcess::execute(QStringLiteral("setcap"), {QLatin1String(partial), corePath()}), 0) << partial;
        EXPECT_FALSE(LinuxTunPrivilege::hasTunCapabilities(corePath())) << partial;
    }

    LinuxTunPrivilege checker = privilege("approve");
    EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::needsElevation);
    EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::granted);
    EXPECT_TRUE(LinuxTunPrivilege::hasTunCapabilities(corePath()));
    EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::granted);
    // Root's alone and runnable by everyone, so no one can swap it after the grant.
    const auto ownership = readOwnership(corePath());
    ASSERT_TRUE(ownership);
    EXPECT_EQ(ownership->owner, 0u);
    EXPECT_EQ(ownership->mode, 0755u);

    // Already granted: no second prompt.
    QFile::remove(recordPath());
    EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::granted);
    EXPECT_FALSE(QFile::exists(recordPath()));
}

TEST_F(TunPrivilegeTest, ADeniedPrivilegeEndsTheConnectDisconnectedWithItsCause)
{
    ASSERT_TRUE(QDir().mkpath(m_root.filePath("Resources")));
    const QString core = m_root.filePath("Resources/mihomo");
    ASSERT_TRUE(QFile::link(testing::binProgram("mihomo_stand_in"), core));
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
        QCoreApplication::processEvents();
        EXPECT_EQ(states, (std::vector{DesktopVpnState::connecting, DesktopVpnState::disconnected}));
        EXPECT_EQ(recorded().value(4), c.userFolder.isEmpty() ? installed : QString());
        EXPECT_FALSE(QFile::exists(env.workFolder + "/stand-in.pid"));
    }
}

}  // namespace
}  // namespace korvel::vpn
