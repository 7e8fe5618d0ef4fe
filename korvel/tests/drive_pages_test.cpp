#include "features/drive/application/drive_providers.h"
#include "features/drive/presentation/drive_file_chooser.h"
#include "features/drive/presentation/korvel_drive_files_view_model.h"
#include "features/drive/presentation/korvel_drive_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "accessible_reading.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/contrast.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korvel {
namespace {

using testing::LoopbackServer;
using testing::ScriptedReply;

// Builds a volume in which the quota, the use and the status vary. The other members are fixed
// because the usage line shows none of them.
Volume volume(qint64 quota, qint64 used, const char* status = "active")
{
    Volume v;
    v.id = 1;
    v.name = QStringLiteral("Docs");
    v.quotaBytes = quota;
    v.usedBytes = used;
    v.status = QString::fromLatin1(status);
    return v;
}

TEST(DriveVolumesTest, UsageLine)
{
    // One megabyte is 1048576 bytes here: 1572864 bytes read 1.5MB, and a 10 GB quota reads
    // 10240.0MB. A quota of 0 gives 0% instead of a division by zero, and use beyond the quota
    // stops at 100%. One eighth is 12.5% and becomes 13%; 1 of 200 bytes is 0.5% and becomes 1%.
    // The LL suffix matters, as 10 << 30 does not fit in a 32-bit int.
    const struct {
        const char* name;
        Volume volume;
        const char* usage;
    } cases[] = {
        {"a small share of 10 GB", volume(10LL << 30, 1572864), "0% · 1.5MB/10240.0MB · active"},
        {"no quota", volume(0, 1048576, "unknown"), "0% · 1.0MB/0.0MB · unknown"},
        {"over the quota", volume(1048576, 3145728), "100% · 3.0MB/1.0MB · active"},
        {"an eighth rounds up", volume(8 * 1048576, 1048576), "13% · 1.0MB/8.0MB · active"},
        {"a half point rounds away from zero", volume(200, 1), "1% · 0.0MB/0.0MB · active"},
    };
    for (const auto& c : cases) {
        const auto rows = driveVolumeRows({c.volume});
        // The name of the case is printed here because a wrong row count ends the test before the
        // comparison below.
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows[0].usage, QString::fromUtf8(c.usage)) << c.name;
    }
}

TEST(DriveVolumesTest, OnlyANameAndOneTo2048GigabytesMakeAVolume)
{
    // Names and capacities are trimmed, so "  Photos  " and " 2048 " are accepted as Photos and
    // 2048. Both ends of the range, 1 and 2048, are tried along with their outer neighbours 0 and
    // 2049. The 20-digit number is larger than a 64-bit integer can hold and has to be refused,
    // not wrapped round. A name of spaces is empty once trimmed.
    const struct {
        const char* name;
        const char* capacity;
        std::optional<VolumeRequest> request;
    } cases[] = {
        {"Docs", "10", VolumeRequest{"Docs", 10LL << 30}},
        {"  Photos  ", " 2048 ", VolumeRequest{"Photos", 2048LL << 30}},
        {"One", "1", VolumeRequest{"One", 1LL << 30}},
        {"Docs", "2049", std::nullopt},
        {"Docs", "0", std::nullopt},
        {"Docs", "-5", std::nullopt},
        {"Docs", "1.5", std::nullopt},
        {"Docs", "ten", std::nullopt},
        {"Docs", "", std::nullopt},
        {"Docs", "99999999999999999999", std::nullopt},
        {"   ", "10", std::nullopt},
    };
    // Compares optionals: a refused input matches nullopt, and an accepted one has to match in
    // both the name and the number of bytes.
    for (const auto& c : cases)
        EXPECT_EQ(volumeRequest(QString::fromLatin1(c.name), QString::fromLatin1(c.capacity)), c.request)
            << c.name << " / " << c.capacity;
}

TEST(DriveFilesTest, SizesAndTheNotReadyMark)
{
    // The unit changes at exactly 1024 bytes: 1023 stays in bytes and 1024 becomes 1.0 KB.
    // Kilobytes are the largest unit tried, so 10 MB is written as 10240.0 KB.
    const struct {
        qint64 bytes;
        const char* text;
    } sizes[] = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {10LL << 20, "10240.0 KB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(driveFileSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;

    // One file is used for both checks and its onNode flag alone is switched, so the "not ready"
    // mark can come from nothing else.
    DriveFile file;
    file.name = QStringLiteral("a.txt");
    file.sizeBytes = 1536;
    file.mime = QStringLiteral("text/plain");
    file.onNode = false;
    EXPECT_EQ(driveFileRows({file}).front().details, QStringLiteral("1.5 KB \u00b7 text/plain \u00b7 not ready"));
    file.onNode = true;
    EXPECT_EQ(driveFileRows({file}).front().details, QStringLiteral("1.5 KB \u00b7 text/plain"));
}

// Hands out one prepared path, or nothing (a cancelled choice); while `unanswered`, fails as the
// portal's chooser does on a desktop without a portal.
class FakeFilePicker final : public FilePicker {
public:
    QCoro::Task<std::optional<QString>> pickFile(const QString&) override
    {
        // Counted before the failure below, so `asked` includes the calls that threw. The chooser
        // test relies on this to see that the portal is asked each time.
        ++asked;
        // The function is a coroutine, so the exception reaches the caller where the task is
        // awaited.
        if (unanswered)
            throw PlatformException(QStringLiteral("unavailable"), QStringLiteral("no desktop session bus"));
        std::optional<QString> answer = path;
        co_return answer;
    }
    // Holds nothing at first, which stands for a cancelled choice; a test sets it before the click
    // that should pick a file.
    std::optional<QString> path;
    bool unanswered = false;
    int asked = 0;
};

// Keeps the folders it was asked to show.
class FakeFolderOpener final : public FolderOpener {
public:
    QCoro::Task<> openFolder(const QString& path) override
    {
        // Recorded without opening anything, so a test can compare the folders and no window
        // appears on the machine.
        opened.append(path);
        co_return;
    }
    QStringList opened;
};

// Keeps what it was handed and answers as the desktop's does.
class FakeShareSheet final : public ShareSheet {
public:
    QCoro::Task<QString> share(const QString& text) override
    {
        // Kept in the order of the calls, so a test can compare the whole list and would notice a
        // text shared twice.
        texts.append(text);
        QString answer = QStringLiteral("copied");
        co_return answer;
    }
    QCoro::Task<QString> shareFiles(QStringList paths) override
    {
        // Adds the paths of each call to one flat list. A test therefore sees which files were
        // handed over, but not how they were grouped into calls.
        files.append(paths);
        QString answer = QStringLiteral("offered");
        co_return answer;
    }
    QStringList texts;
    QStringList files;
};

constexpr char kVolumes[] =
    R"({"ok":true,"data":[{"id":4,"name":"Docs","quota_bytes":10737418240,"used_bytes":1572864,"status":"active"},)"
    R"({"id":9,"name":"Photos","quota_bytes":1073741824,"used_bytes":1073741824,"status":"full"}]})";
// One file is on its node and one is not, so a single list covers both looks. The sizes also fall
// on either side of 1024: 1536 bytes read 1.5 KB and 1023 stay in bytes.
constexpr char kFiles[] =
    R"({"ok":true,"data":[{"id":5,"name":"notes.txt","size_bytes":1536,"mime":"text/plain","on_node":true},)"
    R"({"id":6,"name":"big.iso","size_bytes":1023,"mime":"application/x-iso9660-image","on_node":false}]})";

// The drive screens against a loopback back end, signed in; tickets name `storage`, a host of its
// own.
class DrivePagesTest : public ::testing::Test {
protected:
    // Both list replies are in place before the sign-in. The files reply belongs to the bare path,
    // so every volume a test opens shows the same two files unless the test replaces it.
    DrivePagesTest()
    {
        app.backend.server.on("GET", "/api/me/drive/volumes", ScriptedReply::json(200, kVolumes));
        app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, kFiles));
        app.signIn();
        // Runs in the constructor's body, when all members exist, although transfersEnded is
        // declared before the container that is read here.
        transfersEnded.client = container.read(driveClientProvider);
    }

    // Every message the snackbar has shown or holds, oldest first.
    QStringList notices()
    {
        // Hiding the current message brings up the next one held, so the loop runs through the
        // queue and ends when it is empty. Reading the messages therefore clears them, and a
        // second call gives only what came since.
        QStringList shown;
        while (snackbar->showing()) {
            shown.append(snackbar->current());
            snackbar->hideCurrent();
        }
        return shown;
    }

    void type(const char* field, const QString& text)
    {
        // Sets the field's text as a property, without focus or key events, so it says nothing
        // about typing. A failed check returns from this helper alone and the test goes on,
        // because ASSERT_TRUE is a plain return.
        QQuickItem* input = kit.find(QString::fromLatin1(field));
        ASSERT_TRUE(input) << field;
        input->setProperty("text", text);
    }

    // A file on this machine to pick.
    QString pickable(const QString& name, const QByteArray& bytes)
    {
        const QString path = work.filePath(name);
        QFile file(path);
        // A check that lets the function go on, since ASSERT_TRUE can't be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file object is destroyed on return, which writes out and closes the file, so the
        // whole content is there when an upload opens the path.
        return path;
    }

    // Upload tickets name the storage's "/put", which answers `transfer`.
    void acceptUploads(ScriptedReply transfer = ScriptedReply::json(201, "{}"))
    {
        // Both halves are needed for an upload: the back end hands out the address and the storage
        // takes the bytes. With the default argument the storage answers 201 at once, while a test
        // that passes a held reply keeps the transfer running.
        app.backend.server.on("POST", "/api/me/drive/files/upload-url", ScriptedReply::json(200, uploadTicket()));
        storage.on("POST", "/put", std::move(transfer));
    }

    [[nodiscard]] std::string uploadTicket() const
    {
        // The storage server's address includes the port it got for this run, so the ticket is put
        // together here and can't be a constant.
        return R"({"ok":true,"data":{"upload_url":")" + storage.url("/put").toString().toStdString() + R"("}})";
    }

    bool showFiles()
    {
        // The second argument is the volume's name, which the page uses as its title.
        kit.show(QStringLiteral("/drive/volume/4"), QStringLiteral("Docs"));
        // File 6 is the last row of the list, so the rows are there when it is found. The result
        // has to be checked by the caller, which the tests do with ASSERT_TRUE.
        return kit.waitFor([this] { return kit.find("files.file.6") != nullptr; });
    }

    // The files screen where no desktop portal answers, with two files and a folder to choose from
    // in the temporary folder.
    bool showFilesWithoutAPortal()
    {
        // From here on each call of the picker throws, which makes the screen fall back to the
        // app's own chooser.
        picker->unanswered = true;
        pickable(QStringLiteral("report.pdf"), "pdf bytes");
        pickable(QStringLiteral("notes.txt"), "notes");
        // Gives the tests a folder to enter and leave again, next to two files that differ in name
        // and content.
        QDir(work.path()).mkdir(QStringLiteral("photos"));
        acceptUploads();
        return showFiles();
    }

    // Declared first and so removed last: files, downloads and choosers below all live in this
    // folder while the other members are torn down.
    QTemporaryDir work;
    LoopbackServer storage;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    // Built on `*clock`, so the clock has to be declared before it. Messages run out by this
    // clock, and so stay until a test moves it or takes them away.
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
    std::shared_ptr<FakeShareSheet> shareSheet = std::make_shared<FakeShareSheet>();
    std::shared_ptr<FakeFolderOpener> folders = std::make_shared<FakeFolderOpener>();
    testing::SignedInApp app;

    // A run of the app against the loopback back end, with the fixture's stand-ins.
    std::vector<Override> runOverrides()
    {
        // Builds fresh overrides on each call, with a new drive client, but hands out the same
        // picker, share sheet, folders and snackbar. A second run made in a test can therefore be
        // observed through the fixture's members.
        return app.overrides({
            driveClientProvider.overrideWithValue(std::make_shared<DriveClient>(
                app.baseUrl(), app.http, app.backend.clock, QStringList{QStringLiteral("http")})),
            driveDownloadFolderProvider.overrideWith([this](Ref) {
                // Puts downloads into a subfolder that doesn't exist beforehand, apart from the
                // files a test picks for upload.
                return std::make_shared<DriveDownloadFolder>(work.filePath(QStringLiteral("downloads")));
            }),
            filePickerProvider.overrideWithValue(std::shared_ptr<FilePicker>(picker)),
            shareSheetProvider.overrideWithValue(std::shared_ptr<ShareSheet>(shareSheet)),
            folderOpenerProvider.overrideWithValue(std::shared_ptr<FolderOpener>(folders)),
            clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
            snackbarQueueProvider.overrideWithValue(snackbar),
        });
    }

    // Goes after the container and before `app`: a transfer cancelled with its run ends on a later
    // turn of the event loop, still holding the drive client, which uses the back end's clock.
    struct TransfersEnded {
        // Weak, so that the fixture doesn't itself keep alive the client it is waiting to see go.
        std::weak_ptr<DriveClient> client;
        ~TransfersEnded()
        {
            // Members are destroyed in reverse order, so by now the kit and the container have
            // gone and a cancelled transfer is what may still hold the client. The wait has a
            // limit, so a transfer that doesn't end can't hang the whole test run.
            testing::waitUntil([&] { return client.expired(); }, 5000);
        }
    } transfersEnded;
    ProviderContainer container{runOverrides()};
    testing::PageKit kit{container};
};

