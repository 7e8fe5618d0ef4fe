/*
 * Carries entries between their sealed form at the back end and readable views. Saving seals first
 * and then sends; loading fetches the list and then opens each item on its own. Requests are
 * handed to the call runner as functions of a token, and hold the client and their data by value,
 * so they can run again with another token.
 */
#include "features/vault/data/vault_repository.h"

#include "vault_client.h"

namespace korvel {

namespace {

QString textMember(const Json& entry, const char* key, const QString& fallback)
{
    const auto found = entry.find(key);
    // get<std::string> would throw on another type, so {"site": 5} gives the fallback just as a
    // missing member does.
    if (found == entry.end() || !found->is_string())
        return fallback;
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

QString VaultEntryView::site() const
{
    return textMember(m_entry, "site", {});
}

QString VaultEntryView::username() const
{
    return textMember(m_entry, "username", {});
}

QString VaultEntryView::password() const
{
    return textMember(m_entry, "password", {});
}

QString VaultEntryView::strength() const
{
    // As "medium" is not "strong", an entry that records no strength is included in weakCount.
    return textMember(m_entry, "strength", QStringLiteral("medium"));
}

VaultRepository::VaultRepository(std::shared_ptr<VaultClient> client, std::shared_ptr<const VaultCrypto> crypto,
                                 AuthorizedCalls calls, Source userId)
    : m_client(std::move(client)), m_crypto(std::move(crypto)), m_calls(std::move(calls)), m_userId(std::move(userId))
{
}

QCoro::Task<> VaultRepository::save(Json entry) const
{
    // Sealed once and outside the call, so a repeat with a refreshed token sends the same
    // ciphertext and nonce. A failure here ends the save before anything is sent.
    const SealedEntry sealed = m_crypto->encryptEntry(m_userId(), entry);
    std::function<QCoro::Task<VaultItem>(QString)> call = [client = m_client, sealed](QString token) {
        return client->create(std::move(token), sealed.ciphertext, sealed.iv);
    };
    auto creating = m_calls.run(std::move(call));
    static_cast<void>(co_await std::move(creating));
}

QCoro::Task<VaultListing> VaultRepository::load() const
{
    std::function<QCoro::Task<std::vector<VaultItem>>(QString)> call = [client = m_client](QString token) {
        return client->list(std::move(token));
    };
    auto listing = m_calls.run(std::move(call));
    const std::vector<VaultItem> items = co_await std::move(listing);
    // Asked for after the list has arrived and outside the try: a source that throws fails the
    // whole load, instead of every item being counted as unreadable.
    const QString userId = m_userId();
    VaultListing result;
    // Of three items where the second does not open, the result holds the first and the third, and
    // unreadable is 1.
    for (const VaultItem& item : items) {
        try {
            result.entries.append(VaultEntryView(item.id, m_crypto->decryptEntry(userId, item.ciphertext, item.iv)));
        } catch (const std::exception&) {
            // Not this user's, or damaged: the other items still show, and the count tells.
            ++result.unreadable;
        }
    }
    co_return result;
}

QCoro::Task<> VaultRepository::remove(qint64 id) const
{
    std::function<QCoro::Task<>(QString)> call = [client = m_client, id](QString token) {
        return client->deleteItem(std::move(token), id);
    };
    auto deleting = m_calls.run(std::move(call));
    co_await std::move(deleting);
}

}  // namespace korvel
