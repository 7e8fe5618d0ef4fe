/*
 * Drives the vault list from one shared listing that reaches it in two ways. A list model turns
 * the listing into rows filtered by the search, while a subscription keeps a copy from which the
 * title, the weak count and the notices are worked out, so these ignore the search. A new search
 * replaces the list model, and entriesChanged tells of the new pointer; a new listing or another
 * language is told by listingChanged.
 */
#include "features/vault/presentation/korvel_vault_view_model.h"

#include "features/vault/application/vault_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kVaultScreen{{
    .id = QStringLiteral("KorvelVault"),
    .folder = QStringLiteral("features/vault/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelVaultViewModel(context.container, context.router, context.page);
    },
}};

}  // namespace

QString siteInitial(const QString& site)
{
    if (site.isEmpty())
        return {};
    // A character beyond U+FFFF takes two UTF-16 units, and half of it would be invalid text:
    // "example" takes one unit and gives "E", a leading emoji takes two. The result can be longer
    // than what was cut, as "ß" becomes "SS".
    const qsizetype length = site.size() > 1 && site[0].isHighSurrogate() && site[1].isLowSurrogate() ? 2 : 1;
    return site.left(length).toUpper();
}

QList<VaultRow> vaultRows(const VaultListing& listing, const QString& search)
{
    // Both sides are compared in lower case, so "MAIL" finds "Mail.example". Every text contains
    // the empty needle, so an empty search needs no case of its own.
    const QString needle = search.toLower();
    QList<VaultRow> rows;
    for (const VaultEntryView& entry : listing.entries) {
        const QString site = entry.site();
        const QString username = entry.username();
        if (!site.toLower().contains(needle) && !username.toLower().contains(needle))
            continue;
        rows.append({entry.id(), siteInitial(site), site, username, entry.strength()});
    }
    return rows;
}

int weakCount(const VaultListing& listing)
{
    // An entry that records no strength reads as "medium" and is counted; items that did not open
    // are not among the entries and are left out.
    return int(std::count_if(listing.entries.begin(), listing.entries.end(),
                             [](const VaultEntryView& entry) { return entry.strength() != QLatin1String("strong"); }));
}

KorvelVaultViewModel::KorvelVaultViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                           QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page))
{
    // Built before the subscription makes its immediate first call, so entries() has a list by the
    // time listingChanged is first emitted.
    buildEntries();
    m_subscription = container.listen(vaultItemsProvider,
                                      [this](const AsyncValue<VaultListing>& value) {
                                          // The whole AsyncValue is kept, not just its data,
                                          // because state() is made from it.
                                          m_listing = value;
                                          emit listingChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit listingChanged(); });
}

KorvelVaultViewModel::~KorvelVaultViewModel() = default;

// The rows follow the search through a list of their own, so a new search starts from the top.
void KorvelVaultViewModel::buildEntries()
{
    // The page may still hold the old list until it hears of the new one.
    if (m_entries)
        m_entries.release()->deleteLater();
    // The search text is captured by value: a list filters by the text it was built with for as
    // long as it lives, so a new search needs a new list. The role names are what a QML delegate
    // reads, so renaming one breaks its bindings.
    m_entries = std::make_unique<ui::ProviderListModel<VaultRow>>(
        m_container, vaultItemsProvider,
        std::function<QList<VaultRow>(const VaultListing&)>(
            [search = m_search](const VaultListing& listing) { return vaultRows(listing, search); }),
        QList<ui::ProviderListModel<VaultRow>::Role>{
            {"entryId", [](const VaultRow& row) { return QVariant(row.id); }},
            {"initial", [](const VaultRow& row) { return QVariant(row.initial); }},
            {"site", [](const VaultRow& row) { return QVariant(row.site); }},
            {"username", [](const VaultRow& row) { return QVariant(row.username); }},
            {"strength", [](const VaultRow& row) { return QVariant(row.strength); }},
        });
}

// Null while there is no value. The pointer leads into m_listing, so use it at once and do not
// keep it past the next listing.
const VaultListing* KorvelVaultViewModel::listing() const
{
    return m_listing.hasValue() ? &m_listing.value() : nullptr;
}

ui::AsyncState KorvelVaultViewModel::state() const
{
    return ui::AsyncState::of(m_listing);
}

ui::AsyncListModel* KorvelVaultViewModel::entries() const
{
    // The view model stays the owner, and the pointer is replaced on the next search.
    return m_entries.get();
}

void KorvelVaultViewModel::setSearchText(const QString& text)
{
    // Setting the same text again would otherwise rebuild the list and send the user back to the
    // top.
    if (text == m_search)
        return;
    m_search = text;
    // Rebuilt before the signal, since QML reads entries again on hearing it and has to find the
    // new list.
    buildEntries();
    emit entriesChanged();
}

QString KorvelVaultViewModel::title() const
{
    // Counts opened entries only: of five stored items with one unreadable, the title says 4.
    // Without a listing it says 0.
    return l10n::tr().vault.title(listing() ? listing()->entries.size() : 0);
}

int KorvelVaultViewModel::weakCount() const
{
    // The qualified name is needed: weakCount alone would find this member, which takes no
    // argument.
    return listing() ? korvel::weakCount(*listing()) : 0;
}

QString KorvelVaultViewModel::weakNotice() const
{
    const int weak = weakCount();
    if (weak == 0)
        return {};
    const auto& texts = l10n::tr().vault;
    // The texts are joined as they are, so a space between them has to come from the catalogue.
    return texts.weakCount(weak) + texts.healthCheck();
}

QString KorvelVaultViewModel::unreadableNotice() const
{
    if (!listing() || listing()->unreadable == 0)
        return {};
    return l10n::tr().vault.unreadableCount(listing()->unreadable);
}

void KorvelVaultViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelVaultViewModel::add()
{
    m_router.push(QStringLiteral("/vault/add"));
}

void KorvelVaultViewModel::open(qint64 id)
{
    // The item screen looks up its argument as "id", so the name in the pattern and the key here
    // must both match it.
    m_router.push(RouteTable::location(QStringLiteral("/vault/:id"), {{QStringLiteral("id"), id}}));
}

}  // namespace korvel