TEST_F(DrivePagesTest, VolumesShowTheirUsageAndOpenTheirFilesByName)
{
    kit.show("/drive");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.9") != nullptr; }));
    const QStringList shown = kit.visibleTexts();
    // Photos uses all of its 1073741824 bytes, which is 1024.0MB of 1024.0MB and so 100%. Docs
    // uses too little of its 10 GB to reach one percent.
    for (const QString& text :
         {QStringLiteral("Drive"), QStringLiteral("Docs"), QStringLiteral("0% \u00b7 1.5MB/10240.0MB \u00b7 active"),
          QStringLiteral("Photos"), QStringLiteral("100% \u00b7 1024.0MB/1024.0MB \u00b7 full")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    kit.gallery("drive", "volumes", "list");

    const QStringList order = kit.tabOrder(6);
    // Checks that each control can be reached by Tab, but not in which order.
    for (const char* name : {"drive.back", "drive.create", "drive.volume.4", "drive.delete.4", "drive.volume.9"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    // A volume's delete names its volume, as its own action rather than the question it asks.
    testing::turnAccessibilityOn();
    // Reads the control as a screen reader would; an empty result of misread() means that the role
    // and the name are as expected, and any other text says what differed.
    const testing::AccessibleReading reading(kit.find("drive.delete.4"));
    EXPECT_EQ(reading.misread(kit.find("drive.delete.4"), QAccessible::Button, QStringLiteral("Delete volume Docs")),
              "");

    kit.click(kit.find("drive.volume.9"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/drive/volume/9"); }));
    // The title is fetched again in each try and tested for null, because the new page may not be
    // built yet. "Photos" shows that the name came along with the tap, as the files reply holds no
    // volume name.
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* title = kit.find("files.title");
        return title && title->property("text").toString() == QStringLiteral("Photos");
    }));
}

// While the volumes first load, the bar and the spinner stay at the top of the page.
TEST_F(DrivePagesTest, TheFirstLoadKeepsTheBarAndTheSpinnerAtTheTop)
{
    // The last value holds the reply back, so the page stays in its first load until release() is
    // called.
    app.backend.server.on("GET", "/api/me/drive/volumes", ScriptedReply{200, {}, "{}", true});
    kit.show("/drive");
    QQuickItem* spinner = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        spinner = kit.find("drive.loading");
        return spinner && spinner->isVisible();
    }));
    // Drawn, so that the layout has placed what just turned visible.
    static_cast<void>(kit.render(false));
    QQuickItem* bar = kit.find("drive");
    ASSERT_TRUE(bar);
    // Measures in scene coordinates, because the bar and the spinner may have different parents
    // and their own y values would not compare.
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    EXPECT_EQ(top(bar), 0);
    // Leaves 120 units below the bar for the heading. A spinner centred on the page would lie well
    // below that.
    EXPECT_LT(top(spinner), top(bar) + bar->height() + 120) << "under the bar and the heading, not mid-page";
    kit.gallery("drive", "volumes", "loading");
    // Lets the held request finish before the fixture is torn down.
    app.backend.server.release();
}

// A screen built again while its list is already loaded gets its rows at once, before the page
// has any geometry; they must still be laid out to the page's width and take a tap.
TEST_F(DrivePagesTest, RowsOfAListAlreadyLoadedWhenTheScreenOpensAgainAreLaidOutAndTappable)
{
    // Makes a tap on the second file end in an error message, which is all the test needs as proof
    // that the row took the tap.
    app.backend.server.on("GET", "/api/me/drive/files/6/download-url", ScriptedReply::json(404, R"({"ok":false})"));
    // Each case names a page, the extra value to open it with, the row to tap and how the tap
    // shows: the volume row changes the location, the file row brings up a message.
    const struct {
        QString location;
        QVariant extra;
        const char* row;
        std::function<bool()> tapped;
    } cases[] = {
        {QStringLiteral("/drive"),
         {},
         "drive.volume.9",
         [&] { return kit.router().location() == QStringLiteral("/drive/volume/9"); }},
        {QStringLiteral("/drive/volume/4"), QStringLiteral("Docs"), "files.file.6",
         [&] { return snackbar->showing(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Opens the page, leaves it and opens it again. By the second visit the list has been
        // loaded, which is the state this test is about; without the stop in between the page
        // would not be built anew.
        for (const QString& location : {c.location, QStringLiteral("/more"), c.location}) {
            // The extra value belongs to the page under test, so the page in between is opened
            // without it.
            kit.show(location, location == c.location ? c.extra : QVariant());
            ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == location; }));
        }
        QQuickItem* row = nullptr;
        ASSERT_TRUE(kit.waitFor([&] {
            row = kit.find(c.row);
            // A row that exists but has no size yet is not enough, as a click on it would have
            // nowhere to land.
            return row && row->width() > 0 && row->height() > 0;
        })) << "the row is laid out";
        EXPECT_GT(row->width(), kit.page()->width() / 2) << "as wide as the list";
        kit.click(row);
        EXPECT_TRUE(kit.waitFor(c.tapped)) << "the row takes a tap";
        // Clears the message of this round. Left in place it could satisfy the next check for a
        // showing message too early.
        notices();
    }
}

