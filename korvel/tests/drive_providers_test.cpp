/*
 * Drives the signed-in drive upload, download and file-list providers from request to saved file,
 * and checks the pure functions that build share links and clean, shorten and number download
 * names. A transfer takes two steps: the API host issues a ticket holding a URL, then the bytes go
 * to the separate host that URL names. The fixture scripts both hosts and keeps their request logs
 * apart, so a test can tell which host saw the bearer token. Downloads land in a folder inside a
 * temporary directory, where the tests inspect modes, links and leftovers. A test scripts its
 * replies before it starts the transfer that needs them.
 */
#include "features/drive/application/drive_providers.h"
#include "features/drive/data/drive_share_link.h"

#include "signed_in_app.h"

#include "bulk/bulk_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

namespace korvel {
namespace {

using testing::LoopbackServer;
using testing::ScriptedReply;

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask drops the
// file type bits and leaves values such as 0600. The check is EXPECT because ASSERT returns void
// and can't be used in a function with a result; on failure the zeroed struct gives 0.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

// A file that can't be opened records a failure and yields an empty array, so the caller's
// comparison still runs.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The resident set size of this process, or its peak since resetPeak(), in KiB.
qint64 statusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the field match whole, so that a field whose name merely starts the same way
    // isn't taken. stoll then skips the padding after it and stops at the unit.
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux set the peak (VmHWM) back to the current resident size. The
// temporary stream is flushed and closed at the end of the statement, so the reset is done before
// the function returns.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The API host plays the drive service; tickets name `storage`, a host of its own.
class DriveProvidersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Only the path is set; the folder isn't created. Downloads have to make it themselves,
        // and tests that need it beforehand call mkpath.
        folderPath = work.filePath(QStringLiteral("downloads"));
    }

    // Scripts only the tickets, so each test still sets up the transfer host's own reply. The
    // download route is fixed to file id 5, which is why the tests download that id. The URLs are
    // pasted into the JSON unescaped and so must hold no quote or backslash.
    void answerTickets(const QUrl& uploadUrl, const QUrl& downloadUrl)
    {
        const std::string upload =
            R"({"ok":true,"data":{"upload_url":")" + uploadUrl.toString().toStdString() + R"("}})";
        const std::string download =
            R"({"ok":true,"data":{"download_url":")" + downloadUrl.toString().toStdString() + R"("}})";
        app.backend.server.on("POST", "/api/me/drive/files/upload-url", ScriptedReply::json(200, upload));
        app.backend.server.on("GET", "/api/me/drive/files/5/download-url", ScriptedReply::json(200, download));
    }
    // Writes beside the download folder, not in it, so these files never count among the downloads
    // a test lists. The file is closed on return, so its bytes are on disk before the caller uses
    // the path.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = work.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    [[nodiscard]] std::shared_ptr<DriveActions> actions() { return container.read(driveActionsProvider); }
    [[nodiscard]] std::shared_ptr<DriveDownloader> downloader() { return container.read(driveDownloaderProvider); }

    // Declaration order matters from here on: client is built from app, and container from both,
    // so each must come after what it uses. Destruction runs the other way, which drops the
    // container first and removes the directory last.
    QTemporaryDir work;
    QString folderPath;
    LoopbackServer storage;
    testing::SignedInApp app;
    std::shared_ptr<DriveClient> client =
        std::make_shared<DriveClient>(app.baseUrl(), app.http, app.backend.clock, QStringList{QStringLiteral("http")});
    // The folder factory captures this and reads folderPath when it runs, because the container is
    // built before SetUp assigns the path. Copying the string here would capture an empty one.
    ProviderContainer container{app.overrides({
        driveClientProvider.overrideWithValue(client),
        driveDownloadFolderProvider.overrideWith(
            [this](Ref) { return std::make_shared<DriveDownloadFolder>(folderPath); }),
    })};
};

