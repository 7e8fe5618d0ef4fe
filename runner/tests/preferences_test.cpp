#include "plugins/preferences_plugin.h"

#include "channel_hub.h"
#include "platform/channel_preferences_store.h"

#include "kit/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvel::runner::plugins {
namespace {

// One run of the app: the native side over the file and the App's store over the channel.
struct Session {
    explicit Session(const QString& path)
    {
        installPreferences(hub, std::make_shared<PreferencesFile>(path));
        store = testing::wait(ChannelPreferencesStore::open(hub));
    }

    engine::ChannelHub hub;
    std::unique_ptr<ChannelPreferencesStore> store;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class PreferencesTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("preferences.json"));
};

TEST_F(PreferencesTest, EveryTypeKeptAcrossARestart)
{
    {
        Session first(m_path);
        testing::wait(first.store->setString("korvel.text", "hello"));
        testing::wait(first.store->setString("korvel.empty_text", ""));
        testing::wait(first.store->setStringList("korvel.list", {"a", "b"}));
        testing::wait(first.store->setStringList("korvel.empty_list", {}));
        testing::wait(first.store->setBool("korvel.flag", false));
        testing::wait(first.store->setDouble("korvel.whole", 3.0));
        testing::wait(first.store->setDouble("korvel.fraction", 0.1));
        testing::wait(first.store->setString("korvel.removed", "gone"));
        testing::wait(first.store->remove("korvel.removed"));
    }
    Session second(m_path);
    const PreferencesStore& store = *second.store;

    EXPECT_EQ(store.getString("korvel.text"), QStringLiteral("hello"));
    EXPECT_EQ(store.getString("korvel.empty_text"), QString());
    EXPECT_EQ(store.getStringList("korvel.list"), QStringList({"a", "b"}));
    EXPECT_EQ(store.getStringList("korvel.empty_list"), QStringList());
    EXPECT_EQ(store.getBool("korvel.flag"), false);
    EXPECT_EQ(store.getDouble("korvel.whole"), 3.0);
    EXPECT_EQ(store.getDouble("korvel.fraction"), 0.1);
    EXPECT_FALSE(store.contains("korvel.removed"));
    // A read as another type answers nothing rather than a converted value.
    EXPECT_EQ(store.getBool("korvel.text"), std::nullopt);
    EXPECT_EQ(store.getString("korvel.whole"), std::nullopt);
    EXPECT_EQ(store.getStringList("korvel.text"), std::nullopt);
}

TEST_F(PreferencesTest, ValuesOfOtherShapesStayInTheFile)
{
    writeFile(m_path, R"({"korvel.nested": {"a": 1}, "korvel.mixed": ["a", 1], "korvel.text": "x"})");
    Session session(m_path);
    EXPECT_FALSE(session.store->contains("korvel.nested"));
    EXPECT_FALSE(session.store->contains("korvel.mixed"));

    testing::wait(session.store->setBool("korvel.flag", true));

    const QJsonObject onDisk = QJsonDocument::fromJson(readFile(m_path)).object();
    EXPECT_EQ(onDisk.value("korvel.nested").toObject().value("a").toInt(), 1);
    EXPECT_EQ(onDisk.value("korvel.mixed").toArray().size(), 2);
    EXPECT_EQ(onDisk.value("korvel.text").toString(), "x");
    EXPECT_TRUE(onDisk.value("korvel.flag").toBool());
}

TEST_F(PreferencesTest, WriteReplacesTheFileWhole)
{
    Session session(m_path);
    testing::wait(session.store->setString("korvel.a", "1"));
    testing::wait(session.store->setString("korvel.b", "2"));

    // Written through a temporary beside it and renamed: no partial or leftover files.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"preferences.json"});
    const QJsonObject onDisk = QJsonDocument::fromJson(readFile(m_path)).object();
    EXPECT_EQ(onDisk.keys(), QStringList({"korvel.a", "korvel.b"}));
}

TEST_F(PreferencesTest, FailedWriteThrowsAndLeavesTheOldValue)
{
    // The parent "folder" is a plain file, so no file can be written below it.
    writeFile(m_dir.filePath("blocker"), "x");
    Session session(m_dir.filePath("blocker/preferences.json"));

    EXPECT_THROW(testing::wait(session.store->setString("korvel.a", "1")), PlatformException);
    EXPECT_FALSE(session.store->contains("korvel.a"));
}

TEST_F(PreferencesTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"broken JSON", R"({"korvel.text": "hel)"},
        {"not an object", R"(["korvel.text"])"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        writeFile(path, c.content);

        Session session(path);
        EXPECT_FALSE(session.store->contains("korvel.text")) << c.name;
        const QStringList aside = QDir(dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.name;
        EXPECT_EQ(readFile(dir.filePath(aside.first())), c.content) << c.name;

        // The store works on: a new file, and the damaged copy is still there.
        testing::wait(session.store->setString("korvel.text", "new"));
        EXPECT_EQ(Session(path).store->getString("korvel.text"), QStringLiteral("new")) << c.name;
        EXPECT_EQ(readFile(dir.filePath(aside.first())), c.content) << c.name;
    }
}

TEST_F(PreferencesTest, TheFileItsDamagedCopiesAndItsFolderAreTheUsersOnly)
{
    const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions privateFolder = privateFile | QFile::ExeOwner;
    const auto mode = [](const QString& path) {
        return QFileInfo(path).permissions()
            & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
               | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    };
    const struct {
        const char* name;
        std::optional<QByteArray> before;  // none: a first start
    } cases[] = {
        {"first start", std::nullopt},
        {"an earlier world-readable file", QByteArray(R"({"korvel.text": "old"})")},
        {"a damaged file", QByteArray(R"({"korvel.text": )")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("config");
        const QString path = folder + "/preferences.json";
        if (c.before) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile::setPermissions(
                folder, privateFolder | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            writeFile(path, *c.before);
            QFile::setPermissions(path, privateFile | QFile::ReadGroup | QFile::ReadOther);
        }
        Session session(path);
        testing::wait(session.store->setString("korvel.text", "new"));
        EXPECT_EQ(mode(folder), privateFolder);
        EXPECT_EQ(mode(path), privateFile);
        for (const QString& aside : QDir(folder).entryList({"preferences.json.corrupt-*"}, QDir::Files))
            EXPECT_EQ(mode(folder + "/" + aside), privateFile) << aside.toStdString();
    }
}

TEST_F(PreferencesTest, UnreadableFileIsNeitherReadNorOverwritten)
{
    // A folder in the file's place cannot be read; it is moved aside like any damaged file.
    ASSERT_TRUE(QDir().mkpath(m_path));
    Session session(m_path);
    EXPECT_EQ(QDir(m_dir.path()).entryList({"preferences.json.corrupt-*"}, QDir::Dirs).size(), 1);
    testing::wait(session.store->setBool("korvel.flag", true));
    EXPECT_TRUE(QFileInfo(m_path).isFile());
}

TEST_F(PreferencesTest, WrongValueTypeIsRejected)
{
    Session session(m_path);
    MethodChannel channel(session.hub, "korvel.plugins/preferences");
    try {
        testing::wait(channel.invokeMethod("setDouble", QVariantMap{{"key", "korvel.x"}, {"value", "3"}}));
        FAIL() << "a text stored as a double";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code(), "invalid_argument");
    }
    EXPECT_FALSE(QFile::exists(m_path));
}

}  // namespace
}  // namespace korvel::runner::plugins
