#include "util/http_answer_reader.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct Case {
    const char* name;
    QByteArray bytes;
    bool endsConnection;  // the connection closes after the bytes
    int status;           // 0: the bytes are refused
    QByteArray body;
};

// Every answer is read the same whether it comes in one piece or a byte at a time.
TEST(HttpAnswerReaderTest, ReadsEveryWayOfSizingTheBody)
{
    const Case cases[] = {
        {"sized", "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}", false, 201, "{}"},
        {"sized, more bytes after it", "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nokEXTRA", false, 200, "ok"},
        {"chunks with an extension and a trailer",
         "HTTP/1.1 413 Too Large\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4;note=x\r\n{\"a\"\r\nB\r\n:\"too big\"}\r\n0\r\nX-Trailer: 1\r\n\r\n",
         false, 413, R"({"a":"too big"})"},
        {"up to the connection's end", "HTTP/1.0 400 Bad\r\nServer: x\r\n\r\nplain text", true, 400, "plain text"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n",
         false, 201, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, 204, ""},
        {"no status line", "SSH-2.0-OpenSSH\r\n\r\n", false, 0, ""},
        {"a status out of range", "HTTP/1.1 999 Odd\r\nContent-Length: 0\r\n\r\n", false, 0, ""},
        {"two sizes", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, 0, ""},
        {"a header without a name", "HTTP/1.1 200 OK\r\n: x\r\nContent-Length: 0\r\n\r\n", false, 0, ""},
        {"a broken chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 0, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true, 0, ""},
        {"no answer at all", "", true, 0, ""},
    };
    for (const Case& c : cases) {
        for (const bool bytewise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (bytewise ? ", byte by byte" : ", in one piece"));
            HttpAnswerReader reader;
            bool accepted = true;
            if (bytewise) {
                for (qsizetype i = 0; i < c.bytes.size() && accepted; ++i)
                    accepted = reader.feed(QByteArrayView(c.bytes).sliced(i, 1));
            } else {
                accepted = reader.feed(c.bytes);
            }
            if (c.endsConnection)
                reader.end();
            if (c.status == 0) {
                EXPECT_FALSE(reader.isComplete());
                EXPECT_FALSE(reader.error().isEmpty());
                continue;
            }
            EXPECT_TRUE(accepted) << reader.error().toStdString();
            ASSERT_TRUE(reader.isComplete());
            EXPECT_EQ(reader.status(), c.status);
            EXPECT_EQ(reader.body(), c.body);
        }
    }
}

TEST(HttpAnswerReaderTest, AnAnswerRunningToTheEndIsCompleteOnlyThen)
{
    HttpAnswerReader reader;
    ASSERT_TRUE(reader.feed("HTTP/1.1 500 Oops\r\n\r\npart"));
    EXPECT_TRUE(reader.hasHead());
    EXPECT_EQ(reader.bodySize(), -1);
    EXPECT_FALSE(reader.isComplete());
    reader.end();
    EXPECT_TRUE(reader.isComplete());
    EXPECT_EQ(reader.body(), "part");
}

TEST(HttpAnswerReaderTest, AnEndlessHeadIsRefused)
{
    HttpAnswerReader reader;
    ASSERT_TRUE(reader.feed("HTTP/1.1 200 OK\r\n"));
    EXPECT_FALSE(reader.feed(QByteArray(128 * 1024, 'x')));
    EXPECT_FALSE(reader.error().isEmpty());
}

}  // namespace
}  // namespace korvel