// No signIn() here: reading a list gives an empty result, while an action throws. The two empty
// logs at the end show that the check comes before either host is contacted.
TEST_F(DriveProvidersTest, SignedOutListsAreEmptyAndActionsFailWithoutRequests)
{
    EXPECT_TRUE(testing::wait(container.future(driveVolumesProvider)).empty());
    EXPECT_TRUE(testing::wait(container.future(driveFilesProvider(3))).empty());
    EXPECT_THROW(testing::wait(actions()->deleteFile(5)), SignedOutException);
    EXPECT_THROW(testing::wait(actions()->upload(writeFile("a.txt", "a"), "a.txt", 3)), SignedOutException);
    EXPECT_THROW(static_cast<void>(testing::wait(downloader()->download(5, "a.txt"))), SignedOutException);
    EXPECT_TRUE(app.serviceRequests().empty());
    EXPECT_TRUE(storage.received().empty());
}

TEST_F(DriveProvidersTest, UploadSendsOneFilePartToTheTicketHostWithoutToken)
{
    app.signIn();
    answerTickets(storage.url("/put?sig=1"), storage.url("/get"));
    storage.on("POST", "/put", ScriptedReply::json(201, "{}"));
    // The local name and the given name differ on purpose, so the filename check below proves that
    // the part is named by the argument and not by the path on disk.
    testing::wait(actions()->upload(writeFile("local.bin", "hello bytes"), "report.pdf", 7));

    const auto api = app.serviceRequests();
    // signIn() adds nothing to serviceRequests(), so the single entry is the ticket request.
    // ASSERT stops the test before api[0] could index an empty list.
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0].header("Authorization"), "Bearer a1");
    // Both sides are parsed, so key order and spacing in the body don't matter.
    EXPECT_EQ(Json::parse(api[0].body), Json::parse(R"({"volume_id":7,"path":"/"})"));
    const auto sent = storage.received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].query, "sig=1");
    // nullopt means the header is absent, not merely empty. The ticket host is another host and
    // must not receive the API's bearer token.
    EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(sent[0].header("Accept"), "application/json");
    ASSERT_EQ(sent[0].parts.size(), 1u);
    EXPECT_EQ(sent[0].parts[0].name, "file");
    EXPECT_EQ(sent[0].parts[0].filename, "report.pdf");
    EXPECT_EQ(sent[0].parts[0].contentType, "application/octet-stream");
    EXPECT_EQ(sent[0].parts[0].content, "hello bytes");
}

// The file has to be opened before the ticket is requested. With the order reversed, the API log
// would hold one request.
TEST_F(DriveProvidersTest, AnUnreadableFileAsksForNoTicket)
{
    app.signIn();
    EXPECT_THROW(testing::wait(actions()->upload(work.filePath("missing"), "missing", 7)), DriveFileUnreadable);
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(DriveProvidersTest, DownloadFetchesTheTicketHostIntoAPrivateFile)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/blob/5?sig=2"));
    storage.on("GET", "/blob/5", ScriptedReply{200, {}, "file body"});

    const DownloadedFile saved = testing::wait(downloader()->download(5, "docs/notes.txt"));
    EXPECT_EQ(saved.path, folderPath + "/notes.txt");
    // "file body" is 9 bytes, and the directory part "docs/" of the requested name is gone from
    // the saved path.
    EXPECT_EQ(saved.bytes, 9);
    EXPECT_EQ(contentsOf(saved.path), "file body");
    EXPECT_EQ(modeOf(folderPath), 0700u);
    EXPECT_EQ(modeOf(saved.path), 0600u);
    // The Hidden filter makes dot-named files count too, so a partial file under such a name would
    // raise the count above 1.
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no partial file is left";

    const auto fetched = storage.received();
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].query, "sig=2");
    EXPECT_EQ(fetched[0].header("Authorization"), std::nullopt);
    ASSERT_EQ(app.serviceRequests().size(), 1u) << "only the ticket goes to the API host";
}

