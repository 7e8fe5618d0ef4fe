#include "features/vault/data/vault_repository.h"

#include "vault_client.h"

namespace korvel {

namespace {

QString textMember(const Json& entry, const char* key, const QString& fallback)
{
    const auto found = entry.find(key);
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
    return textMember(m_entry, "strength", QStringLiteral("medium"));
}

VaultRepository::VaultRepository(std::shared_ptr<VaultClient> client, std::shared_ptr<const VaultCrypto> crypto,
                                 Source accessToken, Source userId)
    : m_client(std::move(client)), m_crypto(std::move(crypto)), m_accessToken(std::move(accessToken)),
      m_userId(std::move(userId))
{
}

QCoro::Task<> VaultRepository::save(Json entry) const
{
    const SealedEntry sealed = m_crypto->encryptEntry(m_userId(), entry);
    auto creating = m_client->create(m_accessToken(), sealed.ciphertext, sealed.iv);
    static_cast<void>(co_await std::move(creating));
}

QCoro::Task<VaultListing> VaultRepository::load() const
{
    auto listing = m_client->list(m_accessToken());
    const std::vector<VaultItem> items = co_await std::move(listing);
    const QString userId = m_userId();
    VaultListing result;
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
    auto deleting = m_client->deleteItem(m_accessToken(), id);
    co_await std::move(deleting);
}

}  // namespace korvel