// Tries one refused and one accepted input through the sheet; the full set of limits is covered by
// the plain test of volumeRequest.
TEST_F(DrivePagesTest, AVolumeIsCreatedOnlyFromValidInput)
{
    app.backend.server.on("POST", "/api/me/drive/volumes",
                          ScriptedReply::json(201, R"({"ok":true,"data":{"id":11,"name":"Music"}})"));
    kit.show("/drive");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.9") != nullptr; }));
    // Taken after the first load, so that a higher count below means the list was asked for again
    // after the creation.
    const int listed = app.requests("GET", "/api/me/drive/volumes");

    kit.click(kit.find("drive.create"));
    ASSERT_TRUE(kit.find("drive.create.confirm"));
    kit.gallery("drive", "volumes", "create-sheet");
    type("drive.create.name", QStringLiteral(" Music "));
    // One more than the largest capacity allowed, so the sheet's own check has to stop it.
    type("drive.create.capacity", QStringLiteral("2049"));
    kit.click(kit.find("drive.create.confirm"));
    // Read without waiting, because the input is refused before anything is sent.
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.invalidInput()});
    EXPECT_EQ(app.requests("POST", "/api/me/drive/volumes"), 0);

    kit.click(kit.find("drive.create"));
    // The capacity is not typed this time. The request below still carries 10737418240 bytes, or
    // 10 GB, which is the value the sheet starts with.
    type("drive.create.name", QStringLiteral(" Music "));
    kit.click(kit.find("drive.create.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/me/drive/volumes") > listed; }));
    const auto sent = app.serviceRequests();
    // Looks for the first POST among the recorded requests. The list reloads around it are GETs
    // and are passed over.
    auto created = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(created, sent.end());
    // Compares parsed JSON, so the order of the keys and the spacing don't matter. The name
    // arrives without the spaces that were typed round it.
    EXPECT_EQ(Json::parse(created->body),
              Json::parse(R"({"name":"Music","quota_bytes":10737418240,"kind":"managed"})"));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.createdName(QStringLiteral("Music"))});
}

TEST_F(DrivePagesTest, AVolumeIsDeletedAfterItsConfirmation)
{
    // The refusal comes first, because the volume has to be still there for the second round.
    const struct {
        const char* name;
        ScriptedReply reply;
        QString notice;
    } cases[] = {
        {"refused", ScriptedReply::json(409, R"({"ok":false,"error":{"message":"busy"}})"),
         l10n::tr().drive.deleteFailed()},
        {"deleted", ScriptedReply::json(200, R"({"ok":true})"), l10n::tr().drive.deletedName(QStringLiteral("Photos"))},
    };
    kit.show("/drive");
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.9") != nullptr; }));
    kit.click(kit.find("drive.delete.9"));
    ASSERT_TRUE(kit.find("confirmDialog.confirm"));
    kit.press(Qt::Key_Escape);
    // Gives a request that should not have been sent the time to arrive, so the zero below means
    // something.
    kit.settle();
    EXPECT_EQ(app.requests("DELETE", "/api/me/drive/volumes/9"), 0) << "cancelling sends nothing";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is confirmed in this round, replacing the reply of the round
        // before.
        app.backend.server.on("DELETE", "/api/me/drive/volumes/9", c.reply);
        kit.click(kit.find("drive.delete.9"));
        EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().drive.deleteVolumeTitle(QStringLiteral("Photos"))));
        kit.gallery("drive", "volumes", "delete-dialog", false);
        kit.click(kit.find("confirmDialog.confirm"));
        ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
        // Takes the message away as well, so the wait in the next round can't be met by this one.
        EXPECT_EQ(notices(), QStringList{c.notice});
    }
}

TEST_F(DrivePagesTest, AFailedVolumeListIsPulledAgain)
{
    // Replaces the fixture's list before the page opens, so it is the first load that fails.
    app.backend.server.on("GET", "/api/me/drive/volumes", ScriptedReply::json(503, R"({"ok":false})"));
    kit.show("/drive");
    // The item is part of the page from the start and is merely hidden, so it is found once and
    // then watched for its visibility.
    QQuickItem* failed = kit.find("drive.failed");
    ASSERT_TRUE(kit.waitFor([&] { return failed->isVisible(); }));
    kit.gallery("drive", "volumes", "failed", false);
    app.backend.server.on("GET", "/api/me/drive/volumes", ScriptedReply::json(200, kVolumes));
    kit.press(Qt::Key_F5);
    // Waits for both signs together: the rows are back and the failure notice has gone.
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.4") != nullptr && !failed->isVisible(); }));
}

TEST_F(DrivePagesTest, FilesShowTheirDetailsAndShareOnlyWhenOnTheirNode)
{
    ASSERT_TRUE(showFiles());
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {QStringLiteral("Docs"), QStringLiteral("notes.txt"), QStringLiteral("1.5 KB \u00b7 text/plain"),
          QStringLiteral("big.iso"), QStringLiteral("1023 B \u00b7 application/x-iso9660-image \u00b7 not ready")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // Both rows have a share control. The one of the file that is not on its node is hidden rather
    // than missing, so find() still returns it.
    EXPECT_TRUE(kit.find("files.share.5")->isVisible());
    EXPECT_FALSE(kit.find("files.share.6")->isVisible());
    kit.gallery("drive", "files", "list");
    // The details line is monospaced and shows whole, its not-ready mark too, on a phone and on a
    // desktop.
    const QString notReady = QStringLiteral("1023 B \u00b7 application/x-iso9660-image \u00b7 not ready");
    // The phone size comes last, so the page has it again for the checks after the loop.
    for (const QSize size : {testing::kDesktopSize, testing::kPhoneSize}) {
        kit.resize(size);
        // Looks for the details among the row's children by their text, since they have no name of
        // their own to ask for.
        const QList<QQuickItem*> parts = kit.find("files.file.6")->findChildren<QQuickItem*>();
        const auto details = std::find_if(parts.begin(), parts.end(), [&](const QQuickItem* part) {
            return part->property("text").toString() == notReady;
        });
        ASSERT_NE(details, parts.end());
        // The long type of the second file together with its mark makes the longest line of the
        // list, which is the one that would be cut short first.
        EXPECT_FALSE((*details)->property("truncated").toBool()) << size.width();
        EXPECT_EQ((*details)->property("font").value<QFont>().family(),
                  QString::fromLatin1(ui::KorvelText::kMonoFamily));
        if (size == testing::kDesktopSize)
            kit.gallery("drive", "files", "list-desktop");
    }
    const QStringList order = kit.tabOrder(8);
    for (const char* name : {"files.upload", "files.file.5", "files.share.5", "files.delete.5", "files.file.6"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    // Each file's controls name the file they act on.
    testing::turnAccessibilityOn();
    // Two files are listed, so a plain "Delete" would not tell a listener which one is meant; each
    // name therefore has to hold the file's name.
    const testing::AccessibleReading reading(kit.find("files.share.5"));
    const struct {
        const char* control;
        const char* name;
    } controls[] = {{"files.share.5", "Share notes.txt"},
                    {"files.delete.5", "Delete notes.txt"},
                    {"files.delete.6", "Delete big.iso"}};
    for (const auto& c : controls)
        EXPECT_EQ(reading.misread(kit.find(c.control), QAccessible::Button, QLatin1String(c.name)), "") << c.control;
}

TEST_F(DrivePagesTest, AVolumeWithoutANameIsTitledFiles)
{
    app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    // Opened without the second argument, as happens when the location is all that is known. The
    // title then falls back to the general word.
    kit.show(QStringLiteral("/drive/volume/7"));
    QQuickItem* empty = kit.find("files.empty");
    ASSERT_TRUE(kit.waitFor([&] { return empty->isVisible(); }));
    EXPECT_EQ(kit.find("files.title")->property("text").toString(), QStringLiteral("Files"));
    kit.gallery("drive", "files", "empty", false);
}

TEST_F(DrivePagesTest, APickedFileUploadsToTheTicketHostAndTheListReloads)
{
    const QString path = pickable(QStringLiteral("report.pdf"), "pdf bytes");
    acceptUploads();
    ASSERT_TRUE(showFiles());

    // The picker has no path yet, so this first round is a cancelled choice.
    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return picker->asked == 1; }));
    // Lets a request or a message that should not be there arrive before the two checks that say
    // there is none.
    kit.settle();
    EXPECT_TRUE(notices().isEmpty()) << "a cancelled choice says nothing";
    EXPECT_EQ(app.requests("POST", "/api/me/drive/files/upload-url"), 0);

    picker->path = path;
    // Counted after the cancelled round and right before the real one, so the wait below reacts to
    // the reload that follows the upload.
    const int listed = app.requests("GET", "/api/me/drive/files");
    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/me/drive/files") > listed; }));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.uploaded(QStringLiteral("report.pdf"))});
    const auto sent = storage.received();
    ASSERT_EQ(sent.size(), 1u);
    // The ticket host is another server than the back end, and the user's credentials must not
    // travel there.
    EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
    // The file travels as a single form part, with its bare name and without the folder it was
    // picked from.
    ASSERT_EQ(sent[0].parts.size(), 1u);
    EXPECT_EQ(sent[0].parts[0].filename, "report.pdf");
    EXPECT_EQ(sent[0].parts[0].content, "pdf bytes");
    // Once the list has been asked for again, the upload must no longer count as running.
    EXPECT_FALSE(kit.viewModel()->property("uploading").toBool());
}