// Two names are already taken, one by a link to a file outside the folder and one by a regular
// file. Both downloads must move on to " (2)". Writing through the link would change outside.txt,
// and opening old.txt for writing would lose its contents.
TEST_F(DriveProvidersTest, SavingKeepsEarlierFilesAndNeverFollowsLinks)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/blob"));
    storage.on("GET", "/blob", ScriptedReply{200, {}, "new"});
    ASSERT_TRUE(QDir().mkpath(folderPath));
    const QString outside = writeFile("outside.txt", "untouched");
    ASSERT_TRUE(QFile::link(outside, folderPath + "/linked.txt"));
    {
        // The inner scope closes the file, so "old" is flushed to disk before the downloads run.
        QFile old(folderPath + "/old.txt");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ::chmod(QFile::encodeName(folderPath).constData(), 0755);

    for (const char* name : {"linked", "old"}) {
        const DownloadedFile saved = testing::wait(downloader()->download(5, QString::fromUtf8(name) + ".txt"));
        EXPECT_EQ(saved.path, folderPath + "/" + name + " (2).txt");
        EXPECT_EQ(contentsOf(saved.path), "new") << name;
        EXPECT_FALSE(QFileInfo(saved.path).isSymLink()) << name;
        EXPECT_EQ(modeOf(saved.path), 0600u) << name;
    }
    EXPECT_EQ(contentsOf(outside), "untouched");
    EXPECT_TRUE(QFileInfo(folderPath + "/linked.txt").isSymLink()) << "the planted link is left as it was";
    EXPECT_EQ(contentsOf(folderPath + "/old.txt"), "old");
    EXPECT_EQ(modeOf(folderPath), 0700u) << "a loose folder is made private again";
}

TEST_F(DriveProvidersTest, DownloadsOfOneNameAreNumberedNeverReplaced)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/blob"));
    // Scripting the same route again replaces its reply, so the two downloads in turn receive
    // different bodies and can be told apart afterwards.
    for (const char* body : {"first", "second"}) {
        storage.on("GET", "/blob", ScriptedReply{200, {}, body});
        static_cast<void>(testing::wait(downloader()->download(5, "notes.txt")));
    }
    // The app's own downloads at once: each takes a name of its own.
    storage.on("GET", "/blob", ScriptedReply{200, {}, "together"});
    // Both tasks are created before either is awaited, and QCoro tasks start running when they are
    // created, so the downloads overlap. The downloader is a parameter and not a capture, so it is
    // copied into the coroutine's frame and doesn't depend on the lambda object.
    testing::wait([](std::shared_ptr<DriveDownloader> downloader) -> QCoro::Task<> {
        auto one = downloader->download(5, "notes.txt");
        auto other = downloader->download(5, "notes.txt");
        static_cast<void>(co_await std::move(one));
        static_cast<void>(co_await std::move(other));
    }(downloader()));

    // The two overlapping downloads share one body, because which of them gets (3) and which (4)
    // isn't fixed.
    const struct {
        const char* name;
        QByteArray contents;
    } expected[] = {
        {"notes.txt", "first"},
        {"notes (2).txt", "second"},
        {"notes (3).txt", "together"},
        {"notes (4).txt", "together"},
    };
    for (const auto& file : expected)
        EXPECT_EQ(contentsOf(folderPath + "/" + file.name), file.contents) << file.name;
    EXPECT_EQ(QDir(folderPath).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no partial file is left";
}

TEST_F(DriveProvidersTest, UnsafeNamesAndFoldersAreRefused)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/blob"));
    storage.on("GET", "/blob", ScriptedReply{200, {}, "x"});
    // These names leave no usable last component: "a/.." ends in ".." and "dir/" in nothing. They
    // are refused before the ticket request, as the empty log below shows.
    for (const char* name : {"", ".", "..", "a/..", "dir/"})
        EXPECT_THROW(static_cast<void>(testing::wait(downloader()->download(5, name))), DriveSaveError) << name;
    EXPECT_TRUE(app.serviceRequests().empty()) << "an unusable name asks for no ticket";

    ASSERT_TRUE(QDir().mkpath(work.filePath("elsewhere")));
    // Here the download folder itself is a link to a real directory. link() fails if the path
    // exists, so this line also needs the refused names above to have created no folder.
    ASSERT_TRUE(QFile::link(work.filePath("elsewhere"), folderPath));
    EXPECT_THROW(static_cast<void>(testing::wait(downloader()->download(5, "a.txt"))), DriveSaveError);
    EXPECT_TRUE(QDir(work.filePath("elsewhere")).isEmpty());
}

