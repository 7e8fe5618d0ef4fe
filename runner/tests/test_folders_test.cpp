#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace korvel::runner {
namespace {

QString testModeFolder()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QStandardPaths::setTestModeEnabled(false);
    return folder;
}

// Leaves a file in this program's test-mode folder and says where: the case below runs it in a
// second program beside this one.
TEST(TestFoldersTest, WritesAMarkerInItsOwnFolder)
{
    const QString folder = testModeFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QStringLiteral("written-by-%1").arg(QCoreApplication::applicationPid());
    QFile marker(QDir(folder).filePath(name));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    std::printf("marker: %s\ntest-mode folder: %s\n", qPrintable(name), qPrintable(folder));
}

// Test programs run at the same time (CTest runs suites in parallel) each keep their standard
// paths, QStandardPaths' test mode among them, in a home of their own, apart from the user's and
// wherever the build lies. The second program is handed a home and a temporary folder as the user's
// would be: its home is in neither, and it leaves the user's untouched.
TEST(TestFoldersTest, TwoTestProgramsShareNoStandardPaths)
{
    const QString mine = testModeFolder();
    const QString realHome = QFile::decodeName(getpwuid(getuid())->pw_dir);
    EXPECT_NE(QDir::homePath(), realHome);
    EXPECT_TRUE(mine.startsWith(QDir::homePath() + QLatin1Char('/'))) << mine.toStdString();

    const QTemporaryDir usersHome;
    const QTemporaryDir usersTemporary;
    ASSERT_TRUE(usersHome.isValid() && usersTemporary.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), usersHome.path());
    environment.insert(QStringLiteral("TMPDIR"), usersTemporary.path());
    QProcess other;
    other.setProcessEnvironment(environment);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TestFoldersTest.WritesAMarkerInItsOwnFolder")});
    ASSERT_TRUE(other.waitForFinished(60000));
    ASSERT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    const QString output = QString::fromLocal8Bit(other.readAllStandardOutput());
    const qsizetype at = output.indexOf(QLatin1String("test-mode folder: "));
    ASSERT_GE(at, 0) << output.toStdString();
    const QString theirs = output.mid(at + 18).section(QLatin1Char('\n'), 0, 0);
    const qsizetype named = output.indexOf(QLatin1String("marker: "));
    ASSERT_GE(named, 0) << output.toStdString();
    const QString marker = output.mid(named + 8).section(QLatin1Char('\n'), 0, 0);

    for (const QTemporaryDir* handed : {&usersHome, &usersTemporary})
        EXPECT_FALSE(theirs.startsWith(handed->path() + QLatin1Char('/'))) << theirs.toStdString();
    EXPECT_TRUE(QDir(usersHome.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(QFile::exists(QDir(mine).filePath(marker)));
    // Its home went with it.
    EXPECT_FALSE(QFile::exists(theirs)) << theirs.toStdString();
}

}  // namespace
}  // namespace korvel::runner