TEST_F(DrivePagesTest, AFailedUploadSaysWhy)
{
    const std::string ticket =
        R"({"ok":true,"data":{"upload_url":")" + storage.url("/put").toString().toStdString() + R"("}})";
    // When the storage gives details, the text under them is shown and not the general message, so
    // "over 100 MB" wins over "too big". An empty answer and a refused ticket both give the app's
    // general text. The last two cases fail on this machine's side: the storage would answer 201
    // to the name with a line break, yet the user is told about the name.
    const struct {
        const char* name;
        const char* file;
        bool fileThere;
        ScriptedReply ticket;
        ScriptedReply transfer;
        QString notice;
    } cases[] = {
        {"the storage's own detail", "big.bin", true, ScriptedReply::json(200, ticket),
         ScriptedReply::json(413, R"({"error":{"message":"too big","details":{"file":["over 100 MB"]}}})"),
         QStringLiteral("over 100 MB")},
        {"no detail", "big.bin", true, ScriptedReply::json(200, ticket), ScriptedReply{507, {}, ""},
         l10n::tr().drive.files.uploadFailed()},
        {"the ticket refused",
         "big.bin",
         true,
         ScriptedReply::json(403, R"({"ok":false,"error":{"message":"no"}})"),
         {},
         l10n::tr().drive.files.uploadFailed()},
        {"the picked file unreadable",
         "big.bin",
         false,
         ScriptedReply::json(200, ticket),
         {},
         l10n::tr().drive.files.readFailed()},
        {"a line break in the file's name", "two\nlines.bin", true, ScriptedReply::json(200, ticket),
         ScriptedReply::json(201, "{}"), l10n::tr().drive.files.nameHasLineBreak()},
    };
    ASSERT_TRUE(showFiles());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = work.filePath(QString::fromUtf8(c.file));
        picker->path = path;
        // Every case starts without the file. The unreadable case depends on this, as the cases
        // before it use the same name and leave a file behind.
        QFile::remove(path);
        if (c.fileThere) {
            // Lives in this block, so the file is closed and its byte written before the click
            // that uploads it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // Both replies are set again in each round, or a refusal from one case would still be in
        // force in the next.
        app.backend.server.on("POST", "/api/me/drive/files/upload-url", c.ticket);
        storage.on("POST", "/put", c.transfer);
        kit.click(kit.find("files.upload"));
        ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
        EXPECT_EQ(notices(), QStringList{c.notice});
        // The message can appear while the upload is still being wound up, and the next round
        // needs the upload control back.
        ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("uploading").toBool(); }));
    }
}

TEST_F(DrivePagesTest, ADownloadIsSavedPrivatelyAndHandedToTheShareSheet)
{
    // A mark to look for at the end: the download must leave the user's clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
    const std::string ticket =
        R"({"ok":true,"data":{"download_url":")" + storage.url("/blob/5").toString().toStdString() + R"("}})";
    app.backend.server.on("GET", "/api/me/drive/files/5/download-url", ScriptedReply::json(200, ticket));
    storage.on("GET", "/blob/5", ScriptedReply{200, {}, "note body"});
    ASSERT_TRUE(showFiles());

    kit.click(kit.find("files.file.5"));
    // The share sheet is handed the file after it has been saved, so the checks of the file itself
    // can follow without another wait.
    ASSERT_TRUE(kit.waitFor([&] { return !shareSheet->files.isEmpty(); }));
    const QString saved = work.filePath(QStringLiteral("downloads/notes.txt"));
    EXPECT_EQ(shareSheet->files, QStringList{saved});
    // Opened from disk, so what is compared is the saved file and not something still in memory.
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "note body");
    // Masks out the read rights of the group and of others and expects nothing left, so on a
    // shared machine other accounts can't read the download.
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("downloading").toBool(); }));
    // The 9 is the number of bytes in "note body". The message is read through current() and not
    // notices(), because it has to stay for its action to be used.
    EXPECT_EQ(snackbar->current(), l10n::tr().drive.files.downloaded(QStringLiteral("notes.txt"), 9));
    EXPECT_EQ(snackbar->actionLabel(), l10n::tr().drive.files.showInFolder());
    // Takes the action of the message, which opens the folder holding the file and not the file
    // itself.
    snackbar->triggerAction();
    ASSERT_TRUE(kit.waitFor([&] { return !folders->opened.isEmpty(); }));
    EXPECT_EQ(folders->opened, QStringList{work.filePath(QStringLiteral("downloads"))});
    // The message and its "Show in folder" were the choice: nothing else is said or replaced.
    EXPECT_EQ(notices(), QStringList{});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
    // As with uploads, the storage host gets no credentials of the user.
    EXPECT_EQ(storage.received().front().header("Authorization"), std::nullopt);

    // The other file's ticket is refused, so this part ends before the storage is asked for
    // anything.
    app.backend.server.on("GET", "/api/me/drive/files/6/download-url", ScriptedReply::json(404, R"({"ok":false})"));
    kit.click(kit.find("files.file.6"));
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.downloadFailed()});
}

// The message names the file as it was saved: a second download of one name is a numbered copy.
TEST_F(DrivePagesTest, ASecondDownloadOfOneNameIsNamedAsTheCopyItWasSavedAs)
{
    const std::string ticket =
        R"({"ok":true,"data":{"download_url":")" + storage.url("/blob/5").toString().toStdString() + R"("}})";
    app.backend.server.on("GET", "/api/me/drive/files/5/download-url", ScriptedReply::json(200, ticket));
    storage.on("GET", "/blob/5", ScriptedReply{200, {}, "note body"});
    ASSERT_TRUE(showFiles());

    // Both rounds download the same file; the first copy stays in the folder, so the second has to
    // take another name and gets the number 2.
    const char* saved[] = {"notes.txt", "notes (2).txt"};
    for (const char* name : saved) {
        SCOPED_TRACE(name);
        kit.click(kit.find("files.file.5"));
        ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
        EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.downloaded(QString::fromUtf8(name), 9)});
        EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("downloads/") + QString::fromUtf8(name))));
        // One download runs at a time, so the next click has to wait until this one is wound up.
        ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("downloading").toBool(); }));
    }
}

TEST_F(DrivePagesTest, ARunningDownloadShowsItsProgressAndCanBeCancelled)
{
    const std::string ticket =
        R"({"ok":true,"data":{"download_url":")" + storage.url("/slow").toString().toStdString() + R"("}})";
    app.backend.server.on("GET", "/api/me/drive/files/5/download-url", ScriptedReply::json(200, ticket));
    // The last value holds the answer back, so the download stays running and the body is not
    // delivered before it is cancelled.
    storage.on("GET", "/slow", ScriptedReply{200, {}, "never sent", true});
    ASSERT_TRUE(showFiles());

    kit.click(kit.find("files.file.5"));
    // Found before it shows; the item exists in the page and becomes visible with the download.
    QQuickItem* cancel = kit.find("files.download.cancel");
    ASSERT_TRUE(kit.waitFor([&] { return cancel->isVisible(); }));
    EXPECT_TRUE(kit.find("files.download.progress")->isVisible());
    // The running file loses its delete control, while the other file keeps its own in a disabled
    // state.
    EXPECT_FALSE(kit.find("files.delete.5")->isVisible());
    EXPECT_TRUE(kit.find("files.delete.6")->property("disabled").toBool()) << "one download at a time";
    kit.gallery("drive", "files", "downloading");
    kit.click(cancel);
    ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("downloading").toBool(); }));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.cancelled()});
    // A cancelled download must not hand over a file, not even a part of one.
    EXPECT_TRUE(shareSheet->files.isEmpty());
}

// How well the text of `item` stands out in `image`: its title, left of the middle and clear of
// the accent edge, against its fill (the colour at its middle right, clear of the text).
double textContrast(const QImage& image, QQuickItem* item)
{
    // Clipped to the picture, as a row may reach past its edge and pixelColor has no valid answer
    // outside. Scene units are used as pixels, so the picture has to be drawn at a scale of one.
    const QRect area = item->mapRectToScene(item->boundingRect()).toAlignedRect() & image.rect();
    const QColor fill = image.pixelColor(area.right() - 4, area.center().y());
    // Ends one pixel before the middle, so that an icon or a detail at the far side doesn't count
    // as title text.
    const QRect title(QPoint(area.left() + 8, area.top()), QPoint(area.center().x() - 1, area.bottom()));
    return testing::strongestContrastIn(image, title, fill);
}