// The given name is 300 + 7 = 307 bytes. Only the last extension, ".gz", is sure to survive;
// ".tar" belongs to the part that is cut.
TEST_F(DriveProvidersTest, ANameAtTheFileSystemsLimitDownloadsShortenedWithItsExtension)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/blob"));
    storage.on("GET", "/blob", ScriptedReply{200, {}, "long"});
    const QString longName = QString(300, QLatin1Char('n')) + QStringLiteral(".tar.gz");
    const DownloadedFile saved = testing::wait(downloader()->download(5, longName));
    const QString savedName = QFileInfo(saved.path).fileName();
    EXPECT_EQ(savedName.toUtf8().size(), kFileNameMaxBytes);
    EXPECT_TRUE(savedName.endsWith(QStringLiteral(".gz"))) << savedName.toStdString();
    EXPECT_EQ(contentsOf(saved.path), "long");
}

TEST_F(DriveProvidersTest, TheDefaultFolderIsInTheUsersCacheNotTheSharedTemporaryFolder)
{
    // This container leaves out the fixture's folder override, so the provider's own default is
    // what gets read.
    ProviderContainer plain{app.overrides()};
    const QString path = plain.read(driveDownloadFolderProvider)->path();
    // The trailing slash demands a path below the cache folder. Without it, the cache folder
    // itself or a sibling whose name starts the same way would pass.
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')))
        << path.toStdString();
    // Not a folder of a fixed name in the shared temporary folder (the test's own cache may lie
    // below it, where the build does).
    EXPECT_NE(QFileInfo(path).absolutePath(), QDir::tempPath()) << path.toStdString();
}

TEST_F(DriveProvidersTest, AFailedDownloadLeavesNoFile)
{
    app.signIn();
    answerTickets(storage.url("/put"), storage.url("/gone"));
    storage.on("GET", "/gone", ScriptedReply{404, {}, "not here"});
    try {
        static_cast<void>(testing::wait(downloader()->download(5, "a.txt")));
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "downloaded";
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().title, QStringLiteral("download HTTP 404"));
        EXPECT_EQ(e.problem().code, QStringLiteral("drive.download_failed"));
    }
    // A folder that was never created also lists as empty, so this holds whether or not the
    // download got as far as making it.
    EXPECT_TRUE(QDir(folderPath).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DriveProvidersTest, AFailedFileListCanBeRetried)
{
    app.signIn();
    app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(503, R"({"ok":false})"));
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(driveFilesProvider(3)))), KorvelApiException);
    // The second element, 7, isn't an object. It is dropped without failing the list, which is why
    // one file is expected from two entries.
    app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, R"({"ok":true,"data":[{"id":4},7]})"));
    // The provider is invalidated so that the next read makes a new request; the 200 scripted
    // above is then what it gets.
    container.invalidate(driveFilesProvider(3));
    const auto files = testing::wait(container.future(driveFilesProvider(3)));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].id, 4);
    EXPECT_EQ(app.serviceRequests().back().query, "volume_id=3");
}

