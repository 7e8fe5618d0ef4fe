/*
 * Creates flag tiles in a real QML engine, points each at a loopback HTTP server and checks
 * whether the picture or the emoji ends up drawn. A test scripts the server's replies, builds a
 * tile through the fixture and waits for its picture to reach Ready or Error before reading pixels
 * or visibility. Tiles of one test share the fixture's engine and server, so a picture fetched for
 * one tile can serve a later one, and the last two tests depend on that sharing.
 */
#include "esim_screens.h"
#include "features/esim/presentation/esim_flag_picture.h"
#include "features/esim/presentation/esim_flag_pictures.h"

#include "kit/app/qml_warning_check.h"
#include "kit/app/render_item.h"
#include "kit/loopback_server.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvel {
namespace {

using testing::LoopbackServer;
using testing::ScriptedReply;

// Answers every request with `body` and no Content-Length: the body ends where the connection
// does, as an HTTP/1.0 server may send it.
class UnmeasuredServer final {
public:
    explicit UnmeasuredServer(QByteArray body) : m_body(std::move(body))
    {
        // A non-fatal check, because gtest's fatal ones return a void expression, which a
        // constructor may not do. After a failed listen, construction goes on with the failure
        // recorded.
        EXPECT_TRUE(testing::listenOnLoopback(m_server));
        // The handlers capture this, so the object has to stay where it was built; the QTcpServer
        // member already rules out copying and moving it.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // The socket is a child of the server and is deleted with it, so nothing here frees
            // it.
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + m_body);
                // Closes after the pending bytes are written; abort() would drop them and cut the
                // body short.
                socket->disconnectFromHost();
            });
        });
    }

    // Any path gets the same body, so a case that needs another body needs another server. The
    // path must start with a slash, as it follows the port directly.
    [[nodiscard]] QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// Flag tiles against a loopback flag service, in an engine that fails the test on any QML warning.
class EsimFlagPictureTest : public ::testing::Test {
protected:
    EsimFlagPictureTest() { engine.addImportPath(QStringLiteral("qrc:/")); }

    // A Japanese tile whose picture comes from `url`, or none when `url` is empty.
    std::unique_ptr<QQuickItem> tile(const QUrl& url)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Korvel\nEsimFlag { emoji: '\U0001F1EF\U0001F1F5' }",
                          QUrl(QStringLiteral("qrc:/tile.qml")));
        // create() hands ownership to the caller. A failed creation gives null, which is reported
        // here and left for the test's own ASSERT to stop on.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        // The address is set after creation, so the tile starts as one without a picture and then
        // changes, even when the address is empty.
        if (item)
            item->setProperty("imageUrl", url);
        return item;
    }

    // Called by the test rather than the constructor, so that a test can first let the same
    // address fail.
    void serveJapan()
    {
        flags.on("GET", "/w160/jp.png", ScriptedReply{200, {{"Content-Type", "image/png"}}, testing::flagPng()});
    }

    static QQuickItem* picture(QQuickItem& tile)
    {
        return tile.findChild<QQuickItem*>(QStringLiteral("esimFlag.image"));
    }

    // Gives -1 when the tile has no picture item, so that polling goes on instead of following a
    // null pointer.
    static int status(QQuickItem& tile)
    {
        QQuickItem* shown = picture(tile);
        return shown ? shown->property("status").toInt() : -1;
    }

    // A guard, not a timing: the sanitizer build on a busy machine reads the largest bodies slowly.
    static bool settled(QQuickItem& tile)
    {
        // qWaitFor runs the event loop between checks, which the sockets of UnmeasuredServer need
        // in order to answer. Either end state counts as settled; the caller checks which one it
        // got.
        return QTest::qWaitFor(
            [&] {
                const int now = status(tile);
                return now == int(EsimFlagPicture::Status::Ready) || now == int(EsimFlagPicture::Status::Error);
            },
            30000);
    }

    // Declared before the engine, so it is built first and destroyed last and still exists while
    // the engine is torn down.
    testing::QmlWarningCheck warnings;
    QQmlEngine engine;
    LoopbackServer flags;
};

