#include "util/json.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

std::string nested(int depth)
{
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

TEST(JsonParseTest, EndsInTheParseErrorAloneAndNeverQuotesTheText)
{
    const struct {
        const char* name;
        std::string text;
        std::size_t byte;
    } cases[] = {
        {"a number beyond a double", R"({"port":1e400})", 13},
        {"a negative one", R"([-1e999])", 7},
        {"a sign-in answer cut short", R"({"access_token":"eyJhbGciOiJIUzI1NiJ9.secret)", 45},
        {"a bare token", R"({"access_token":eyJhbGciOiJIUzI1NiJ9})", 17},
        {"trailing text", R"({} eyJhbGci)", 4},
        {"nesting one level too deep", nested(json::kMaxDepth + 1), std::size_t(json::kMaxDepth + 1)},
        {"nesting 80,000 deep", nested(80000), std::size_t(json::kMaxDepth + 1)},
        {"nesting in an object", R"({"a":)" + nested(json::kMaxDepth) + "}", std::size_t(json::kMaxDepth + 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            static_cast<void>(json::parse(QByteArray::fromStdString(c.text)));
            ADD_FAILURE() << "parsed";
        } catch (const Json::parse_error& error) {
            EXPECT_EQ(error.byte, c.byte) << error.what();
            const std::string what = error.what();
            EXPECT_EQ(what.find("eyJ"), std::string::npos) << what;
            EXPECT_EQ(what.find("1e"), std::string::npos) << what;
        }
    }
    EXPECT_EQ(json::parse(QByteArray::fromStdString(nested(json::kMaxDepth))).size(), 1u)
        << "the bound itself is allowed";
    EXPECT_EQ(json::parse(QByteArray(R"({"n":1.5e300,"m":-9223372036854775808})")).at("m"), INT64_MIN);
}

TEST(JsonNumberTest, NumbersBeyondTheIntegerRangeAreRefused)
{
    const struct {
        const char* document;
        std::optional<qint64> integer;  // none: refused as malformed
        std::optional<int> small;
    } cases[] = {
        {R"({"n":42.9})", 42, 42},
        {R"({"n":-42.9})", -42, -42},
        {R"({"n":2147483647})", 2147483647, 2147483647},
        {R"({"n":2147483648})", 2147483648, std::nullopt},
        {R"({"n":4294967697})", 4294967697, std::nullopt},
        {R"({"n":9223372036854775807})", INT64_MAX, std::nullopt},
        {R"({"n":9223372036854775808})", std::nullopt, std::nullopt},
        {R"({"n":18446744073709551615})", std::nullopt, std::nullopt},
        {R"({"n":1e19})", std::nullopt, std::nullopt},
        {R"({"n":1e300})", std::nullopt, std::nullopt},
        {R"({"n":-1e300})", std::nullopt, std::nullopt},
        {R"({"n":-9223372036854775808})", INT64_MIN, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const Json document = json::parse(QByteArray(c.document));
        if (c.integer) {
            EXPECT_EQ(json::integer(document, {"n"}), *c.integer);
        } else {
            EXPECT_THROW(static_cast<void>(json::integer(document, {"n"})), DataFormatError);
        }
        if (c.small) {
            EXPECT_EQ(json::optionalInt(document, {"n"}), c.small);
        } else {
            EXPECT_THROW(static_cast<void>(json::optionalInt(document, {"n"})), DataFormatError);
        }
    }
}

}  // namespace
}  // namespace korvel