TEST_F(DriveProvidersTest, ATransferReportsProgressAndStopsOnCancel)
{
    testing::BulkServer bulk(64ll << 20);
    app.signIn();
    answerTickets(bulk.url("/upload"), bulk.url("/download"));
    qint64 lastDone = 0;
    // Declared before it is assigned so that the callback can capture it by reference. A copy
    // taken inside the initialiser would hold a null pointer, and a later copy would make the
    // control own itself. The variable must therefore outlive the transfer, which wait() ensures.
    std::shared_ptr<TransferControl> control;
    control = std::make_shared<TransferControl>([&](qint64 done, qint64) {
        lastDone = done;
        // Cancels from inside the progress callback once some bytes have arrived, so the transfer
        // is stopped midway and not before it begins.
        if (done > 0)
            control->cancel();
    });
    EXPECT_THROW(static_cast<void>(testing::wait(downloader()->download(5, "big.bin", control))), TransferCancelled);
    EXPECT_GT(lastDone, 0);
    EXPECT_TRUE(QDir(folderPath).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A control cancelled before the call must stop the upload before the bulk host receives
    // anything, hence no last upload.
    auto early = std::make_shared<TransferControl>();
    early->cancel();
    EXPECT_THROW(testing::wait(actions()->upload(writeFile("a", "a"), "a", 1, early)), TransferCancelled);
    EXPECT_EQ(bulk.lastUpload(), std::nullopt);
}

// 200 MB each way through the drive's own path, with the resident set staying flat.
TEST_F(DriveProvidersTest, LargeFilesStreamWithFlatMemory)
{
    constexpr qint64 kSize = 200ll << 20;
    testing::BulkServer bulk(kSize);
    app.signIn();
    answerTickets(bulk.url("/upload?sig=3"), bulk.url("/download"));
    const QString source = work.filePath("big.bin");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written in 200 blocks of 1 MiB, so the test never holds the whole file and doesn't
        // inflate the resident set it is about to measure.
        for (qint64 offset = 0; offset < kSize; offset += 1 << 20)
            file.write(testing::bulkPattern(quint64(offset), 1 << 20));
    }

    // Must come after the source file is written and before the baseline is read. Otherwise the
    // peak could date from earlier work and be counted as growth of the transfers.
    resetPeak();
    const qint64 before = statusKiB("VmRSS");
    qint64 lastProgress = 0;
    auto progress = std::make_shared<TransferControl>([&](qint64 done, qint64) { lastProgress = done; });
    testing::wait(actions()->upload(source, "big.bin", 1, progress), 60000);
    const DownloadedFile saved = testing::wait(downloader()->download(5, "big.bin"), 60000);
    // Taken before the saved file is read back, so the checks below don't count towards the peak.
    const qint64 growth = statusKiB("VmHWM") - before;

    const auto upload = bulk.lastUpload();
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->bytes, quint64(kSize));
    EXPECT_TRUE(upload->matchesPattern);
    EXPECT_FALSE(upload->hadAuthorization);
    // The bound is a minimum, so a reported count above the file's own size is accepted.
    EXPECT_GE(lastProgress, kSize);
    EXPECT_EQ(saved.bytes, kSize);
    QFile received(saved.path);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.size(), kSize);
    // Compares block by block and, being ASSERT, stops at the first mismatch and prints its
    // offset, where EXPECT could report up to 200 large blocks.
    for (qint64 offset = 0; offset < kSize; offset += 1 << 20)
        ASSERT_EQ(received.read(1 << 20), testing::bulkPattern(quint64(offset), 1 << 20)) << offset;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed blocks in a quarantine of its own, so the resident set says
    // nothing about what the transfer holds.
    static_cast<void>(growth);
#else
    // Holding either file whole would add 200 MiB; the bound leaves room for socket buffers and
    // a loaded machine.
    EXPECT_LT(growth, 96 * 1024) << "peak resident growth in KiB";
#endif
}

TEST(DriveShareLinkTest, KeepsOnlyTheSchemeHostAndOtherPorts)
{
    struct Case {
        const char* base;
        const char* token;
        const char* link;
    };
    // The base's path, query and fragment are all dropped. A port goes only when it is the
    // scheme's default, so 443 under https and 80 under http vanish while 8443 and 8080 stay. The
    // token must remain one path segment, so its "/", "?" and "#" become %2F, %3F and %23.
    const Case cases[] = {
        {"https://api.korvel.io/api", "abc", "https://api.korvel.io/s/abc"},
        {"https://api.korvel.io:443/api/", "abc", "https://api.korvel.io/s/abc"},
        {"https://api.korvel.io:8443/api", "abc", "https://api.korvel.io:8443/s/abc"},
        {"http://127.0.0.1:80/api", "abc", "http://127.0.0.1/s/abc"},
        {"http://127.0.0.1:8080/api?x=1#f", "abc", "http://127.0.0.1:8080/s/abc"},
        {"https://api.korvel.io/api", "a b/c?d#e", "https://api.korvel.io/s/a%20b%2Fc%3Fd%23e"},
    };
    // FullyEncoded keeps the percent escapes in the string; the default form could show some of
    // them decoded and hide a difference.
    for (const Case& c : cases)
        EXPECT_EQ(driveShareLink(QUrl(c.base), c.token).toString(QUrl::FullyEncoded), c.link)
            << c.base << " " << c.token;
}

