#include "features/mail/application/mail_compose.h"

#include <algorithm>
#include <iterator>

namespace korvel {

std::vector<MailAlias> sendingAliases(const std::vector<MailAlias>& aliases)
{
    std::vector<MailAlias> active;
    std::copy_if(aliases.begin(), aliases.end(), std::back_inserter(active),
                 [](const MailAlias& alias) { return alias.active; });
    return active;
}

std::variant<ComposedMail, ComposeRefusal> composeMail(const std::optional<QString>& fromAlias, const QString& to,
                                                       const QString& subject, const QString& body)
{
    const QString recipient = to.trimmed();
    const QString title = subject.trimmed();
    if (!fromAlias || recipient.isEmpty() || title.isEmpty() || body.trimmed().isEmpty())
        return ComposeRefusal::missingField;
    const auto breaksLine = [](const QString& text) {
        return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    };
    if (breaksLine(recipient) || breaksLine(title))
        return ComposeRefusal::lineBreak;
    return ComposedMail{*fromAlias, recipient, title, body};
}

}  // namespace korvel
