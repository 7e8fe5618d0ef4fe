/*
 * Backs the form that adds a login: it starts with a generated password, shapes the fields into a
 * JSON entry and hands that to the repository. Saving runs through the caller's action on copies
 * of the fields taken when it starts. Once the entry is stored, the shared listing is invalidated
 * and then the page closes.
 */
#include "features/vault/presentation/korvel_vault_add_view_model.h"

#include "features/vault/application/vault_providers.h"
#include "features/vault/data/vault_passwords.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include <QPointer>

namespace korvel {
namespace {

const ScreenRegistration kVaultAddScreen{{
    .id = QStringLiteral("KorvelVaultAdd"),
    .folder = QStringLiteral("features/vault/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelVaultAddViewModel(context.container, context.page);
    },
}};

}  // namespace

Json vaultLogin(const QString& site, const QString& username, const QString& password)
{
    Json entry = Json::object();
    entry["site"] = json::toStd(site.trimmed());
    entry["username"] = json::toStd(username.trimmed());
    entry["password"] = json::toStd(password);
    // Graded untrimmed, as it is stored: ten letters and two spaces make 12 units and count as
    // "strong".
    entry["strength"] = json::toStd(passwordStrength(password));
    return entry;
}

// m_generated copies m_password, which works because m_password is declared, and so initialized,
// before it.
KorvelVaultAddViewModel::KorvelVaultAddViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_password(generatePassword()),
      m_generated(m_password)
{
}

void KorvelVaultAddViewModel::back()
{
    m_page.close();
}

void KorvelVaultAddViewModel::generate()
{
    m_password = generatePassword();
    // Set together with the password, so passwordGenerated is true again even after the user has
    // typed another.
    m_generated = m_password;
    emit fieldsChanged();
}

void KorvelVaultAddViewModel::save(ui::ActionState* action)
{
    // A second call while a save is running stops here, so the login is not stored twice.
    if (!action || action->busy() || m_site.trimmed().isEmpty())
        return;
    // The view model may be gone before the save ends, so the task holds copies and reaches the
    // screen only through a QPointer, which turns null by then.
    action->run([repository = m_container.read(vaultRepositoryProvider),
                 snackbar = m_container.read(snackbarQueueProvider), entry = vaultLogin(m_site, m_username, m_password),
                 container = &m_container, page = m_page,
                 screen = QPointer<KorvelVaultAddViewModel>(this)]() -> QCoro::Task<> {
        try {
            auto saving = repository->save(entry);
            co_await std::move(saving);
        } catch (...) {
            // The message needs a living screen; the exception is passed on either way.
            if (screen)
                snackbar->show(l10n::tr().vault.loadFailed());
            throw;
        }
        container->invalidate(vaultItemsProvider);
        page.close();
    });
}

}  // namespace korvel