// The first item under `item` (itself included) whose class is `className`.
QQuickItem* firstOfClass(QQuickItem* item, const char* className)
{
    // inherits() also accepts classes derived from `className`, and needs no header of the class,
    // which is named as a string.
    if (item->inherits(className))
        return item;
    // Goes through childItems(), the tree of what is drawn, and finishes one branch before
    // starting the next. The first match is therefore the first in drawing structure, not the
    // nearest to the top.
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = firstOfClass(child, className))
            return found;
    return nullptr;
}

// The first and last rows of `area` in which some pixel stands out from `fill` as ink does.
std::pair<int, int> inkRows(const QImage& image, const QRect& area, const QColor& fill)
{
    // Stays at -1, as does `last`, when no row has ink. A caller that compares rows has to rule
    // this out first.
    int first = -1;
    int last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Tests a strip one pixel high for its strongest contrast with the fill. Faint edge pixels
        // stay below 2.0 and don't count, and a gap between two inked rows doesn't matter, because
        // just the outermost rows are returned.
        if (testing::strongestContrastIn(image, QRect(area.left(), y, area.width(), 1), fill) < 2.0)
            continue;
        if (first < 0)
            first = y;
        last = y;
    }
    return {first, last};
}

// A path with letters of another script, whose font has a taller line (Arabic), is drawn where an
// ASCII path is, inside the location box under its label, not scrolled up out of it.
TEST_F(DrivePagesTest, APathInAnotherScriptIsDrawnInsideTheChoosersLocationBox)
{
    ASSERT_TRUE(showFilesWithoutAPortal());
    kit.click(kit.find("files.upload"));
    QQuickItem* box = nullptr;
    ASSERT_TRUE(kit.waitFor([&] { return (box = kit.find(QStringLiteral("files.chooser.path"))) != nullptr; }));
    // The field's inner text item is found by its Qt class name, since the box itself also holds
    // the label and the frame and would give the wrong left edge.
    QQuickItem* input = firstOfClass(box, "QQuickTextInput");
    QQuickItem* label = nullptr;
    // The label has no name either, so it is found by its text, which is drawn in capitals.
    for (QQuickItem* item : box->findChildren<QQuickItem*>())
        if (item->property("text").toString() == l10n::tr().drive.files.chooser.location().toUpper())
            label = item;
    ASSERT_TRUE(input && label);
    // The box's own colour is what ink is measured against, so the test follows the theme without
    // naming a colour.
    const QColor fill = box->property("color").value<QColor>();

    // Where the ink of "/tmp/" and of what follows it is, with `path` typed in the field, and where
    // the label ends and the box's inside.
    struct Drawn {
        std::pair<int, int> prefix;
        std::pair<int, int> rest;
        int underLabel = 0;
        QRect inside;
    };
    // Types a path and measures the ink in two column ranges: the part under "/tmp/", which is the
    // same for both paths, and the part after it. The same prefix in both makes any upward or
    // downward shift of the line visible.
    const auto drawnWith = [&](const QString& path) {
        // Selecting everything before typing replaces the path shown so far; without it the text
        // would be added to the old one.
        kit.click(box);
        kit.press(Qt::Key_A, Qt::ControlModifier);
        kit.type(path);
        // The caret goes with the focus, so that only the text is drawn.
        kit.find("files.chooser.cancel")->forceActiveFocus();
        const QImage image = kit.render(false);
        // Two units are taken off on each side, so that the frame of the box isn't counted as ink.
        const QRect inside = box->mapRectToScene(box->boundingRect()).toRect().adjusted(2, 2, -2, -2);
        const int underLabel = qRound(label->mapRectToScene(label->boundingRect()).bottom());
        // Only the left and right edges of this rectangle are used, so its height of 1 has no
        // meaning. The width is that of the text and not of the field.
        const QRectF text = input->mapRectToScene(QRectF(0, 0, input->property("contentWidth").toReal(), 1));
        // Splits the columns by the width of "/tmp/" in the field's own font. This holds as long
        // as the text starts at the field's left edge, and it does for the Arabic path too,
        // because its first letters are Latin and set the direction.
        const int prefixEnd =
            qRound(text.left()
                   + QFontMetricsF(input->property("font").value<QFont>()).horizontalAdvance(QStringLiteral("/tmp/")));
        // Searches from the bottom of the label downwards, so the ink of the label itself isn't
        // taken for part of the path.
        const auto rows = [&](int left, int right) {
            return inkRows(image, QRect(QPoint(left, underLabel), QPoint(right, inside.bottom())), fill);
        };
        return Drawn{rows(qRound(text.left()), prefixEnd - 1), rows(prefixEnd, qRound(text.right())), underLabel,
                     inside};
    };
    const Drawn ascii = drawnWith(QStringLiteral("/tmp/reports"));
    const Drawn arabic = drawnWith(QStringLiteral("/tmp/تقارير"));
    // Rules out the -1 that stands for no ink; without this check two empty pictures would agree
    // with each other.
    ASSERT_GT(ascii.prefix.first, 0);
    // One row of difference is allowed for rounding. A line pushed up by the taller font would
    // differ by more.
    EXPECT_NEAR(arabic.prefix.first, ascii.prefix.first, 1) << "the same letters at the same height";
    EXPECT_NEAR(arabic.prefix.second, ascii.prefix.second, 1);
    EXPECT_EQ(arabic.underLabel, ascii.underLabel);
    EXPECT_GT(arabic.rest.first, arabic.underLabel) << "the Arabic letters are clear of the label";
    EXPECT_LT(arabic.rest.second, arabic.inside.bottom()) << "and inside the box";
    // Guards against the opposite fault: letters so high that they end clearly above the line of
    // the prefix. Two rows are allowed, since the shapes of the two scripts end at different
    // depths.
    EXPECT_GE(arabic.rest.second, arabic.prefix.second - 2) << "on the line of the letters before them";
    // Gives the keyboard back to the field, which was left on purpose while measuring.
    QMetaObject::invokeMethod(box, "focusField");
    kit.gallery("drive", "files", "chooser-arabic-path");
}

TEST_F(DrivePagesTest, WithoutADesktopPortalTheAppsOwnChooserPicksTheFile)
{
    ASSERT_TRUE(showFilesWithoutAPortal());
    // Finds the chooser afresh on each call and gives null while it is closed. It opens three
    // times in this test, so a kept pointer would go stale.
    const auto chooser = [&] { return kit.find(QStringLiteral("files.chooser.path")); };
    QQuickItem* open = nullptr;

    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return chooser() != nullptr; }));
    // No earlier choice exists in this run, so there is no last folder to start from.
    EXPECT_EQ(chooser()->property("text").toString(), QDir::toNativeSeparators(QDir::homePath()))
        << "it starts in the home folder";
    kit.click(kit.find("files.chooser.cancel"));
    ASSERT_TRUE(kit.waitFor([&] { return chooser() == nullptr; }));
    EXPECT_TRUE(notices().isEmpty()) << "a cancelled choice says nothing";

    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return chooser() != nullptr; }));
    // A path that leads nowhere, typed over the shown one, says so and stays; a folder's path
    // shows that folder.
    const QString missing = work.filePath(QStringLiteral("missing"));
    // A click, Ctrl+A and typing replace the home path as a user would do it, so this part goes
    // through the real field.
    kit.click(chooser());
    kit.press(Qt::Key_A, Qt::ControlModifier);
    kit.type(missing);
    kit.press(Qt::Key_Return);
    EXPECT_TRUE(kit.find("files.chooser.nothing")->isVisible());
    EXPECT_EQ(testing::WindowKit::shownText(chooser()), missing) << "the field keeps the path that leads nowhere";
    // Its own words: what a path that leads nowhere says, the location field's label, the parent
    // folder control's name and the button that opens the selected file.
    const auto& words = l10n::tr().drive.files.chooser;
    // Each control is paired with the property that carries its words, since some show them as
    // text and others as a label.
    const struct {
        const char* control;
        const char* property;
        QString text;
    } texts[] = {
        {"files.chooser.nothing", "text", words.nothingAtPath()},
        {"files.chooser.path", "label", words.location()},
        {"files.chooser.up", "label", words.parentFolder()},
        {"files.chooser.open", "label", words.open()},
    };
    for (const auto& t : texts)
        EXPECT_EQ(kit.find(QLatin1String(t.control))->property(t.property).toString(), t.text) << t.control;
    kit.gallery("drive", "files", "chooser-nothing-there", false);
    // Raises the field's own signal with the path in place of typing it; the typed way has been
    // covered just above.
    QMetaObject::invokeMethod(chooser(), "accepted", Q_ARG(QString, work.path()));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.chooser.entry.report.pdf") != nullptr; }));
    EXPECT_FALSE(kit.find("files.chooser.nothing")->isVisible());
    // Kept for later use, because the chooser stays open until this button is clicked.
    open = kit.find("files.chooser.open");
    EXPECT_TRUE(open->property("disabled").toBool()) << "nothing is selected yet";

    // One click selects a file without opening it. A folder behaves differently: further down, a
    // click on "photos" enters it at once.
    kit.click(kit.find("files.chooser.entry.report.pdf"));
    kit.settle();
    EXPECT_FALSE(open->property("disabled").toBool()) << "a selected file can be opened at once";
    // Measured on the drawn picture, because the selected row has a fill of its own and the
    // contrast depends on both its colours.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QImage image = kit.render(dark);
        EXPECT_GE(textContrast(image, kit.find("files.chooser.entry.report.pdf")), 4.5) << "the selected row reads";
        EXPECT_GE(textContrast(image, kit.find("files.chooser.entry.notes.txt")), 4.5) << "another row reads";
    }
    // The loop ended with the dark picture, so the page is drawn light once more before the
    // pictures that follow.
    static_cast<void>(kit.render(false));
    kit.gallery("drive", "files", "chooser");
    kit.resize(testing::kDesktopSize);
    kit.gallery("drive", "files", "chooser-desktop");
    // A short window keeps the buttons in view: the list gives way.
    kit.resize({720, 560});
    QQuickItem* cancel = kit.find("files.chooser.cancel");
    EXPECT_LE(cancel->mapRectToScene(cancel->boundingRect()).bottom(), 560);
    kit.resize(testing::kPhoneSize);
    kit.click(open);
    // Waits for the message and for the chooser to close, which may come in either order.
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing() && chooser() == nullptr; }));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.uploaded(QStringLiteral("report.pdf"))});
    ASSERT_EQ(storage.received().size(), 1u);
    EXPECT_EQ(storage.received()[0].parts.at(0).content, "pdf bytes");
    // One for the cancelled choice and one for this one. Each of them failed first, which is what
    // opened the chooser.
    EXPECT_EQ(picker->asked, 2) << "the portal is asked first every time";

    // The next choice starts where the last one was made; a typed file's path is taken at once.
    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return chooser() != nullptr; }));
    // The last choice was made in the temporary folder, and that place outlives the chooser that
    // was closed.
    EXPECT_EQ(chooser()->property("text").toString(), QDir::toNativeSeparators(work.path()));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.chooser.entry.photos") != nullptr; }));
    kit.click(kit.find("files.chooser.entry.photos"));
    ASSERT_TRUE(kit.waitFor([&] {
        return chooser()->property("text").toString()
            == QDir::toNativeSeparators(work.filePath(QStringLiteral("photos")));
    }));
    kit.click(kit.find("files.chooser.up"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.chooser.entry.notes.txt") != nullptr; }));
    // A bare file name is taken relative to the folder on show, which is the temporary folder
    // again after going up from "photos".
    QMetaObject::invokeMethod(chooser(), "accepted", Q_ARG(QString, QStringLiteral("notes.txt")));
    ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 2; }));
    EXPECT_EQ(storage.received()[1].parts.at(0).content, "notes");
    // The storage having received the file isn't the end of the upload, so its end and the closing
    // of the chooser are waited for before the fixture goes.
    ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("uploading").toBool(); }));
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("files.chooser.path") == nullptr; })) << "the chooser closed";
}

