#pragma once

#include "models/mail_models.h"

#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace korvel {

// What the send call takes: the sender alias's local part, the recipient, subject and body.
struct ComposedMail {
    QString fromAlias;
    QString to;
    QString subject;
    QString body;

    friend bool operator==(const ComposedMail&, const ComposedMail&) = default;
};

// The aliases a message may be sent from: the active ones, in list order.
[[nodiscard]] std::vector<MailAlias> sendingAliases(const std::vector<MailAlias>& aliases);

// Why a message cannot go as typed.
enum class ComposeRefusal {
    missingField,  // no sender, or a blank recipient, subject or body
    lineBreak,     // a line break (or NUL) inside the recipient or subject would end the mail's header there
};

// The message to send, or why not. The recipient and subject go trimmed; the body goes exactly as
// typed.
[[nodiscard]] std::variant<ComposedMail, ComposeRefusal>
composeMail(const std::optional<QString>& fromAlias, const QString& to, const QString& subject, const QString& body);

}  // namespace korvel
