#include "features/mail/application/mail_compose.h"

#include <algorithm>
#include <iterator>

namespace korvel {

namespace {

// Whether `text` holds a character that ends a header's line where a mail system reads it: CR, LF,
// the Unicode line and paragraph separators and NEL, or NUL, which ends the text itself.
bool endsHeaderLine(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)
            || c == QChar(0x85) || c == QChar(0);
    });
}

}  // namespace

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
    if (endsHeaderLine(recipient) || endsHeaderLine(title))
        return ComposeRefusal::lineBreak;
    return ComposedMail{*fromAlias, recipient, title, body};
}

}  // namespace korvel