// The chooser by keyboard alone: a typed path and Enter shows a folder, the parent-folder control
// goes up, Enter selects a file and opens the selected one, and a typed file's path opens it.
TEST_F(DrivePagesTest, TheAppsOwnChooserWorksByKeyboard)
{
    ASSERT_TRUE(showFilesWithoutAPortal());
    const auto find = [&](const char* name) { return kit.find(QString::fromLatin1(name)); };
    // Tab until `name` (or the field inside it) has the keyboard focus.
    const auto tabTo = [&](const QString& name) {
        // Gives up after 16 presses, so a control that Tab can't reach fails the test and doesn't
        // loop for ever.
        for (int step = 0; step < 16; ++step) {
            kit.press(Qt::Key_Tab);
            QQuickItem* target = kit.find(name);
            QQuickItem* focused = kit.focusedItem();
            // The location box isn't focused itself, but the text field inside it is, so an
            // ancestor of the focused item counts too.
            if (target && focused && (focused == target || target->isAncestorOf(focused)))
                return true;
        }
        return false;
    };
    const auto typePath = [&](const QString& path) {
        // A failed check returns from this lambda alone, and the test that called it goes on to
        // its own checks.
        ASSERT_TRUE(tabTo(QStringLiteral("files.chooser.path")));
        kit.press(Qt::Key_A, Qt::ControlModifier);
        kit.type(path);
        kit.press(Qt::Key_Return);
    };
    const auto shownPath = [&] { return find("files.chooser.path")->property("text").toString(); };

    kit.click(find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return find("files.chooser.path") != nullptr; }));
    // An absolute path to a folder shows that folder and leaves the chooser open. The path is
    // compared right after it without a wait.
    typePath(work.filePath(QStringLiteral("photos")));
    EXPECT_EQ(shownPath(), QDir::toNativeSeparators(work.filePath(QStringLiteral("photos"))));
    ASSERT_TRUE(tabTo(QStringLiteral("files.chooser.up")));
    kit.press(Qt::Key_Return);
    EXPECT_EQ(shownPath(), QDir::toNativeSeparators(work.path())) << "the parent folder shows";

    // Enter on a folder opens it, says its path, and gives the keyboard to its first item; up
    // again, the parent shows.
    QFile cat(work.filePath(QStringLiteral("photos/cat.jpg")));
    ASSERT_TRUE(cat.open(QIODevice::WriteOnly));
    cat.close();
    ASSERT_TRUE(kit.waitFor([&] { return find("files.chooser.entry.photos") != nullptr; }));
    ASSERT_TRUE(tabTo(QStringLiteral("files.chooser.entry.photos")));
    kit.press(Qt::Key_Return);
    const QString photos = QDir::toNativeSeparators(work.filePath(QStringLiteral("photos")));
    ASSERT_TRUE(kit.waitFor([&] { return shownPath() == photos; }));
    // The row is built after the path has changed, so the focus gets a wait of its own.
    ASSERT_TRUE(kit.waitFor([&] { return kit.focusedItem() == find("files.chooser.entry.cat.jpg"); }))
        << "the folder's first item has the keyboard";
    // The path is spoken, since a listener would otherwise hear just the new item and not which
    // folder it is in.
    EXPECT_EQ(testing::lastSaid(kit.page()), photos);
    ASSERT_TRUE(tabTo(QStringLiteral("files.chooser.up")));
    kit.press(Qt::Key_Return);
    EXPECT_EQ(shownPath(), QDir::toNativeSeparators(work.path()));

    ASSERT_TRUE(kit.waitFor([&] { return find("files.chooser.entry.report.pdf") != nullptr; }));
    ASSERT_TRUE(tabTo(QStringLiteral("files.chooser.entry.report.pdf")));
    // A file reads as an item of the folder's list, selected once chosen: what a screen reader says
    // of it.
    const QAccessibleInterface* report = testing::accessibleOf(find("files.chooser.entry.report.pdf"));
    EXPECT_EQ(report->role(), QAccessible::ListItem);
    EXPECT_TRUE(report->state().selectable);
    EXPECT_FALSE(report->state().selected);
    // The first Enter selects. The checks that follow make sure that the button is ready, that the
    // row reads as selected, and that nothing was sent yet.
    kit.press(Qt::Key_Return);
    EXPECT_FALSE(find("files.chooser.open")->property("disabled").toBool()) << "Enter selects the file";
    EXPECT_TRUE(report->state().selected);
    EXPECT_EQ(storage.received().size(), 0u);
    // Enter again on the same row, now selected, opens it and starts the upload.
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 1; })) << "Enter on the selected file opens it";
    EXPECT_EQ(storage.received()[0].parts.at(0).content, "pdf bytes");
    ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("uploading").toBool(); }));
    ASSERT_TRUE(kit.waitFor([&] { return find("files.chooser.path") == nullptr; }));

    kit.click(find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return find("files.chooser.path") != nullptr; }));
    // A name without a folder works here because the chooser stands in the temporary folder, where
    // the last choice was made.
    typePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 2; })) << "a typed file's path opens it";
    EXPECT_EQ(storage.received()[1].parts.at(0).content, "notes");
}

// Typed paths, each from the chooser standing in the temporary folder: what it then shows and selects.
TEST(DriveFileChooserTest, ATypedPathShowsAFolderOrSelectsAFile)
{
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("docs"));
    QFile file(work.filePath(QStringLiteral("docs/plan.txt")));
    // Creates an empty file; its content doesn't matter, as the chooser just needs it to exist.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file's path shows the folder it lies in and selects it. Spaces round a path and a slash at
    // its end are dropped, and "~" stands for the home folder. A path that leads nowhere, or an
    // empty one, returns false and leaves the folder as it was.
    const struct {
        const char* typed;
        bool found;
        QString folder;
        QString selected;
    } cases[] = {
        {"docs", true, work.filePath(QStringLiteral("docs")), {}},
        {"docs/plan.txt", true, work.filePath(QStringLiteral("docs")), work.filePath(QStringLiteral("docs/plan.txt"))},
        {" docs/ ", true, work.filePath(QStringLiteral("docs")), {}},
        {"~", true, QDir::homePath(), {}},
        {"missing", false, work.path(), {}},
        {"", false, work.path(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a chooser and a place of its own, so where one case ends doesn't move the
        // start of the next.
        DriveFileChooser chooser(std::make_shared<DriveChooserPlace>(DriveChooserPlace{work.path()}));
        EXPECT_EQ(chooser.go(QString::fromUtf8(c.typed)), c.found);
        EXPECT_EQ(chooser.folder(), QUrl::fromLocalFile(c.folder));
        EXPECT_EQ(chooser.selected(), c.selected.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.selected));
    }

    // A folder gone since it was last shown gives way to the home folder; up stops at the root.
    DriveFileChooser gone(
        std::make_shared<DriveChooserPlace>(DriveChooserPlace{work.filePath(QStringLiteral("gone"))}));
    EXPECT_EQ(gone.folder(), QUrl::fromLocalFile(QDir::homePath()));
    // At the root there is no parent to go to, so going up has to leave the folder unchanged.
    DriveFileChooser root(std::make_shared<DriveChooserPlace>(DriveChooserPlace{QDir::rootPath()}));
    root.up();
    EXPECT_EQ(root.folder(), QUrl::fromLocalFile(QDir::rootPath()));
}

