/*
 * Runs the profile form from the first loaded profile to a saved change. The typed texts live in
 * m_texts beside the untouched m_initial; save() trims them, takes the difference, validates only
 * that, and sends it if a session token is present. The result comes back through saved(), which
 * either reloads the profile and leaves, or turns the failure into a snackbar and, where possible,
 * a message under a field. The table kFields sets the order of the form, of the error lists and of
 * the arrays indexed alongside it.
 */
#include "features/settings/presentation/korvel_profile_edit_view_model.h"

#include "features/auth/application/auth_providers.h"
#include "features/settings/application/profile_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QRegularExpression>

namespace korvel {
namespace {

const ScreenRegistration kProfileEditScreen{{
    .id = QStringLiteral("KorvelProfileEdit"),
    .folder = QStringLiteral("features/settings/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelProfileEditViewModel(context.container, context.page);
    },
}};

struct FieldSpec {
    const char* key;
    // Compared with QString::size(), so it counts UTF-16 code units: a character outside the basic
    // plane, such as most emoji, counts as two.
    int maxLength;
};

// The editable fields in the form's order, with their longest accepted value.
constexpr FieldSpec kFields[] = {
    {"firstname", 255}, {"lastname", 255}, {"companyname", 255}, {"address1", 255},   {"address2", 255}, {"city", 255},
    {"state", 255},     {"postcode", 64},  {"country", 2},       {"phonenumber", 32}, {"tax_id", 64},
};

// Returns the first match. An absent key gives nullopt, which is not the same as an empty value:
// in a set of changes the first means "not touched", the second "cleared".
std::optional<QString> valueOf(const WireFields& fields, const QString& key)
{
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return std::nullopt;
}

// Keeps one message per key: a later message overwrites the earlier one in place instead of adding
// a second entry.
void setEntry(FieldErrors& errors, const QString& key, const QString& message)
{
    for (auto& [name, text] : errors)
        if (name == key) {
            text = message;
            return;
        }
    errors.emplace_back(key, message);
}

// The messages in the form's field order.
FieldErrors inFormOrder(const FieldErrors& errors)
{
    // Walks the table, not the errors, so a message whose key is not a form field is dropped here.
    FieldErrors ordered;
    for (const FieldSpec& field : kFields)
        if (const auto message = valueOf(errors, QLatin1String(field.key)))
            ordered.emplace_back(QLatin1String(field.key), *message);
    return ordered;
}

// How a save ended: its failure, or null. (A task cannot carry an exception_ptr as its value.)
struct Outcome {
    std::exception_ptr error;
};

// Both parameters are taken by value, so they live in the coroutine frame while it is suspended.
// The call to `save` is inside the try as well, so an exception thrown before the first suspension
// also ends up in the Outcome.
QCoro::Task<Outcome> runSave(ProfileSave save, WireFields changes)
{
    try {
        auto saving = save(std::move(changes));
        co_await std::move(saving);
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

}  // namespace

FieldErrors validateProfileChanges(const WireFields& changes)
{
    const auto& texts = l10n::tr().profile;
    FieldErrors errors;
    for (const FieldSpec& field : kFields) {
        // Fields absent from `changes` are skipped. A postcode of 64 units passes, one of 65 is
        // refused.
        const auto value = valueOf(changes, QLatin1String(field.key));
        if (value && value->size() > field.maxLength)
            setEntry(errors, QLatin1String(field.key), texts.tooLong(field.maxLength));
    }
    // The names may be left alone but not cleared: only a name that is present and empty is an
    // error.
    for (const char* name : {"firstname", "lastname"}) {
        const auto value = valueOf(changes, QLatin1String(name));
        if (value && value->isEmpty())
            setEntry(errors, QLatin1String(name), texts.requiredField());
    }
    // An empty country is accepted, as a way to clear it. "USA" first gets the too-long message (3
    // > 2), then fails this pattern, so the user sees the invalid-country text instead.
    static const QRegularExpression country(QStringLiteral("^[A-Za-z]{2}$"));
    if (const auto value = valueOf(changes, QStringLiteral("country")); value && !value->isEmpty())
        if (!country.match(*value).hasMatch())
            setEntry(errors, QStringLiteral("country"), texts.invalidCountry());
    // Empty is accepted here too. "+1 (20) 33" passes, "12" is too short, and 33 digits end with
    // this message in place of the too-long one.
    static const QRegularExpression phone(QStringLiteral("^[0-9+\\-()\\s]{3,32}$"));
    if (const auto value = valueOf(changes, QStringLiteral("phonenumber")); value && !value->isEmpty())
        if (!phone.match(*value).hasMatch())
            setEntry(errors, QStringLiteral("phonenumber"), texts.invalidPhone());
    return inFormOrder(errors);
}

std::optional<QString> fieldFromProblem(const Problem& problem)
{
    if (!problem.fields || problem.fields->empty())
        return std::nullopt;
    return problem.fields->front().first;
}

QString profileErrorText(const Problem& problem)
{
    const auto& texts = l10n::tr().profile;
    const bool hasDetail = problem.detail && !problem.detail->isEmpty();
    // The order matters only for the last two steps: single statuses come first, then 500 and
    // above, and the rest falls through. A 422 with a detail shows that detail, while a 503 shows
    // the service text whatever its detail says.
    if (problem.status == 401)
        return texts.sessionExpired();
    if (problem.status == 400)
        return hasDetail ? *problem.detail : texts.checkInput();
    if (problem.status == 409) {
        const auto field = fieldFromProblem(problem);
        return field ? texts.updateRejectedField(*field) : texts.updateRejected();
    }
    if (problem.status == 429)
        return texts.tooManyChanges();
    if (problem.status >= 500)
        return texts.serviceUnavailable();
    return hasDetail ? *problem.detail : texts.genericError();
}

Profile editedProfile(const Profile& initial, const WireFields& texts)
{
    Profile edited;
    edited.email = initial.email;
    // Index i here must be the same field as kFields[i]; index 8, for example, is the country in
    // both. A change in the order of one list alone would write values into the wrong members.
    QString* targets[] = {&edited.firstname, &edited.lastname,    &edited.companyname, &edited.address1,
                          &edited.address2,  &edited.city,        &edited.state,       &edited.postcode,
                          &edited.country,   &edited.phonenumber, &edited.taxId};
    // A key missing from `texts` becomes an empty string, not the initial value, so callers must
    // pass all the fields.
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        *targets[i] = valueOf(texts, QLatin1String(kFields[i].key)).value_or(QString()).trimmed();
    return edited;
}

KorvelProfileEditViewModel::KorvelProfileEditViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page))
{
    m_subscription = container.listen(profileProvider,
                                      [this](const AsyncValue<Profile>& value) {
                                          m_profile = value;
                                          // The form keeps what the user typed: it is built once, from
                                          // the first profile that loads.
                                          if (value.hasValue() && !m_initial) {
                                              // Set once and not replaced by later loads, so the
                                              // difference in save() is measured against the
                                              // profile the form was built from.
                                              m_initial = value.value();
                                              m_texts = m_initial->editableWire();
                                              emit formChanged();
                                          }
                                          emit stateChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit formChanged(); });
}

KorvelProfileEditViewModel::~KorvelProfileEditViewModel() = default;

ui::AsyncState KorvelProfileEditViewModel::state() const
{
    return ui::AsyncState::of(m_profile);
}

QString KorvelProfileEditViewModel::email() const
{
    // An em dash stands in until a profile has loaded, and also when its e-mail is empty.
    return m_initial && !m_initial->email.isEmpty() ? m_initial->email : QStringLiteral("\u2014");
}

QVariantList KorvelProfileEditViewModel::fields() const
{
    const auto& texts = l10n::tr().profile;
    // Labels and hints are matched to kFields by index. A new field needs an entry in both arrays,
    // in the table and in editedProfile()'s targets, all at the same position.
    const QString labels[] = {texts.firstName(),  texts.lastName(), texts.company(),       texts.address1(),
                              texts.address2(),   texts.city(),     texts.stateProvince(), texts.postcode(),
                              texts.countryIso(), texts.phone(),    texts.taxId()};
    const QString hints[] = {QString(),
                             QString(),
                             texts.optional(),
                             QString(),
                             texts.optional(),
                             QString(),
                             QString(),
                             QString(),
                             texts.countryPlaceholder(),
                             texts.phonePlaceholder(),
                             texts.optional()};
    QVariantList fields;
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const QString key = QLatin1String(kFields[i].key);
        fields.append(QVariantMap{
            {QStringLiteral("key"), key},
            {QStringLiteral("label"), labels[i]},
            {QStringLiteral("hint"), hints[i]},
            {QStringLiteral("value"), valueOf(m_texts, key).value_or(QString())},
            {QStringLiteral("error"), valueOf(m_errors, key).value_or(QString())},
            {QStringLiteral("phone"), key == QStringLiteral("phonenumber")},
        });
    }
    return fields;
}