TEST(DriveDownloadNameTest, KeepsTheLastComponentAndRefusesTheRest)
{
    struct Case {
        const char* name;
        std::optional<QString> clean;
    };
    const Case cases[] = {
        {"report.pdf", QStringLiteral("report.pdf")},
        {"docs/2024/report.pdf", QStringLiteral("report.pdf")},
        {"../../etc/passwd", QStringLiteral("passwd")},
        {"C:\\Users\\me\\notes.txt", QStringLiteral("notes.txt")},
        {".hidden", QStringLiteral(".hidden")},
        {"..name", QStringLiteral("..name")},
        {" spaced name ", QStringLiteral(" spaced name ")},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"dir/", std::nullopt},
        {"a/..", std::nullopt},
        {"a\\.", std::nullopt},
        {"/", std::nullopt},
        {"line\nbreak.txt", QStringLiteral("linebreak.txt")},
        {"tab\tand\rreturn.txt", QStringLiteral("tabandreturn.txt")},
        {"invoice\u202Efdp.exe", QStringLiteral("invoicefdp.exe")},
        {"\u2067isolated\u2069\u200F.txt", QStringLiteral("isolated.txt")},
        {"para\u2029graph.txt", QStringLiteral("paragraph.txt")},
        {"\n\u202E", std::nullopt},
        {".\u202E.", std::nullopt},
        {"family \U0001F468\u200D\U0001F469\u200D\U0001F467.png",
         QStringLiteral("family \U0001F468\u200D\U0001F469\u200D\U0001F467.png")},
        {"zero\u200Bwidth\u2060joined.txt", QStringLiteral("zerowidthjoined.txt")},
        {"\uFEFFreport.pdf", QStringLiteral("report.pdf")},
        {"re\u200Dport\u200C.pdf", QStringLiteral("report.pdf")},
        {"a\uFEFF\u200D\uFEFFb.txt", QStringLiteral("ab.txt")},
        {"soft\u00ADhyphen.txt", QStringLiteral("softhyphen.txt")},
        {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645.txt",
         QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645.txt")},
        {"\u200B\uFEFF", std::nullopt},
        {"dir/\u200B", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanDownloadName(QString::fromUtf8(c.name)), c.clean) << c.name;
    // A NUL makes the whole name invalid and isn't stripped as other control characters are. It is
    // tested apart from the table because it would end a const char* early.
    EXPECT_EQ(cleanDownloadName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), std::nullopt);
}

