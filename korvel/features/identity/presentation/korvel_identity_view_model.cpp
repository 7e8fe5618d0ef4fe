/*
 * Turns the account and its session list into the texts and rows of the identity page. The
 * constructor subscribes to the account provider; its callback stores the value in m_user and
 * emits userChanged, after which QML reads the text properties again. Those getters keep nothing
 * of their own: they build the text from m_user when read and return an empty string while it
 * holds no account. The sessions take a separate path, through a list model that maps them to
 * rows.
 */
#include "features/identity/presentation/korvel_identity_view_model.h"

#include "api/shared_providers.h"
#include "features/identity/application/identity_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/formatters/relative_time.h"
#include "ui/korvel/primitives/snackbar_queue.h"

namespace korvel {
namespace {

const ScreenRegistration kIdentityScreen{{
    .id = QStringLiteral("KorvelIdentity"),
    .folder = QStringLiteral("features/identity/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        // No parent is passed, so the caller of the factory has to take the object over.
        return new KorvelIdentityViewModel(context.container, context.page);
    },
}};

}  // namespace

QString identityDisplayName(const User& user)
{
    // A missing name and one of spaces only both end up empty here and fall back to the e-mail
    // address; "  Ana " gives "Ana".
    const QString name = user.fullName.value_or(QString()).trimmed();
    return name.isEmpty() ? user.email : name;
}

QString identityCreationDate(const User& user)
{
    // The fields are padded with zeros, so 7 March 2024 gives "2024-03-07". An invalid time has
    // year, month and day 0 and gives "0000-00-00".
    const QDate date = user.createdAt.date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString identityHumanTime(const QDateTime& time, const QDateTime& now)
{
    const auto& texts = l10n::tr().identity.time;
    return ui::relativeTime(time, now, ui::RelativeTimeTexts::of(texts, texts.justNow()),
                            ui::RelativeTimeRule::identity());
}

// Gives one row per session, in the order received. `now` is passed in once, so the ages in one
// list are measured from the same moment.
QList<IdentitySessionRow> identitySessionRows(const QList<Session>& sessions, const QDateTime& now)
{
    const auto& texts = l10n::tr().identity;
    QList<IdentitySessionRow> rows;
    for (const Session& session : sessions) {
        QString device = session.device.platform.toUpper();
        // The separator is added only together with a model: platform "ios" with model "X1" gives
        // "IOS · X1", and without a model just "IOS".
        if (!session.device.model.isEmpty())
            device += QStringLiteral(" \u00b7 ") + session.device.model;
        const QString seen = identityHumanTime(session.lastSeenAt, now);
        // A session that names no app version says only when it was seen, not a bare "v".
        const QString version = session.device.appVersion.trimmed();
        // The values are matched to IdentitySessionRow by position. Three of them are strings, so
        // swapping two here or in the struct would still compile and show the wrong text.
        rows.append({session.isCurrent, session.isCurrent ? texts.thisDevice() : texts.device(), device,
                     version.isEmpty() ? texts.lastSeenNoVersion(seen) : texts.lastSeen(seen, version)});
    }
    return rows;
}

KorvelIdentityViewModel::KorvelIdentityViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_clock(container.read(clockProvider))
{
    // The mapping captures the shared clock instead of `this`, so it does not depend on the view
    // model's lifetime. It asks for the time on each run, so rows mapped again get fresh ages.
    m_sessions = std::make_unique<ui::ProviderListModel<IdentitySessionRow>>(
        container, identitySessionsProvider,
        std::function<QList<IdentitySessionRow>(const QList<Session>&)>(
            [clock = m_clock](const QList<Session>& sessions) {
                return identitySessionRows(sessions, clock->currentDateTime());
            }),
        QList<ui::ProviderListModel<IdentitySessionRow>::Role>{
            {"current", [](const IdentitySessionRow& row) { return QVariant(row.current); }},
            {"caption", [](const IdentitySessionRow& row) { return QVariant(row.caption); }},
            {"deviceLine", [](const IdentitySessionRow& row) { return QVariant(row.deviceLine); }},
            {"lastLine", [](const IdentitySessionRow& row) { return QVariant(row.lastLine); }},
        });
    // With fireImmediately the callback also gets the value the provider has now, so an account
    // already loaded is not missed. m_subscription is declared after m_user and is therefore
    // destroyed before it; keep that order, as the callback writes to m_user.
    m_subscription = container.listen(identityMeProvider,
                                      [this](const AsyncValue<User>& value) {
                                          m_user = value;
                                          emit userChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit userChanged(); });
}

KorvelIdentityViewModel::~KorvelIdentityViewModel() = default;

// The pointer leads into m_user and is null while there is no value. Use it at once and do not
// store it: the next provider update assigns m_user anew.
const User* KorvelIdentityViewModel::user() const
{
    return m_user.hasValue() ? &m_user.value() : nullptr;
}

ui::AsyncState KorvelIdentityViewModel::state() const
{
    return ui::AsyncState::of(m_user);
}

QString KorvelIdentityViewModel::statusLine() const
{
    if (!user())
        return {};
    const auto& texts = l10n::tr().identity;
    // For an account with provider "email" the line is built from "EMAIL" and the verified or
    // unverified word.
    return texts.statusLine(user()->provider.toUpper(), user()->emailVerified ? texts.verified() : texts.unverified());
}

QString KorvelIdentityViewModel::displayName() const
{
    return user() ? identityDisplayName(*user()) : QString();
}

QString KorvelIdentityViewModel::userId() const
{
    return user() ? user()->id : QString();
}

QString KorvelIdentityViewModel::cardLocale() const
{
    // Upper case is for the card only: "en" shows as "EN" here, while locale() returns it
    // unchanged.
    return user() ? user()->locale.toUpper() : QString();
}

QString KorvelIdentityViewModel::createdDate() const
{
    return user() ? identityCreationDate(*user()) : QString();
}

QString KorvelIdentityViewModel::email() const
{
    return user() ? user()->email : QString();
}

QString KorvelIdentityViewModel::emailNote() const
{
    if (!user())
        return {};
    const auto& rows = l10n::tr().identity.rows;
    return user()->emailVerified ? rows.emailVerifiedNote() : rows.emailUnverifiedNote();
}

QString KorvelIdentityViewModel::userIdNote() const
{
    return user() ? l10n::tr().identity.rows.userIdNote(user()->provider) : QString();
}

QString KorvelIdentityViewModel::locale() const
{
    return user() ? user()->locale : QString();
}

QString KorvelIdentityViewModel::activityNote() const
{
    if (!user())
        return {};
    const auto& rows = l10n::tr().identity.rows;
    // An account without a last activity gets a text of its own, since there is no time to measure
    // from.
    if (!user()->lastActiveAt)
        return rows.noActivity();
    // The age is worked out when the property is read, so it moves on only after the next
    // userChanged.
    return rows.lastActive(identityHumanTime(*user()->lastActiveAt, m_clock->currentDateTime()));
}

ui::AsyncListModel* KorvelIdentityViewModel::sessions() const
{
    // m_sessions keeps ownership; callers must not delete the model.
    return m_sessions.get();
}

void KorvelIdentityViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelIdentityViewModel::retryUser()
{
    // Only the account is dropped and loaded again; the new value comes back through the
    // constructor's subscription.
    m_container.invalidate(identityMeProvider);
}

void KorvelIdentityViewModel::retrySessions()
{
    m_container.invalidate(identitySessionsProvider);
}

void KorvelIdentityViewModel::createIdentity()
{
    m_container.read(snackbarQueueProvider)->show(l10n::tr().identity.createComingSoon());
}

}  // namespace korvel
