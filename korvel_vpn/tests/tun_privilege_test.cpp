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
    QString recordPath() const { return m_root.filePath("record"); }

    LinuxTunPrivilege privilege(const char* answer,
                                const QString& program = testing::binProgram("elevation_stand_in")) const
    {
        return LinuxTunPrivilege(corePath(), {program, QLatin1String(answer), recordPath()});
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
    } cases[] = {
        {"deny", testing::binProgram("elevation_stand_in"), true},
        {"approve-noop", testing::binProgram("elevation_stand_in"), true},
        {"approve", m_root.filePath("no-such-prompt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        QFile::remove(recordPath());
        LinuxTunPrivilege checker = privilege(c.answer, c.program);
        EXPECT_EQ(korvel::testing::wait(checker.check()), PrivilegeStatus::needsElevation);
        EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::denied);
        if (!c.prompted)
            continue;
        const QStringList arguments = recorded();
        ASSERT_EQ(arguments.size(), 3);
        EXPECT_EQ(QFileInfo(arguments[0]).fileName(), "setcap");
        EXPECT_EQ(arguments[1], "cap_net_admin,cap_net_bind_service,cap_net_raw+ep");
        EXPECT_EQ(arguments[2], corePath());
    }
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

    // Already granted: no second prompt.
    QFile::remove(recordPath());
    EXPECT_EQ(korvel::testing::wait(checker.requestElevation()), PrivilegeStatus::granted);
    EXPECT_FALSE(QFile::exists(recordPath()));
}

TEST_F(TunPrivilegeTest, DeniedPromptEndsTheConnectDisconnected)
{
    ASSERT_TRUE(QDir().mkpath(m_root.filePath("Resources")));
    ASSERT_TRUE(QFile::link(testing::binProgram("mihomo_stand_in"), m_root.filePath("Resources/mihomo")));
    DesktopVpnEnvironment env;
    env.programFolder = m_root.filePath("bin");
    env.workFolder = m_root.filePath("run/korvel-mihomo");
    env.privilegeFor = [this](const QString& path) {
        return std::make_shared<LinuxTunPrivilege>(
            path, QStringList{testing::binProgram("elevation_stand_in"), "deny", recordPath()});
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
        EXPECT_EQ(error.message(), KorvelVpnDesktop::kPrivilegeDenied);
        EXPECT_FALSE(error.message().contains(QStringLiteral("macOS"))) << "the prompt on Linux is not a macOS one";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(states, (std::vector{DesktopVpnState::connecting, DesktopVpnState::disconnected}));
    EXPECT_EQ(recorded().value(2), m_root.filePath("Resources/mihomo"));
    EXPECT_FALSE(QFile::exists(env.workFolder + "/stand-in.pid"));
}

}  // namespace
}  // namespace korvel::vpn