TEST(DriveDownloadNameTest, LongNamesAreCutToTheByteLimitKeepingTheirExtension)
{
    const QString han = QString(100, QChar(0x6587));                  // 3 bytes each in UTF-8
    const QString emoji = QStringLiteral("\U0001F600").repeated(70);  // 4 bytes each, two UTF-16 units
    // One character: a letter and 300 combining acute accents of 2 bytes each.
    const QString letterWithMarks = QStringLiteral("a") + QString(300, QChar(0x0301));
    // One character of 4-byte code points: an emoji and 100 skin-tone modifiers.
    const QString thumbs = QStringLiteral("\U0001F44D") + QStringLiteral("\U0001F3FB").repeated(100);
    struct Case {
        const char* name;
        QString given;
        // Counts UTF-8 bytes, while QString lengths and left() count UTF-16 units, so the two
        // differ for anything beyond ASCII.
        int maxBytes;
        QString expected;
    };
    // The extension's bytes are set aside first and the stem fills the rest. With ".txt" and 255,
    // the stem has 251 bytes: 83 characters of 3 bytes make 249, and an 84th would not fit. With
    // accents it is 1 + 125 * 2 = 251, hence left(126). For thumbs, 18 bytes hold four code points
    // of 4 bytes, which is 8 UTF-16 units. The 40-letter extension is treated as part of the name
    // and cut away.
    const Case cases[] = {
        {"fits", QStringLiteral("short.txt"), 255, QStringLiteral("short.txt")},
        {"exactly at the limit", QString(251, QLatin1Char('a')) + QStringLiteral(".txt"), 255,
         QString(251, QLatin1Char('a')) + QStringLiteral(".txt")},
        {"one byte over", QString(252, QLatin1Char('a')) + QStringLiteral(".txt"), 255,
         QString(251, QLatin1Char('a')) + QStringLiteral(".txt")},
        {"three-byte characters end on a whole one", han + QStringLiteral(".txt"), 255,
         QString(83, QChar(0x6587)) + QStringLiteral(".txt")},
        {"an emoji is never split", emoji + QStringLiteral(".png"), 255,
         QStringLiteral("\U0001F600").repeated(62) + QStringLiteral(".png")},
        {"a long extension is not kept",
         QString(300, QLatin1Char('b')) + QStringLiteral(".") + QString(40, QLatin1Char('e')), 64,
         QString(64, QLatin1Char('b'))},
        {"a leading dot is no extension", QStringLiteral(".") + QString(100, QLatin1Char('c')), 50,
         QStringLiteral(".") + QString(49, QLatin1Char('c'))},
        {"the folder's own smaller limit", QStringLiteral("abcdefghij.md"), 8, QStringLiteral("abcde.md")},
        {"one character too long to fit whole is cut between its code points", letterWithMarks, 255,
         letterWithMarks.left(128)},
        {"and keeps its extension", letterWithMarks + QStringLiteral(".txt"), 255,
         letterWithMarks.left(126) + QStringLiteral(".txt")},
        {"a code point is never split either", thumbs, 18, thumbs.left(8)},
    };
    for (const Case& c : cases) {
        const std::optional<QString> clean = cleanDownloadName(c.given, c.maxBytes);
        ASSERT_TRUE(clean) << c.name;
        EXPECT_EQ(*clean, c.expected) << c.name;
        EXPECT_LE(clean->toUtf8().size(), c.maxBytes) << c.name;
        // A cut inside a surrogate pair would leave half a character, which becomes a replacement
        // character in UTF-8, so the round trip would no longer match.
        EXPECT_EQ(QString::fromUtf8(clean->toUtf8()), *clean) << c.name << ": valid UTF-8";
    }
}

TEST(DriveDownloadNameTest, LaterCopiesAreNumberedBeforeTheExtension)
{
    const QString atLimit = QString(251, QLatin1Char('a')) + QStringLiteral(".txt");
    struct Case {
        const char* name;
        QString given;
        int number;
        QString expected;
    };
    // The number takes its room from the stem and never from the extension. For copy 12 of the
    // 255-byte name, " (12)" needs 5 bytes and ".txt" 4, which leaves 255 - 9 = 246 letters.
    const Case cases[] = {
        {"the first keeps its name", QStringLiteral("report.pdf"), 1, QStringLiteral("report.pdf")},
        {"the second", QStringLiteral("report.pdf"), 2, QStringLiteral("report (2).pdf")},
        {"only the last extension", QStringLiteral("archive.tar.gz"), 3, QStringLiteral("archive.tar (3).gz")},
        {"no extension", QStringLiteral("README"), 2, QStringLiteral("README (2)")},
        {"a leading dot is no extension", QStringLiteral(".bashrc"), 2, QStringLiteral(".bashrc (2)")},
        {"a name at the limit makes room", atLimit, 12, QString(246, QLatin1Char('a')) + QStringLiteral(" (12).txt")},
    };
    for (const Case& c : cases) {
        const QString numbered = downloadCopyName(c.given, c.number);
        EXPECT_EQ(numbered, c.expected) << c.name;
        EXPECT_LE(numbered.toUtf8().size(), kFileNameMaxBytes) << c.name;
    }
}

}  // namespace
}  // namespace korvel
