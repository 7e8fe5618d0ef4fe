#include "models/tickets_models.h"

namespace korvel {
namespace {

const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

qint64 asInt(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value)
        return 0;
    if (value->is_number())
        return json::truncatedInteger(*value, key);
    if (value->is_string()) {
        bool ok = false;
        const qint64 parsed = json::textForm(*value).toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString asString(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    return value ? json::textForm(*value) : QString();
}

std::optional<QString> asStringOrNull(const Json& object, const char* key)
{
    const Json* value = member(object, key);
    if (!value)
        return std::nullopt;
    return json::textForm(*value);
}

bool isStaffAuthor(const QString& authorType)
{
    const QString type = authorType.toLower();
    return !type.isEmpty() && type != QLatin1String("user") && type != QLatin1String("client")
        && type != QLatin1String("customer");
}

}  // namespace

bool SupportTicket::isOpen() const
{
    return status.toLower() != QLatin1String("closed");
}

SupportTicket SupportTicket::fromJson(const Json& object)
{
    return {asInt(object, "id"),        asString(object, "subject"),          asString(object, "body"),
            asString(object, "status"), asStringOrNull(object, "created_at"), asStringOrNull(object, "updated_at")};
}

SupportTicketList SupportTicketList::fromEnvelope(const Json& answer)
{
    SupportTicketList list;
    if (const Json* data = member(answer, "data"); data && data->is_array()) {
        for (const Json& row : json::objects(data))
            list.tickets.push_back(SupportTicket::fromJson(row));
    }
    return list;
}

TicketMessage TicketMessage::fromReply(const Json& reply)
{
    return {isStaffAuthor(asString(reply, "author_type")), asString(reply, "body"),
            asStringOrNull(reply, "author_name"), asStringOrNull(reply, "created_at")};
}

SupportTicketDetail SupportTicketDetail::fromJson(const Json& object)
{
    SupportTicketDetail detail;
    detail.id = asInt(object, "id");
    detail.subject = asString(object, "subject");
    detail.status = asString(object, "status");
    detail.messages.push_back({false, asString(object, "body"), std::nullopt, asStringOrNull(object, "created_at")});
    for (const Json& reply : json::objects(json::array(object, "replies")))
        detail.messages.push_back(TicketMessage::fromReply(reply));
    return detail;
}

}  // namespace korvel