TEST_F(EsimFlagPictureTest, APictureThatCannotBeHadLeavesTheEmojiWithoutAWarning)
{
    serveJapan();
    flags.on("GET", "/w160/garbled.png", ScriptedReply{200, {{"Content-Type", "image/png"}}, "not a picture"});
    const testing::DroppingServer dropping;
    // The flag picture with bytes after its end, which a picture reader skips.
    const auto padded = [](qint64 size) {
        QByteArray bytes = QByteArray::fromStdString(testing::flagPng());
        return bytes + QByteArray(size - bytes.size(), '\0');
    };
    // The limit is inclusive: exactly kFlagPictureMaxBytes must load and one byte more must fail,
    // both with a declared length and without one.
    const QByteArray within = padded(kFlagPictureMaxBytes);
    const QByteArray over = padded(kFlagPictureMaxBytes + 1);
    flags.on("GET", "/within.png", ScriptedReply{200, {{"Content-Type", "image/png"}}, within.toStdString()});
    flags.on("GET", "/over.png", ScriptedReply{200, {{"Content-Type", "image/png"}}, over.toStdString()});
    const UnmeasuredServer unmeasuredWithin(within);
    const UnmeasuredServer unmeasuredOver(over);
    const UnmeasuredServer unmeasuredHuge(padded(64 * kFlagPictureMaxBytes));
    const struct {
        const char* name;
        QUrl url;
        EsimFlagPicture::Status status;
    } cases[] = {
        {"served", flags.url(QStringLiteral("/w160/jp.png")), EsimFlagPicture::Status::Ready},
        {"a flag the service lacks", flags.url(QStringLiteral("/w160/xx.png")), EsimFlagPicture::Status::Error},
        {"a body that is no picture", flags.url(QStringLiteral("/w160/garbled.png")), EsimFlagPicture::Status::Error},
        {"a connection closed unanswered", dropping.url(QStringLiteral("/w160/jp.png")),
         EsimFlagPicture::Status::Error},
        {"a picture at the size limit", flags.url(QStringLiteral("/within.png")), EsimFlagPicture::Status::Ready},
        {"a byte over it", flags.url(QStringLiteral("/over.png")), EsimFlagPicture::Status::Error},
        {"at the limit, without a length", unmeasuredWithin.url(QStringLiteral("/jp.png")),
         EsimFlagPicture::Status::Ready},
        {"a byte over it, without a length", unmeasuredOver.url(QStringLiteral("/jp.png")),
         EsimFlagPicture::Status::Error},
        {"far over it, without a length", unmeasuredHuge.url(QStringLiteral("/jp.png")),
         EsimFlagPicture::Status::Error},
    };
    const std::unique_ptr<QQuickItem> bare = tile({});
    ASSERT_TRUE(bare);
    // The reference for the failing cases. It has the same size as the renders below, since QImage
    // equality compares size as well as pixels.
    const QImage emojiOnly = testing::renderItem(*bare, QSize(44, 32));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QQuickItem> shown = tile(c.url);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(settled(*shown));
        EXPECT_EQ(status(*shown), int(c.status));
        EXPECT_EQ(picture(*shown)->isVisible(), c.status == EsimFlagPicture::Status::Ready);
        const QImage drawn = testing::renderItem(*shown, QSize(44, 32));
        // Pixel (22, 16) is the centre of the 44 by 32 render. A failed picture is held to more
        // than one pixel: the whole tile must equal the bare one.
        if (c.status == EsimFlagPicture::Status::Ready)
            EXPECT_EQ(QColor(drawn.pixel(22, 16)), QColor(0xbc, 0x00, 0x2d)) << "the picture covers the emoji";
        else
            EXPECT_EQ(drawn, emojiOnly) << "the tile shows its emoji as one without a picture does";
    }
}

// The first two tiles are created before the event loop runs again, so both want the picture while
// it is still on its way. The third is read without waiting, so it must be Ready as soon as it is
// built. The earlier tiles are still alive then.
TEST_F(EsimFlagPictureTest, TilesOfOneFlagFetchItsPictureOnce)
{
    serveJapan();
    const QUrl url = flags.url(QStringLiteral("/w160/jp.png"));
    const std::unique_ptr<QQuickItem> first = tile(url);
    const std::unique_ptr<QQuickItem> second = tile(url);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(settled(*first) && settled(*second));
    const std::unique_ptr<QQuickItem> later = tile(url);
    ASSERT_TRUE(later);
    EXPECT_EQ(status(*later), int(EsimFlagPicture::Status::Ready)) << "a fetched picture is kept";
    EXPECT_EQ(flags.received().size(), 1u);
}

// Nothing is scripted for the address at first, so the first tile ends in Error. That tile stays
// alive while the second asks for the same address, so a remembered failure would show up here.
TEST_F(EsimFlagPictureTest, AFailedPictureIsFetchedAgainByTheNextTile)
{
    const QUrl url = flags.url(QStringLiteral("/w160/jp.png"));
    const std::unique_ptr<QQuickItem> offline = tile(url);
    ASSERT_TRUE(offline);
    ASSERT_TRUE(settled(*offline));
    EXPECT_EQ(status(*offline), int(EsimFlagPicture::Status::Error));
    serveJapan();
    const std::unique_ptr<QQuickItem> online = tile(url);
    ASSERT_TRUE(online);
    ASSERT_TRUE(settled(*online));
    EXPECT_EQ(status(*online), int(EsimFlagPicture::Status::Ready));
}

}  // namespace
}  // namespace korvel