TEST_F(DrivePagesTest, AChoiceThatIsNoLocalFileOrAChooserThatCannotShowSaysSo)
{
    ASSERT_TRUE(showFiles());
    auto* viewModel = qobject_cast<KorvelDriveFilesViewModel*>(kit.viewModel());
    // Called on the view model directly, since the screen's own chooser lists local folders and
    // offers no such address.
    viewModel->uploadChosen(QUrl(QStringLiteral("https://example.com/a.txt")));
    viewModel->chooserFailed();
    // The messages come in the order of the two calls. Neither is waited for, as both are known at
    // once without a request.
    EXPECT_EQ(notices(), (QStringList{l10n::tr().drive.files.readFailed(), l10n::tr().drive.files.chooserFailed()}));
    EXPECT_EQ(app.requests("POST", "/api/me/drive/files/upload-url"), 0);
}

TEST_F(DrivePagesTest, ATransferOutlivesItsScreenAndAnotherScreenOfTheVolumeCancelsIt)
{
    // Some 64 KB, enough for the progress to have something to count.
    picker->path = pickable(QStringLiteral("big.bin"), QByteArray(64 * 1024, 'x'));
    ScriptedReply held = ScriptedReply::json(201, "{}");
    // The storage takes the whole body but keeps its answer back, so the upload stays running
    // until it is cancelled.
    held.holdHead = true;
    acceptUploads(held);
    ASSERT_TRUE(showFiles());
    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 1; }));
    // Turns null when the first screen's view model is destroyed, which is the proof that what
    // shows the progress later is a new screen.
    QPointer<QObject> first = kit.viewModel();

    kit.show("/drive");
    ASSERT_TRUE(kit.waitFor([&] { return first.isNull(); })) << "the files screen has closed";
    // Opens the same volume again. The new view model has to find the running transfer, which
    // therefore can't belong to the screen that started it.
    ASSERT_TRUE(showFiles());
    QQuickItem* cancel = kit.find("files.upload.cancel");
    ASSERT_TRUE(kit.waitFor([&] { return cancel->isVisible(); }));
    EXPECT_TRUE(kit.find("files.upload.progress")->isVisible());
    EXPECT_FALSE(kit.find("files.upload")->isVisible());
    // All bytes have been sent and just the answer is missing, so the progress is complete while
    // the upload still counts as running.
    EXPECT_DOUBLE_EQ(kit.viewModel()->property("uploadProgress").toDouble(), 1.0) << "every byte went out";
    kit.gallery("drive", "files", "uploading");

    // A transfer belongs to its volume, so the screen of volume 9 must not show the one that runs
    // for volume 4.
    kit.show(QStringLiteral("/drive/volume/9"), QStringLiteral("Photos"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.file.6") != nullptr; }));
    EXPECT_FALSE(kit.viewModel()->property("uploading").toBool()) << "another volume shows none";

    ASSERT_TRUE(showFiles());
    kit.click(kit.find("files.upload.cancel"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.viewModel()->property("uploading").toBool(); }));
    // A cancelled upload has one message and no failure besides it.
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.cancelled()});
    EXPECT_TRUE(kit.find("files.upload")->isVisible());
}

// A held upload whose screen is left by a way back, or whose user signs out: its answer acts on no
// screen that has gone and only the snackbar tells of it.
TEST_F(DrivePagesTest, AnUploadAnsweredAfterItsScreenWentEndsWithoutIt)
{
    picker->path = pickable(QStringLiteral("report.pdf"), "pdf bytes");
    ScriptedReply held = ScriptedReply::json(201, "{}");
    held.holdHead = true;
    acceptUploads(held);
    // Each way names how the screen is left and whether its closing is waited for. Sign-out has to
    // be the last one, because the round after it would need a signed-in user.
    const struct {
        const char* way;
        std::function<void()> leave;
        bool closes;
    } ways[] = {
        {"back", [&] { kit.show("/drive"); }, true},
        {"sign-out", [&] { testing::wait(app.session->signOut()); }, false},
    };
    for (const auto& way : ways) {
        // Makes the storage hold its answers again, since each round ends with a release.
        storage.hold();
        ASSERT_TRUE(showFiles()) << way.way;
        // The storage keeps what it received over both rounds, so the new upload shows as one more
        // than before and not as a fixed number.
        const std::size_t sent = storage.received().size();
        kit.click(kit.find("files.upload"));
        ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == sent + 1; })) << way.way;
        QPointer<QObject> screen = kit.viewModel();
        way.leave();
        if (way.closes) {
            ASSERT_TRUE(kit.waitFor([&] { return screen.isNull(); })) << way.way;
        }
        // The answer comes after the user has left, which is the moment this test is about.
        storage.release();
        ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); })) << way.way;
        EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.uploaded(QStringLiteral("report.pdf"))}) << way.way;
        // After the sign-out the screen may or may not have gone. If it is still there, it must
        // not go on showing an upload.
        EXPECT_TRUE(screen.isNull() || !screen->property("uploading").toBool()) << way.way;
    }
}

// The run ends (its container goes) while an upload is held: the upload is cancelled, and its
// answer, when it comes, reaches nothing of the run that has gone.
TEST_F(DrivePagesTest, AnUploadHeldWhenTheRunEndsIsDroppedUnheard)
{
    const QString path = pickable(QStringLiteral("report.pdf"), "pdf bytes");
    ScriptedReply held = ScriptedReply::json(201, "{}");
    held.holdHead = true;
    acceptUploads(held);
    // A second run next to the fixture's own, with its own client, so it can be ended in the
    // middle of the test while the kit still turns the event loop.
    auto run = std::make_unique<ProviderContainer>(runOverrides());
    // Watches the client without holding it, because the end of the transfer is seen by the client
    // going away.
    std::weak_ptr<DriveClient> client = run->read(driveClientProvider);
    {
        // Made by hand without a page, and confined to this block so that it goes before the
        // container it was built with.
        KorvelDriveFilesViewModel screen(*run, PageHandle(), 4, QStringLiteral("Docs"));
        screen.uploadChosen(QUrl::fromLocalFile(path));
        ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 1; }));
    }
    // Ends the run first and answers afterwards. The other way round the upload would simply
    // succeed.
    run.reset();
    storage.release();
    // The transfer holds the client until it has ended.
    ASSERT_TRUE(kit.waitFor([&] { return client.expired(); }));
    // Both runs share the fixture's snackbar, so a message from the one that ended would be seen
    // here.
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(DrivePagesTest, AShareLinkIsShownThenCopiedOrShared)
{
    // The token holds a space on purpose: the link has to carry it as %20, or it would break when
    // pasted.
    app.backend.server.on("POST", "/api/me/drive/shares",
                          ScriptedReply::json(201, R"({"ok":true,"data":{"share_id":3,"token":"tok en"}})"));
    ASSERT_TRUE(showFiles());
    // The port is that of the loopback back end for this run, so the link is put together from it.
    const QString link = QStringLiteral("http://127.0.0.1:%1/s/tok%20en").arg(app.baseUrl().port());

    kit.click(kit.find("files.share.5"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.share.link") != nullptr; }));
    EXPECT_EQ(kit.find("files.share.link")->property("text").toString(), link);
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().drive.files.shareTitle(QStringLiteral("notes.txt"))));
    kit.gallery("drive", "files", "share-sheet");
    kit.click(kit.find("files.share.copy"));
    // Read straight after the click, as copying needs no request.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.linkCopied()});

    // The sheet is opened a second time for its other button, so the creation of a link is asked
    // for again.
    kit.click(kit.find("files.share.5"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.share.share") != nullptr; }));
    kit.click(kit.find("files.share.share"));
    ASSERT_TRUE(kit.waitFor([&] { return !shareSheet->texts.isEmpty(); }));
    // The link alone is handed over, with no text round it.
    EXPECT_EQ(shareSheet->texts, QStringList{link});

    app.backend.server.on("POST", "/api/me/drive/shares", ScriptedReply::json(500, R"({"ok":false})"));
    // Drops whatever the successful sharing may have said, so that the wait below is met by the
    // failure.
    notices();
    kit.click(kit.find("files.share.5"));
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->showing(); }));
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.shareFailed()});
}