void KorvelProfileEditViewModel::back()
{
    leave();
}

void KorvelProfileEditViewModel::leave()
{
    m_page.back(QStringLiteral("/settings"));
}

void KorvelProfileEditViewModel::retry()
{
    // Only the provider is reset; once m_initial is set, a reload leaves the typed texts as they
    // are.
    m_container.invalidate(profileProvider);
}

void KorvelProfileEditViewModel::setField(const QString& key, const QString& text)
{
    // Unknown keys are ignored. formChanged is deliberately absent from this path: the text comes
    // from the form itself, and the signal would make QML rebuild the whole field list on each
    // edit.
    for (auto& [name, value] : m_texts)
        if (name == key)
            value = text;
}

void KorvelProfileEditViewModel::setSaving(bool saving)
{
    m_saving = saving;
    emit savingChanged();
}

void KorvelProfileEditViewModel::save()
{
    // Stops a second save while one is running, and a save before there is a profile to compare
    // with.
    if (m_saving || !m_initial)
        return;
    const auto& texts = l10n::tr().profile;
    // Trimming comes before the comparison, so typing "Ann " over "Ann" leaves the same text to
    // compare.
    const WireFields changes = editedProfile(*m_initial, m_texts).diffFrom(*m_initial);
    m_errors = validateProfileChanges(changes);
    // Emitted even when no errors were found, so that messages from the previous attempt
    // disappear.
    emit formChanged();
    if (!m_errors.empty())
        return;
    auto snackbar = m_container.read(snackbarQueueProvider);
    if (changes.empty()) {
        snackbar->show(texts.noChanges());
        return;
    }
    const MagicLinkSession::Bundle& bundle = m_container.read(magicLinkSessionProvider)->bundle();
    // Without an access token nothing is sent, and `saving` is not raised.
    if (!bundle || bundle->tokens().accessToken().isEmpty()) {
        snackbar->show(texts.sessionExpired());
        return;
    }
    // Must come before the task is made: QCoro tasks start at once, and one that finishes without
    // suspending could call saved() right here. Raising the flag afterwards would then leave it
    // stuck.
    setSaving(true);
    QCoro::connect(runSave(m_container.read(profileSaveProvider), changes), this,
                   [this](const Outcome& outcome) { saved(outcome.error); });
}

void KorvelProfileEditViewModel::saved(std::exception_ptr error)
{
    setSaving(false);
    auto snackbar = m_container.read(snackbarQueueProvider);
    if (!error) {
        // Invalidated before leaving, so readers of the profile do not keep the values from before
        // the save.
        m_container.invalidate(profileProvider);
        snackbar->show(l10n::tr().profile.saved());
        leave();
        return;
    }
    // Rethrown only to sort the failure by its type.
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& e) {
        const QString message = profileErrorText(e.problem());
        if (const auto field = fieldFromProblem(e.problem())) {
            // save() goes on only with an empty m_errors, so this is the sole entry. If the named
            // field is not in the form, inFormOrder() removes it and the message appears in the
            // snackbar alone.
            setEntry(m_errors, *field, message);
            m_errors = inFormOrder(m_errors);
            emit formChanged();
        }
        snackbar->show(message);
    } catch (const KorvelTransportException&) {
        snackbar->show(l10n::tr().profile.errorNetwork());
    } catch (...) {
        snackbar->show(ui::unexpectedErrorText());
        reportUncaughtError(error);
    }
}

}  // namespace korvel
