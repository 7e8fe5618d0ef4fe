#include "desktop/korvel_vpn_desktop.h"
#include "desktop_identity.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

// What `cmake --install --strip` of this build puts in place, as the README installs it, staged
// once for the suite below a temporary folder (DESTDIR) at the prefix it was configured with.
class InstalledProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_stage = std::make_unique<QTemporaryDir>();
        QProcess install;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), s_stage->path());
        install.setProcessEnvironment(environment);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(KORVEL_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(KORVEL_BUILD_DIR), QStringLiteral("--strip")});
        s_installed =
            install.waitForFinished(60000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        s_installLog = install.readAll();
    }
    static void TearDownTestSuite() { s_stage.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    // Where an installed path (absolute, under the prefix) was staged.
    static QString staged(const QString& path) { return s_stage->path() + path; }
    static QString prefixed(const char* path) { return staged(QStringLiteral(KORVEL_INSTALL_PREFIX "/") + path); }

    static inline std::unique_ptr<QTemporaryDir> s_stage;
    static inline bool s_installed = false;
    static inline QByteArray s_installLog;
};

TEST_F(InstalledProgramTest, LaysOutTheProgramWithItsLibrariesAndTheCoresFolderAsABuildTreeDoes)
{
    const QString folder = prefixed("lib/korvel/bin");
    for (const char* file : {"korvel", "libApp.so", "libAppContent.so"})
        EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QLatin1String(file))).isFile()) << file;
    EXPECT_TRUE(QFileInfo(QDir(folder).filePath(QStringLiteral("korvel"))).isExecutable());

    // The program resolves its folder through the link on the search path.
    const QFileInfo link(staged(QStringLiteral(KORVEL_INSTALLED_PROGRAM)));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.canonicalFilePath(), QFileInfo(QDir(folder).filePath(QStringLiteral("korvel"))).canonicalFilePath());

    // Where the installed program looks for the core is a folder the install made for it.
    const QFileInfo core(vpn::KorvelVpnDesktop::defaultBundledMihomoPath(folder));
    EXPECT_EQ(core.absoluteFilePath(), prefixed("lib/korvel/Resources/mihomo"));
    EXPECT_TRUE(core.dir().exists());
}

// Stripped, the install carries the program alone, without the build's debug information, which
// is many times its size.
TEST_F(InstalledProgramTest, TheWholeInstallTakesUnderFortyMegabytes)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' instrumented code says nothing of the install's size";
#endif
    qint64 bytes = 0;
    QDirIterator files(s_stage->path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    EXPECT_GT(bytes, 0);
    EXPECT_LT(bytes, 40'000'000);
}

TEST_F(InstalledProgramTest, DesktopEntryIsValidAndNamesTheProgramAndItsIconAsTheProgramNamesItself)
{
    const QString entry = prefixed("share/applications/%1.desktop").arg(QLatin1String(kDesktopName));
    ASSERT_TRUE(QFileInfo::exists(entry)) << entry.toStdString();

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.waitForFinished(10000)) << "desktop-file-validate (desktop-file-utils) runs";
    const QByteArray findings = validate.readAll();
    EXPECT_EQ(validate.exitCode(), 0) << findings.toStdString();
    EXPECT_EQ(findings, QByteArray()) << "no hints or warnings either";

    QSettings desktopEntry(entry, QSettings::IniFormat);
    desktopEntry.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(desktopEntry.value(QStringLiteral("Exec")).toString(), QStringLiteral(KORVEL_INSTALLED_PROGRAM));
    EXPECT_EQ(desktopEntry.value(QStringLiteral("Icon")).toString(), QLatin1String(kDesktopName));

    // A fixed-size theme folder holds icons of its size only.
    const QImage icon(prefixed("share/icons/hicolor/96x96/apps/%1.png").arg(QLatin1String(kDesktopName)));
    EXPECT_EQ(icon.size(), QSize(96, 96));
}

// The program as built and as installed (started through its link, as the desktop's menu does)
// draws its first frame and quits with status 0, the start-up probe's way out once its input
// closes, which it does not when it cannot load the application beside it. Each is started in a
// folder holding a broken copy of a library it needs, which its search for libraries must pass by.
TEST_F(InstalledProgramTest, BuiltAndInstalledStartFromTheirFolderAndQuitCleanly)
{
    const QDir built(QCoreApplication::applicationDirPath());
    const struct {
        const char* name;
        QString program;
        QString app;  // the App library it is to load
    } cases[] = {
        {"built", built.filePath(QStringLiteral("korvel")), built.filePath(QStringLiteral("libApp.so"))},
        {"installed", staged(QStringLiteral(KORVEL_INSTALLED_PROGRAM)), prefixed("lib/korvel/bin/libApp.so")},
    };
    for (const auto& c : cases) {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QFile planted(home.filePath(QStringLiteral("libQt6Core.so.6")));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.close();

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("KORVEL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.start(c.program, {});
        ASSERT_TRUE(program.waitForStarted(10000)) << c.name;

        QByteArray output;
        const QDeadlineTimer deadline(30000);
        while (!output.contains("first-frame-ms") && program.state() == QProcess::Running && !deadline.hasExpired()) {
            program.waitForReadyRead(int(deadline.remainingTime()));
            output += program.readAllStandardOutput();
        }
        ASSERT_TRUE(output.contains("first-frame-ms"))
            << c.name << ": " << program.readAllStandardError().toStdString();

        // The first frame is App's, loaded from the program's own folder.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(maps.readAll().contains(QFile::encodeName(c.app))) << c.name;

        program.closeWriteChannel();
        ASSERT_TRUE(program.waitForFinished(30000)) << c.name;
        const QByteArray errors = program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name << ": " << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << c.name << ": " << errors.toStdString();
        EXPECT_FALSE(errors.contains("korvel: ")) << c.name << ": " << errors.toStdString();
    }
}

}  // namespace
}  // namespace korvel::runner
