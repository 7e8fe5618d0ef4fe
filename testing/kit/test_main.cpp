#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Gives the process a home of its own, made fresh and removed when it ends, with every per-user
// folder under it: the standard paths (and QStandardPaths' test mode, which keeps its folders under
// the home, in ~/.qttest) are then this program's alone, never shared with another test program
// running at the same time, nor with the user's own. It sits beside the program, in the build
// tree, not in the shared temporary folder, which tests tell apart from the user's folders.
class PrivateHome final {
public:
    explicit PrivateHome(const char* program) : m_dir(folderFor(program))
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "cannot make a private home folder: %s\n", qPrintable(m_dir.errorString()));
            std::exit(1);
        }
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        const struct {
            const char* variable;
            const char* folder;
        } folders[] = {
            {"XDG_CONFIG_HOME", ".config"},
            {"XDG_DATA_HOME", ".local/share"},
            {"XDG_STATE_HOME", ".local/state"},
            {"XDG_CACHE_HOME", ".cache"},
        };
        for (const auto& f : folders)
            qputenv(f.variable, QFile::encodeName(m_dir.filePath(QLatin1String(f.folder))));
    }
    Q_DISABLE_COPY_MOVE(PrivateHome)

private:
    static QString folderFor(const char* program)
    {
        const QString homes =
            QFileInfo(QFile::decodeName(program)).absoluteDir().filePath(QStringLiteral("test-homes"));
        QDir().mkpath(homes);
        return homes + QStringLiteral("/home-XXXXXX");
    }

    QTemporaryDir m_dir;
};

}  // namespace

// Every test program runs with a (headless) application object, so Qt objects, timers and
// coroutines behave as they do in the app.
int main(int argc, char** argv)
{
    const PrivateHome home(argv[0]);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
