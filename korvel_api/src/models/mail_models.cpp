#include "models/mail_models.h"

namespace korvel {
namespace {

QStringList textElements(const Json* list)
{
    QStringList result;
    if (!list)
        return result;
    for (const auto& element : *list) {
        if (element.is_string())
            result.append(json::toQString(element.get<std::string>()));
    }
    return result;
}

}  // namespace

MailOverview MailOverview::fromJson(const Json& object)
{
    MailOverview overview;
    overview.domain = json::text(object, {"domain"});
    overview.aliasCount = json::integer(object, {"alias_count"});
    overview.aliasLimit = json::integer(object, {"alias_limit"});
    overview.sentToday = json::integer(object, {"sent_today"});
    overview.dailySendLimit = json::integer(object, {"daily_send_limit"});
    overview.storageUsedBytes = json::integer(object, {"storage_used_bytes"});
    overview.aliasTypes = textElements(json::array(object, "alias_types"));
    for (auto key : {"alias_active_count", "storage_limit_bytes", "week_inbound", "week_outbound", "retained_count"})
        static_cast<void>(json::optionalNumber(object, {key}));
    return overview;
}

MailMessageSummary MailMessageSummary::fromJson(const Json& object)
{
    MailMessageSummary summary;
    summary.id = json::text(object, {"id"});
    summary.direction = json::text(object, {"direction"}, QStringLiteral("inbound"));
    summary.fromAddr = json::text(object, {"from_addr"});
    summary.toAddr = json::text(object, {"to_addr"});
    summary.subject = json::text(object, {"subject"});
    summary.hasBody = json::boolean(object, {"has_body"});
    static_cast<void>(json::optionalText(object, {"alias_id"}));
    static_cast<void>(json::optionalText(object, {"alias_address"}));
    static_cast<void>(json::optionalNumber(object, {"size_bytes"}));
    static_cast<void>(json::optionalDateTime(object, {"received_at"}));
    return summary;
}

MailMessagesPage MailMessagesPage::fromJson(const Json& envelope)
{
    MailMessagesPage page;
    if (const Json* data = json::find(envelope, {"data"}); data && data->is_array()) {
        for (const Json& row : json::objects(data))
            page.messages.push_back(MailMessageSummary::fromJson(row));
    }
    if (const Json* meta = json::object(envelope, "meta")) {
        for (auto key : {"total", "page", "per_page"})
            static_cast<void>(json::optionalNumber(*meta, {key}));
    }
    return page;
}

MailMessageDetail MailMessageDetail::fromJson(const Json& object)
{
    MailMessageDetail detail;
    detail.fromAddr = json::text(object, {"from_addr"});
    detail.toAddr = json::text(object, {"to_addr"});
    detail.subject = json::text(object, {"subject"});
    detail.bodyHtml = json::optionalText(object, {"body_html"});
    detail.hasBody = json::boolean(object, {"has_body"});
    static_cast<void>(json::optionalText(object, {"id"}));
    static_cast<void>(json::optionalText(object, {"direction"}));
    static_cast<void>(json::optionalNumber(object, {"size_bytes"}));
    static_cast<void>(json::optionalDateTime(object, {"received_at"}));
    return detail;
}

MailAlias MailAlias::fromJson(const Json& object)
{
    MailAlias alias;
    alias.id = json::text(object, {"id"});
    alias.address = json::text(object, {"address"});
    alias.localPart = json::text(object, {"local_part"});
    alias.label = json::optionalText(object, {"label"});
    alias.forwardTo = json::text(object, {"forward_to"});
    alias.active = json::boolean(object, {"active"});
    alias.inboundCount = json::integer(object, {"inbound_count"});
    static_cast<void>(json::optionalText(object, {"type"}));
    static_cast<void>(json::optionalDateTime(object, {"created_at"}));
    return alias;
}

MailSendResult MailSendResult::fromJson(const Json& object)
{
    MailSendResult result;
    result.sentToday = json::integer(object, {"sent_today"});
    result.dailySendLimit = json::integer(object, {"daily_send_limit"});
    static_cast<void>(json::optionalText(object, {"message_id"}));
    return result;
}

}  // namespace korvel
