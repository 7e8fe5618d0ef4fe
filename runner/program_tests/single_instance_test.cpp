/*
 * Runs the real program as child processes to check that a second start hands over to the first,
 * and that a leftover socket does not block a new start. The processes of a test share the
 * fixture's temporary folder as runtime directory, so they meet at one socket there, apart from a
 * copy the user has running. Both tests wait until that socket accepts a connection, since a
 * started process may not be listening yet.
 */
#include "kit/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace korvel::runner {
namespace {

// The real program, started as the user would, with a private runtime and configuration folder.
class SingleInstanceTest : public ::testing::Test {
protected:
    std::unique_ptr<QProcess> startProgram()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        // Turns on the info messages, one of which the first test looks for in the error output.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("korvel.runner.info=true"));
        process->setProcessEnvironment(environment);
        process->start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvel")), {});
        // EXPECT, because the ASSERT macros work only in functions returning void.
        EXPECT_TRUE(process->waitForStarted(10000));
        return process;
    }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("korvel-%1.instance").arg(::getuid())); }

    // Connects instead of looking for the file, which outlives a killed program but then refuses
    // connections.
    bool listening() const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        return socket.waitForConnected(1000);
    }

    static void stop(QProcess& process)
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverToTheRunningOneAndExits)
{
    auto first = startProgram();
    ASSERT_TRUE(testing::waitUntil([&] { return listening(); })) << "the first start listens for later ones";
    EXPECT_EQ(QFileInfo(socketPath()).permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions())
        << "only the user may hand over";

    auto second = startProgram();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    QByteArray log;
    EXPECT_TRUE(testing::waitUntil([&] {
        // Each read drains the output, so the pieces are gathered in case the message arrives
        // split.
        log += first->readAllStandardError();
        return log.contains("a second start handed over; raising the window");
    })) << log.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running) << "the running one stays";
    stop(*first);
}

TEST_F(SingleInstanceTest, ASocketLeftByAKilledProgramDoesNotStopTheNextStart)
{
    auto killed = startProgram();
    ASSERT_TRUE(testing::waitUntil([&] { return listening(); }));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(socketPath())) << "a killed program cannot remove its socket";

    auto next = startProgram();
    // The leftover file alone cannot satisfy this, so a connection proves that the new process
    // listens.
    ASSERT_TRUE(testing::waitUntil([&] { return listening(); }));
    EXPECT_EQ(next->state(), QProcess::Running) << "the next start runs instead of handing over to nobody";
    stop(*next);
}

}  // namespace
}  // namespace korvel::runner
