#include "features/mail/presentation/korvel_mail_message_view_model.h"

#include "features/mail/application/mail_providers.h"
#include "features/mail/data/mail_plain_text.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kMailMessageScreen{{
    .id = QStringLiteral("KorvelMailMessage"),
    .folder = QStringLiteral("features/mail/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelMailMessageViewModel(context.container, context.page,
                                              context.arguments.value(QStringLiteral("id")).toString());
    },
}};

}  // namespace

KorvelMailMessageViewModel::KorvelMailMessageViewModel(ProviderContainer& container, PageHandle page, QString id,
                                                       QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_id(std::move(id))
{
    if (notFound())
        return;
    m_subscription = container.listen(mailMessageProvider(m_id),
                                      [this](const AsyncValue<MailMessageDetail>& value) {
                                          m_message = value;
                                          emit messageChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit messageChanged(); });
}

const MailMessageDetail* KorvelMailMessageViewModel::detail() const
{
    return m_message.hasValue() ? &m_message.value() : nullptr;
}

QString KorvelMailMessageViewModel::subject() const
{
    if (!detail())
        return {};
    return detail()->subject.isEmpty() ? l10n::tr().mail.message.noSubject() : detail()->subject;
}

QString KorvelMailMessageViewModel::fromLine() const
{
    return detail() ? l10n::tr().mail.message.from(detail()->fromAddr) : QString();
}

QString KorvelMailMessageViewModel::toLine() const
{
    return detail() ? l10n::tr().mail.message.to(detail()->toAddr) : QString();
}

bool KorvelMailMessageViewModel::bodyAvailable() const
{
    return detail() && detail()->hasBody && detail()->bodyHtml;
}

QString KorvelMailMessageViewModel::body() const
{
    return bodyAvailable() ? mailPlainText(*detail()->bodyHtml) : QString();
}

void KorvelMailMessageViewModel::back()
{
    m_page.close();
}

void KorvelMailMessageViewModel::retry()
{
    if (notFound())
        return;
    m_container.invalidate(mailMessageProvider(m_id));
}

}  // namespace korvel
