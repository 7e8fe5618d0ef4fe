#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// The program cannot run without App beside it, nor App without the application it loads once
// the splash is on screen: either way it says so and fails.
TEST(ProgramTest, WithoutItsLibrariesExitsWithAnErrorMessage)
{
    const struct {
        QStringList libraries;
        const char* message;
    } cases[] = {
        {{}, "korvel: cannot load the App library"},
        {{"libApp.so"}, "korvel: cannot load the application"},
    };
    // The test programs are built beside the program.
    const QDir binDir(QCoreApplication::applicationDirPath());
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("korvel"));
        ASSERT_TRUE(QFile::copy(binDir.filePath(QStringLiteral("korvel")), program));
        for (const QString& library : c.libraries)
            ASSERT_TRUE(QFile::copy(binDir.filePath(library), dir.filePath(library)));

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        process.setProcessEnvironment(environment);
        process.start(program, {});
        ASSERT_TRUE(process.waitForFinished(30000)) << c.message;

        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.message;
        EXPECT_NE(process.exitCode(), 0) << c.message;
        EXPECT_TRUE(process.readAllStandardError().contains(c.message)) << c.message;
    }
}

}  // namespace
}  // namespace korvel::runner
