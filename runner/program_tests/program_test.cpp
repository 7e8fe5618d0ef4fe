#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// The program without App beside it cannot run anything: it says so and fails.
TEST(ProgramTest, WithoutTheAppLibraryExitsWithAnErrorMessage)
{
    // The test programs are built beside the program.
    const QString binDir = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("korvel"));
    ASSERT_TRUE(QFile::copy(QDir(binDir).filePath(QStringLiteral("korvel")), program));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(30000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("korvel: cannot load the App library"));
}

}  // namespace
}  // namespace korvel::runner