TEST_F(DrivePagesTest, AFileIsDeletedAfterItsConfirmationAndTheListsReload)
{
    app.backend.server.on("DELETE", "/api/me/drive/files/6", ScriptedReply::json(200, R"({"ok":true})"));
    ASSERT_TRUE(showFiles());
    // Counted before the dialog opens, as the reload comes by itself once the file is gone.
    const int files = app.requests("GET", "/api/me/drive/files");
    kit.click(kit.find("files.delete.6"));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().drive.files.deleteFileTitle(QStringLiteral("big.iso"))));
    // Confirms by keyboard: the dialog has to take Enter as its confirmation without a click or a
    // Tab first.
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/me/drive/files") > files; }));
    // Once and no more, so an Enter handled twice would be noticed.
    EXPECT_EQ(app.requests("DELETE", "/api/me/drive/files/6"), 1);
    EXPECT_EQ(notices(), QStringList{l10n::tr().drive.files.deleted(QStringLiteral("big.iso"))});
}

TEST_F(DrivePagesTest, AFailedFileListIsLoadedAgainByItsRetry)
{
    // Replaces the fixture's list before the page opens, so the first load fails and the retry
    // control appears.
    app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(502, R"({"ok":false})"));
    kit.show(QStringLiteral("/drive/volume/4"), QStringLiteral("Docs"));
    QQuickItem* retry = kit.find("files.retry");
    ASSERT_TRUE(kit.waitFor([&] { return retry->isVisible(); }));
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().drive.files.loadFailed()));
    kit.gallery("drive", "files", "failed");
    // The good list goes in before the click, because the retry asks at once.
    app.backend.server.on("GET", "/api/me/drive/files", ScriptedReply::json(200, kFiles));
    kit.click(retry);
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("files.file.5") != nullptr; }));
}

TEST(DriveJourneyTest, ASignedInUserCreatesAVolumeThenUploadsAndDownloadsAFile)
{
    QTemporaryDir work;
    const QString picked = work.filePath(QStringLiteral("report.pdf"));
    QFile file(picked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pdf bytes");
    // Closed before anything reads it, so that its nine bytes are on disk when the upload opens
    // the path.
    file.close();
    LoopbackServer storage;
    storage.on("POST", "/put", ScriptedReply::json(201, "{}"));
    storage.on("GET", "/blob/21", ScriptedReply{200, {}, "pdf bytes"});
    testing::SignedInApp app;
    // A short name for the back end, whose replies are exchanged several times as the user's
    // actions change what it would list.
    auto& backend = app.backend.server;
    backend.on("GET", "/api/me/drive/volumes", ScriptedReply::json(200, kVolumes));
    backend.on("POST", "/api/me/drive/volumes",
               ScriptedReply::json(201, R"({"ok":true,"data":{"id":11,"name":"Music"}})"));
    backend.on("GET", "/api/me/drive/files", ScriptedReply::json(200, R"({"ok":true,"data":[]})"));
    backend.on("POST", "/api/me/drive/files/upload-url",
               ScriptedReply::json(200,
                                   R"({"ok":true,"data":{"upload_url":")" + storage.url("/put").toString().toStdString()
                                       + R"("}})"));
    backend.on("GET", "/api/me/drive/files/21/download-url",
               ScriptedReply::json(200,
                                   R"({"ok":true,"data":{"download_url":")"
                                       + storage.url("/blob/21").toString().toStdString() + R"("}})"));
    app.signIn();
    auto picker = std::make_shared<FakeFilePicker>();
    picker->path = picked;
    auto shareSheet = std::make_shared<FakeShareSheet>();
    auto folders = std::make_shared<FakeFolderOpener>();
    auto clock = std::make_shared<testing::FakeClock>();
    // The snackbar runs on a clock that this test moves by hand, so messages stay until it is
    // advanced.
    auto snackbar = std::make_shared<ui::SnackbarQueue>(*clock);
    testing::JourneyKit kit(app.overrides({
        snackbarQueueProvider.overrideWithValue(snackbar),
        driveClientProvider.overrideWithValue(std::make_shared<DriveClient>(app.baseUrl(), app.http, app.backend.clock,
                                                                            QStringList{QStringLiteral("http")})),
        driveDownloadFolderProvider.overrideWith(
            [&work](Ref) { return std::make_shared<DriveDownloadFolder>(work.filePath(QStringLiteral("downloads"))); }),
        filePickerProvider.overrideWithValue(std::shared_ptr<FilePicker>(picker)),
        shareSheetProvider.overrideWithValue(std::shared_ptr<ShareSheet>(shareSheet)),
        folderOpenerProvider.overrideWithValue(std::shared_ptr<FolderOpener>(folders)),
    }));
    ASSERT_TRUE(kit.router().shellVisible());
    // Waits until the snackbar says `text`, letting earlier messages run out their time.
    const auto says = [&](const QString& text) {
        return kit.waitFor([&] {
            if (kit.visibleTexts().contains(text))
                return true;
            if (snackbar->showing() && snackbar->current() != text)
                clock->advance(std::chrono::milliseconds(500));
            return false;
        });
    };

    kit.open(QStringLiteral("/drive"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.9") != nullptr; }));
    kit.click(kit.find("drive.create"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.create.confirm") != nullptr; }));
    // Goes to whatever has the keyboard, so it also shows that the sheet opens with its name field
    // ready for typing.
    kit.type(QStringLiteral("Music"));
    // Exchanged while the sheet is open, so that the reload after the creation finds the new
    // volume.
    backend.on("GET", "/api/me/drive/volumes",
               ScriptedReply::json(200,
                                   R"({"ok":true,"data":[{"id":11,"name":"Music","quota_bytes":10737418240,)"
                                   R"("used_bytes":0,"status":"active"}]})"));
    kit.click(kit.find("drive.create.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("drive.volume.11") != nullptr; }));
    EXPECT_TRUE(says(l10n::tr().drive.createdName(QStringLiteral("Music"))));

    kit.click(kit.find("drive.volume.11"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.empty") && kit.find("files.empty")->isVisible(); }));
    // The title comes from the volume's row that was clicked, as the empty files reply holds no
    // name.
    EXPECT_EQ(kit.find("files.title")->property("text").toString(), QStringLiteral("Music"));
    // The same step for files: the list that follows the upload has to hold the new file, or its
    // row would not appear.
    backend.on("GET", "/api/me/drive/files",
               ScriptedReply::json(200,
                                   R"({"ok":true,"data":[{"id":21,"name":"report.pdf","size_bytes":9,)"
                                   R"("mime":"application/pdf","on_node":true}]})"));
    kit.click(kit.find("files.upload"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("files.file.21") != nullptr; }));
    EXPECT_TRUE(says(l10n::tr().drive.files.uploaded(QStringLiteral("report.pdf"))));
    ASSERT_EQ(storage.received().size(), 1u);
    EXPECT_EQ(storage.received()[0].parts.at(0).content, "pdf bytes");

    kit.click(kit.find("files.file.21"));
    // The 9 counts the bytes of "pdf bytes", which the storage serves back for this file.
    ASSERT_TRUE(says(l10n::tr().drive.files.downloaded(QStringLiteral("report.pdf"), 9)));
    EXPECT_EQ(shareSheet->files, QStringList{work.filePath(QStringLiteral("downloads/report.pdf"))});
    // Its action is taken by keyboard: Tab reaches it as the window's last control, and the message
    // stays while the keyboard is on it, however long the user takes.
    QQuickItem* showFolder = kit.find("snackbar.action");
    ASSERT_TRUE(showFolder && showFolder->isVisible());
    // Stops after 16 presses at the latest; the check that follows tells whether the control was
    // reached.
    for (int i = 0; i < 16 && kit.focusedItem() != showFolder; ++i)
        kit.press(Qt::Key_Tab);
    ASSERT_EQ(kit.focusedItem(), showFolder);
    // A whole minute passes at once, which would end a message that runs out its time as earlier
    // ones did in says().
    clock->advance(std::chrono::seconds(60));
    kit.settle();
    EXPECT_TRUE(showFolder->isVisible());
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return !folders->opened.isEmpty(); }));
    EXPECT_EQ(folders->opened, QStringList{work.filePath(QStringLiteral("downloads"))});

    // An upload goes on while the user is elsewhere; back on the volume it shows and is cancelled.
    ScriptedReply held = ScriptedReply::json(201, "{}");
    // From here on the storage takes the bytes but doesn't answer, so the second upload stays open
    // while the user moves about.
    held.holdHead = true;
    storage.on("POST", "/put", held);
    kit.click(kit.find("files.upload"));
    // The third request in all: the first upload, the download and now this upload.
    ASSERT_TRUE(kit.waitFor([&] { return storage.received().size() == 3; }));
    kit.open(QStringLiteral("/more"));
    kit.open(QStringLiteral("/drive/volume/11"));
    // The page is new, so its controls are looked up in each try, and the cancel control is tested
    // for null before use.
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* cancel = kit.find("files.upload.cancel");
        return cancel && cancel->isVisible() && kit.find("files.upload.progress")->isVisible();
    }));
    kit.click(kit.find("files.upload.cancel"));
    EXPECT_TRUE(says(l10n::tr().drive.files.cancelled()));
    // With the transfer gone, the upload control takes its place again and a new upload could
    // begin.
    EXPECT_TRUE(kit.waitFor([&] { return kit.find("files.upload") && kit.find("files.upload")->isVisible(); }));
}

}  // namespace
}  // namespace korvel
