#include "features/settings/presentation/korvel_account_view_model.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/profile_providers.h"
#include "features/settings/presentation/settings_texts.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/formatters/relative_time.h"
#include "ui/korvel/primitives/settled.h"

#include <QRegularExpression>

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kAccountScreen{{
    .id = QStringLiteral("KorvelAccount"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelAccountViewModel(context.container, context.router, context.page);
    },
}};

constexpr char16_t kNoEmail[] = u"\u2014";

QCoro::Task<> bothSettled(QCoro::Task<> first, QCoro::Task<> second)
{
    co_await std::move(first);
    co_await std::move(second);
}

}  // namespace

QString accountEmail(const std::optional<Profile>& profile, const std::optional<QString>& sessionEmail)
{
    if (profile && !profile->email.trimmed().isEmpty())
        return profile->email.trimmed();
    if (sessionEmail && !sessionEmail->trimmed().isEmpty())
        return sessionEmail->trimmed();
    return QString::fromUtf16(kNoEmail);
}

QString accountName(const std::optional<Profile>& profile, const QString& email)
{
    const QString fallback = l10n::tr().account.title();
    const QString name =
        profile ? (profile->firstname.trimmed() + QLatin1Char(' ') + profile->lastname.trimmed()).trimmed() : QString();
    if (!name.isEmpty())
        return name;
    return email == QString::fromUtf16(kNoEmail) ? fallback : nameFromEmail(email, fallback);
}

QList<AccountSessionRow> accountSessionRows(const DevicesSummary& summary, const QDateTime& now)
{
    QList<DeviceSession> sessions(summary.sessions.begin(), summary.sessions.end());
    // This page trusts the session's own flag only.
    std::stable_sort(sessions.begin(), sessions.end(), [](const DeviceSession& a, const DeviceSession& b) {
        if (a.isCurrent != b.isCurrent)
            return a.isCurrent;
        return a.lastSeenAt > b.lastSeenAt;
    });
    const auto& texts = l10n::tr().account;
    const auto times = ui::RelativeTimeTexts::of(texts, texts.now());
    QList<AccountSessionRow> rows;
    for (const DeviceSession& session : sessions) {
        QStringList parts;
        if (session.isCurrent)
            parts.append(texts.thisDevice());
        if (session.country && !session.country->isEmpty())
            parts.append(session.country->toUpper());
        parts.append(session.isCurrent
                         ? texts.now()
                         : ui::relativeTime(session.lastSeenAt, now, times, ui::RelativeTimeRule::sessions()));
        rows.append({session.label, parts.join(QStringLiteral(" \u00b7 ")), session.isCurrent});
    }
    return rows;
}

KorvelAccountViewModel::KorvelAccountViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                               QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider))
{
    m_sessions = std::make_unique<ui::ProviderListModel<AccountSessionRow>>(
        container, devicesSummaryProvider,
        std::function<QList<AccountSessionRow>(const DevicesSummary&)>(
            [clock = m_clock](const DevicesSummary& summary) {
                return accountSessionRows(summary, clock->currentDateTime());
            }),
        QList<ui::ProviderListModel<AccountSessionRow>::Role>{
            {"label", [](const AccountSessionRow& row) { return QVariant(row.label); }},
            {"meta", [](const AccountSessionRow& row) { return QVariant(row.meta); }},
            {"current", [](const AccountSessionRow& row) { return QVariant(row.current); }},
        });
    m_sessionSubscription = container.listen(magicLinkSessionProvider,
                                             [this](const std::shared_ptr<MagicLinkSession>& session) {
                                                 const auto& bundle = session->bundle();
                                                 m_sessionEmail =
                                                     bundle ? std::optional<QString>(bundle->email()) : std::nullopt;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    m_profileSubscription = container.listen(profileProvider,
                                             [this](const AsyncValue<Profile>& value) {
                                                 m_profile = value;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    m_summarySubscription = container.listen(devicesSummaryProvider,
                                             [this](const AsyncValue<DevicesSummary>& value) {
                                                 m_summary = value;
                                                 emit changed();
                                             },
                                             {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit changed(); });
}

KorvelAccountViewModel::~KorvelAccountViewModel() = default;

std::optional<Profile> KorvelAccountViewModel::profile() const
{
    // A failed profile counts as none; a reload keeps the last one on screen.
    if (m_profile.hasValue() && !m_profile.hasError())
        return m_profile.value();
    return std::nullopt;
}

QString KorvelAccountViewModel::email() const
{
    return accountEmail(profile(), m_sessionEmail);
}

QString KorvelAccountViewModel::name() const
{
    return accountName(profile(), email());
}

QString KorvelAccountViewModel::initials() const
{
    return initialsFrom(name());
}

QString KorvelAccountViewModel::devicesCaption() const
{
    if (!m_summary.hasValue())
        return l10n::tr().devices.title();
    return l10n::tr().account.sectionDevicesActive(m_summary.value().activeCount);
}

QString KorvelAccountViewModel::devicesNote() const
{
    const auto& texts = l10n::tr().account;
    if (m_summary.hasError())
        return texts.devicesError();
    if (!m_summary.hasValue())
        return texts.devicesLoading();
    return m_summary.value().sessions.empty() ? texts.devicesEmpty() : QString();
}

ui::AsyncListModel* KorvelAccountViewModel::sessions() const
{
    return m_sessions.get();
}

void KorvelAccountViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void KorvelAccountViewModel::openProfile()
{
    m_router.push(QStringLiteral("/settings/profile/edit"));
}

void KorvelAccountViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(profileProvider);
    m_container.invalidate(devicesSummaryProvider);
    QCoro::connect(bothSettled(ui::settled(m_container.future(profileProvider)),
                               ui::settled(m_container.future(devicesSummaryProvider))),
                   this, [this] {
                       m_refreshing = false;
                       emit refreshingChanged();
                   });
}

}  // namespace korvel
