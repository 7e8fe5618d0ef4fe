/*
 * Shows one vault entry, picked by id out of the shared listing rather than fetched separately. A
 * subscription to that listing refills the held entry on each change, and the getters derive their
 * texts from it, so a single signal refreshes the whole page. Without an entry the texts are empty
 * and the copy actions do nothing, while deleting needs only the id.
 */
#include "features/vault/presentation/korvel_vault_item_view_model.h"

#include "features/vault/application/vault_providers.h"
#include "features/vault/presentation/korvel_vault_view_model.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/secret_clipboard.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"

namespace korvel {
namespace {

const ScreenRegistration kVaultItemScreen{{
    .id = QStringLiteral("KorvelVaultItem"),
    .folder = QStringLiteral("features/vault/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        // An absent argument is an invalid QVariant and becomes no id at all, unlike the 0 that
        // toLongLong gives for text that is not a number.
        const QVariant id = context.arguments.value(QStringLiteral("id"));
        return new KorvelVaultItemViewModel(context.container, context.page,
                                            id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt);
    },
}};

}  // namespace

std::optional<VaultEntryView> vaultEntry(const VaultListing& listing, qint64 id)
{
    // The loop runs to the end so that a later match replaces an earlier one. The result is a copy
    // and stays usable after the listing is replaced.
    std::optional<VaultEntryView> found;
    for (const VaultEntryView& entry : listing.entries)
        if (entry.id() == id)
            found = entry;
    return found;
}

// An entry that records no strength reads as "medium" and gets that text; an unknown one such as
// "weak" gets none.
QString vaultEntryStatus(const VaultEntryView& entry)
{
    const QString strength = entry.strength();
    const auto& texts = l10n::tr().vault.item;
    if (strength == QLatin1String("strong"))
        return texts.strengthStrong();
    if (strength == QLatin1String("medium"))
        return texts.strengthMedium();
    return {};
}

KorvelVaultItemViewModel::KorvelVaultItemViewModel(ProviderContainer& container, PageHandle page,
                                                   std::optional<qint64> id, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)),
      m_copied(container.read(secretClipboardProvider)), m_id(id)
{
    // The immediate first call fills m_entry during construction. The callback writes to this
    // object, and m_subscription is declared last so that it is destroyed before the members the
    // callback uses.
    m_subscription =
        container.listen(vaultItemsProvider,
                         [this](const AsyncValue<VaultListing>& value) {
                             // A listing without a value, a missing id and an id that is no longer
                             // listed all clear the entry, and found turns false.
                             m_entry = value.hasValue() && m_id ? vaultEntry(value.value(), *m_id) : std::nullopt;
                             emit entryChanged();
                         },
                         {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit entryChanged(); });
}

KorvelVaultItemViewModel::~KorvelVaultItemViewModel() = default;

QString KorvelVaultItemViewModel::initial() const
{
    return m_entry ? siteInitial(m_entry->site()) : QString();
}

QString KorvelVaultItemViewModel::site() const
{
    return m_entry ? m_entry->site() : QString();
}

QString KorvelVaultItemViewModel::status() const
{
    return m_entry ? vaultEntryStatus(*m_entry) : QString();
}

QString KorvelVaultItemViewModel::username() const
{
    return m_entry ? m_entry->username() : QString();
}

QString KorvelVaultItemViewModel::passwordText() const
{
    if (!m_entry)
        return {};
    // The mask has a fixed length, so passwords of 6 and of 16 characters look the same.
    return m_revealed ? m_entry->password() : QString(14, QChar(0x2022));
}

QString KorvelVaultItemViewModel::url() const
{
    return m_entry ? QStringLiteral("https://") + m_entry->site() : QString();
}

void KorvelVaultItemViewModel::back()
{
    m_page.close();
}

void KorvelVaultItemViewModel::toggleReveal()
{
    // The flag belongs to the page, not to the entry, so a revealed password stays revealed when
    // the listing reloads.
    m_revealed = !m_revealed;
    emit entryChanged();
}

void KorvelVaultItemViewModel::copyUsername()
{
    // With nothing to copy, the clipboard keeps its content and no snackbar reports a copy.
    if (!m_entry || m_entry->username().isEmpty())
        return;
    m_copied.copy(m_entry->username());
    m_container.read(snackbarQueueProvider)->show(l10n::tr().vault.item.usernameCopied());
}

void KorvelVaultItemViewModel::copyUrl()
{
    if (!m_entry)
        return;
    m_copied.copy(url());
    m_container.read(snackbarQueueProvider)->show(l10n::tr().vault.item.urlCopied());
}

void KorvelVaultItemViewModel::remove(ui::ActionState* action)
{
    // Only the id is checked, so deleting also works while the listing has no value.
    if (!action || !m_id)
        return;
    action->run([repository = m_container.read(vaultRepositoryProvider), id = *m_id, container = &m_container,
                 page = m_page]() -> QCoro::Task<> {
        auto removing = repository->remove(id);
        co_await std::move(removing);
        // A failed delete leaves at the co_await above, so the listing is then not invalidated and
        // the page stays open.
        container->invalidate(vaultItemsProvider);
        page.close();
    });
}

}  // namespace korvel
