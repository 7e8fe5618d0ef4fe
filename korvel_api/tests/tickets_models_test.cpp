/*
 * Feeds JSON literals to the ticket models' static readers and checks which malformed input is
 * tolerated and which throws. Scalars of the wrong type are converted or fall back to a default
 * and stray list elements are skipped, while an out-of-range id or a replies value that is not a
 * list raises DataFormatError.
 */
#include "models/tickets_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(TicketsModelsTest, TicketReadsLeniently)
{
    // Digits in a string parse, 7.9 is cut to 7, and other text, true or null give 0. In these
    // rows just CLOSED counts as not open, so letter case does not matter and a missing or unknown
    // status stays open.
    const struct {
        const char* row;
        qint64 id;
        const char* status;
        bool open;
    } cases[] = {
        {R"({"id":"15","status":"open"})", 15, "open", true},
        {R"({"id":"fifteen"})", 0, "", true},
        {R"({"id":7.9,"status":"CLOSED"})", 7, "CLOSED", false},
        {R"({"id":true,"status":3})", 0, "3", true},
        {R"({"id":null})", 0, "", true},
    };
    for (const auto& c : cases) {
        const SupportTicket ticket = SupportTicket::fromJson(json::parse(c.row));
        EXPECT_EQ(ticket.id, c.id) << c.row;
        EXPECT_EQ(ticket.status, c.status) << c.row;
        EXPECT_EQ(ticket.isOpen(), c.open) << c.row;
    }
    const SupportTicket ticket = SupportTicket::fromJson(json::parse(R"({"subject":5,"created_at":"2025-01-01"})"));
    EXPECT_EQ(ticket.subject, "5");
    EXPECT_EQ(ticket.body, "");
    EXPECT_EQ(ticket.createdAt, "2025-01-01");
    EXPECT_EQ(ticket.updatedAt, std::nullopt);
}

TEST(TicketsModelsTest, NumbersBeyondTheIntegerRangeAreMalformed)
{
    // A signed 64-bit id ends near 9.22e18, so 1e19 and the largest unsigned 64-bit value both
    // fall outside.
    for (const char* row : {R"({"id":1e300})", R"({"id":1e19})", R"({"id":18446744073709551615})", R"({"id":-1e300})"})
        EXPECT_THROW(static_cast<void>(SupportTicket::fromJson(json::parse(row))), DataFormatError) << row;
    // 2^53 + 1 has no exact double, so a reader going through floating point would fail here.
    EXPECT_EQ(SupportTicket::fromJson(json::parse(R"({"id":9007199254740993})")).id, 9007199254740993);
}

TEST(TicketsModelsTest, ListReadsTheDataList)
{
    EXPECT_EQ(SupportTicketList::fromEnvelope(json::parse(R"({"data":[{"id":1},"x",{"id":2}],"meta":{"total":2}})"))
                  .tickets.size(),
              2u);
    EXPECT_TRUE(SupportTicketList::fromEnvelope(json::parse(R"({"data":{"id":1}})")).tickets.empty());
}

TEST(TicketsModelsTest, DetailStartsWithTheTicketsOwnText)
{
    // The ticket's own body becomes message 0; the bare 4 is skipped and three replies follow,
    // making four. A reply without author_type is kept and counts as not staff.
    const SupportTicketDetail detail =
        SupportTicketDetail::fromJson(json::parse(R"({"id":3,"body":"Help","created_at":"t0",
        "replies":[{"author_type":"ADMIN","body":"On it","author_name":"Ana"},{"author_type":"Customer","body":"Thanks"},4,
                   {"body":"?"}]})"));
    ASSERT_EQ(detail.messages.size(), 4u);
    EXPECT_FALSE(detail.messages[0].isStaff);
    EXPECT_EQ(detail.messages[0].body, "Help");
    EXPECT_EQ(detail.messages[0].createdAt, "t0");
    EXPECT_TRUE(detail.messages[1].isStaff);
    EXPECT_EQ(detail.messages[1].authorName, "Ana");
    EXPECT_FALSE(detail.messages[2].isStaff);
    EXPECT_FALSE(detail.messages[3].isStaff);

    EXPECT_EQ(SupportTicketDetail::fromJson(Json::object()).messages.size(), 1u);
    EXPECT_THROW(static_cast<void>(SupportTicketDetail::fromJson(json::parse(R"({"replies":"none"})"))),
                 DataFormatError);
}

}  // namespace
}  // namespace korvel
