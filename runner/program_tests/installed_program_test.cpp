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

#include <set>
#include <string>

namespace korvel::runner {
namespace {

// What `cmake --install --strip` of this build puts in place, as the README installs it, staged
// once for the suite below a temporary folder (DESTDIR) at the prefix it was configured with.
class InstalledProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_stage = std::make_unique<QTemporaryDir>();
        s_installed = runCMake(s_stage->path(), installArguments, s_installLog);
    }
    static void TearDownTestSuite() { s_stage.reset(); }

    void SetUp() override { ASSERT_TRUE(s_installed) << s_installLog.toStdString(); }

    // Runs cmake with DESTDIR at `stage`, as the README's install and uninstall commands; true when it
    // succeeds. `log` gets what it printed.
    static bool runCMake(const QString& stage, const QStringList& arguments, QByteArray& log)
    {
        QProcess cmake;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), stage);
        cmake.setProcessEnvironment(environment);
        cmake.setProcessChannelMode(QProcess::MergedChannels);
        cmake.start(QStringLiteral(KORVEL_CMAKE_COMMAND), arguments);
        const bool succeeded =
            cmake.waitForFinished(60000) && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
        log = cmake.readAll();
        return succeeded;
    }
    static inline const QStringList installArguments = {QStringLiteral("--install"), QStringLiteral(KORVEL_BUILD_DIR),
                                                        QStringLiteral("--strip")};
    static inline const QStringList uninstallArguments = {QStringLiteral("-P"),
                                                          QStringLiteral(KORVEL_BUILD_DIR "/uninstall.cmake")};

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
    // On X11 the desktop matches the window by WM_CLASS, which the program sets to the same name.
    EXPECT_EQ(desktopEntry.value(QStringLiteral("StartupWMClass")).toString(), QLatin1String(kDesktopName));

    // A fixed-size theme folder holds icons of its size only.
    const QImage icon(prefixed("share/icons/hicolor/96x96/apps/%1.png").arg(QLatin1String(kDesktopName)));
    EXPECT_EQ(icon.size(), QSize(96, 96));
}

// Every entry below `root`, relative to it and named with its kind: folder, file or link.
std::set<std::string> entriesBelow(const QString& root)
{
    std::set<std::string> entries;
    QDirIterator iterator(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
    while (iterator.hasNext()) {
        const QFileInfo entry(iterator.next());
        const QString kind = entry.isSymLink() ? QStringLiteral("link")
            : entry.isDir()                    ? QStringLiteral("folder")
                                               : QStringLiteral("file");
        entries.insert((kind + QLatin1Char(' ') + QDir(root).relativeFilePath(entry.filePath())).toStdString());
    }
    return entries;
}

// Puts another program's file at `path` below `stage`, making its folders.
void putFile(const QString& stage, const QString& path)
{
    const QFileInfo file(stage + path);
    ASSERT_TRUE(QDir().mkpath(file.path())) << path.toStdString();
    QFile written(file.filePath());
    ASSERT_TRUE(written.open(QIODevice::WriteOnly)) << path.toStdString();
    written.write("another program's");
}

// The README's uninstall takes away what the install put down and the folders it made, and nothing
// else: not a folder that was there before, empty or not, nor what another program has put since in
// a folder the install made. Each case installs into a stage of its own.
TEST_F(InstalledProgramTest, UninstallLeavesTheStageAsItWasBeforeTheInstall)
{
    const QString prefix = QStringLiteral(KORVEL_INSTALL_PREFIX);
    const QString actions = QStringLiteral(KORVEL_POLKIT_ACTIONS_DIR);
    const struct {
        const char* name;
        QStringList foldersBefore;
        QStringList filesBefore;
        QStringList filesPutSince;  // by another program, between the install and the uninstall
        int installs;
        QStringList formerFiles = {};  // an earlier build's, under names this one no longer uses
    } cases[] = {
        {"an empty stage", {}, {}, {}, 1},
        {"another program's desktop entry and polkit action",
         {},
         {prefix + QStringLiteral("/share/applications/other.desktop"),
          actions + QStringLiteral("/org.other.action.policy")},
         {},
         1},
        {"empty folders, destinations among them",
         {prefix + QStringLiteral("/libexec"), prefix + QStringLiteral("/lib/korvel/bin"), actions},
         {},
         {},
         1},
        {"another program's files in folders the install made",
         {},
         {},
         {prefix + QStringLiteral("/share/icons/hicolor/96x96/apps/other.png"),
          prefix + QStringLiteral("/libexec/korvel/.other")},
         1},
        {"installed twice over", {}, {prefix + QStringLiteral("/share/applications/other.desktop")}, {}, 2},
        {"installed over a build that named its entry and icon after the package",
         {},
         {prefix + QStringLiteral("/share/applications/other.desktop")},
         {},
         1,
         {prefix + QStringLiteral("/share/applications/" KORVEL_PACKAGE_NAME ".desktop"),
          prefix + QStringLiteral("/share/icons/hicolor/96x96/apps/" KORVEL_PACKAGE_NAME ".png")}},
    };
    for (const auto& c : cases) {
        // Characters that a pattern would read as wildcards: the uninstall must take the path as it is.
        QTemporaryDir stage(QDir::tempPath() + QStringLiteral("/stage [*?]-XXXXXX"));
        ASSERT_TRUE(stage.isValid());
        for (const QString& folder : c.foldersBefore)
            ASSERT_TRUE(QDir().mkpath(stage.path() + folder)) << c.name;
        for (const QString& file : c.filesBefore + c.formerFiles)
            ASSERT_NO_FATAL_FAILURE(putFile(stage.path(), file)) << c.name;
        std::set<std::string> before = entriesBelow(stage.path());

        QByteArray log;
        for (int install = 0; install < c.installs; ++install)
            ASSERT_TRUE(runCMake(stage.path(), installArguments, log)) << c.name << ": " << log.toStdString();
        ASSERT_TRUE(QFileInfo(stage.path() + QStringLiteral(KORVEL_INSTALLED_PROGRAM)).isSymLink()) << c.name;
        // The menu lists the program once: the earlier entry and icon are gone, and stay gone.
        for (const QString& file : c.formerFiles) {
            EXPECT_FALSE(QFileInfo::exists(stage.path() + file)) << c.name << ": " << file.toStdString();
            before.erase("file " + file.mid(1).toStdString());
        }
        for (const QString& file : c.filesPutSince)
            ASSERT_NO_FATAL_FAILURE(putFile(stage.path(), file)) << c.name;

        ASSERT_TRUE(runCMake(stage.path(), uninstallArguments, log)) << c.name << ": " << log.toStdString();

        // Another program's files stay, with the folders the install made for them.
        std::set<std::string> expected = before;
        for (const QString& file : c.filesPutSince) {
            expected.insert("file " + file.mid(1).toStdString());
            for (QString folder = QFileInfo(file).path(); folder != QStringLiteral("/");
                 folder = QFileInfo(folder).path())
                expected.insert("folder " + folder.mid(1).toStdString());
        }
        EXPECT_EQ(entriesBelow(stage.path()), expected) << c.name << ": " << log.toStdString();
    }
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
