#pragma once

#include "util/json.h"

#include <QString>

#include <optional>
#include <vector>

// The tickets service is loose with types: numbers may come as texts, texts as numbers. Its
// readers take any value and never fail, except on a "replies" member that is not a list.
namespace korvel {

struct SupportTicket {
    qint64 id = 0;
    QString subject;
    QString body;
    QString status;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] static SupportTicket fromJson(const Json& object);
};

struct SupportTicketList {
    std::vector<SupportTicket> tickets;

    // The tickets of the answer's "data" list.
    [[nodiscard]] static SupportTicketList fromEnvelope(const Json& answer);
};

struct TicketMessage {
    bool isStaff = false;
    QString body;
    std::optional<QString> authorName;
    std::optional<QString> createdAt;

    [[nodiscard]] static TicketMessage fromReply(const Json& reply);
};

// One ticket with its conversation: the ticket's own text first, then the replies.
struct SupportTicketDetail {
    qint64 id = 0;
    QString subject;
    QString status;
    std::vector<TicketMessage> messages;

    [[nodiscard]] static SupportTicketDetail fromJson(const Json& object);
};

}  // namespace korvel
