#include "util/redact.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

struct RedactUriCase {
    QString text;
    QString stage;
    QString expected;
};

TEST(RedactTest, UriNamesOnlyTheScheme)
{
    const RedactUriCase cases[] = {
        {"vmess", "base64", "<redacted scheme=vmess stage=base64>"},
        {"hy2://secret@host:443", {}, "<redacted scheme=hy2>"},
        {"hysteria2://pw@h:1", {}, "<redacted scheme=hysteria2>"},
        {"vless://uuid@host:443?x=1", "", "<redacted scheme=vless>"},
        {"", {}, "<redacted scheme=unknown>"},
        {"ss", "base64", "<redacted scheme=unknown stage=base64>"},
        {"trojan", {}, "<redacted scheme=trojan>"},
        {"vmessy://x", {}, "<redacted scheme=unknown>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactUri(c.text, c.stage), c.expected) << c.text.toStdString();
}

TEST(RedactTest, IccidKeepsOnlyTheLastFour)
{
    const QString bullets(4, QChar(0x2022));
    EXPECT_EQ(redactIccid("8988247000001234567"), bullets + "4567");
    EXPECT_EQ(redactIccid("12"), bullets);
    EXPECT_EQ(redactIccid("1234"), bullets + "1234");
}

TEST(RedactTest, BytesCountsUtf16Units)
{
    EXPECT_EQ(redactBytes(QString(44, 'x')), "<redacted 44 bytes>");
    EXPECT_EQ(redactBytes(std::nullopt), "<redacted 0 bytes>");
}

}  // namespace
}  // namespace korvel
