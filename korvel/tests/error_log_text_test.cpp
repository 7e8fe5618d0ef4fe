/*
 * Compares the text errorLogText gives for a caught error with the expected one, over a table of
 * failures made by a real parse or by make_exception_ptr.
 */
#include "errors.h"
#include "uncaught_errors.h"
#include "util/json.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvel {
namespace {

std::exception_ptr parseFailure(const char* text)
{
    try {
        static_cast<void>(json::parse(QByteArray(text)));
    } catch (...) {
        return std::current_exception();
    }
    // Text that parses gives a null pointer, which errorLogText words as "unknown", so a parse
    // case that no longer fails shows up as a mismatch.
    return nullptr;
}

TEST(ErrorLogText, NamesTheFailureWithoutQuotingWhatItRead)
{
    // Byte positions count from 1: in {"n": 1e400} the number fills bytes 7 to 11 and is reported
    // at its last byte, 11.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"a malformed sign-in answer", parseFailure(R"({"access_token": eyJhbGciOiJIUzI1NiJ9})"),
         "parse_error at byte 18"},
        {"a number beyond a double", parseFailure(R"({"n": 1e400})"), "parse_error at byte 11"},
        {"a library's message", std::make_exception_ptr(std::runtime_error("https://x.example/?sig=secret")),
         "runtime_error"},
        {"the program's own failure",
         std::make_exception_ptr(KorvelTransportException("timeout contacting https://api.example/me")),
         "KorvelTransportException(timeout contacting https://api.example/me)"},
        {"a wrongly typed member", std::make_exception_ptr(DataFormatError("member \"id\" must be text, not number")),
         "DataFormatError: member \"id\" must be text, not number"},
        {"no failure", nullptr, "unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorLogText(c.error), c.text);
    }
}

}  // namespace
}  // namespace korvel
