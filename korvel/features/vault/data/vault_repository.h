#pragma once

#include "features/auth/application/authorized_calls.h"
#include "features/vault/data/vault_crypto.h"
#include "util/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

class VaultClient;

// One opened vault item: its back-end id and the entry as it was sealed. The getters read the
// entry each time; a member that is missing or not text gives the fallback.
class VaultEntryView final {
public:
    VaultEntryView(qint64 id, Json entry) : m_id(id), m_entry(std::move(entry)) {}

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] const Json& entry() const { return m_entry; }
    [[nodiscard]] QString site() const;
    [[nodiscard]] QString username() const;
    [[nodiscard]] QString password() const;
    // "medium" when the entry does not say.
    [[nodiscard]] QString strength() const;

private:
    qint64 m_id;
    Json m_entry;
};

// The vault as this user can read it: the entries that opened, in the back end's order, and how
// many stored items did not open (sealed for another user or salt, or damaged).
struct VaultListing {
    QList<VaultEntryView> entries;
    int unreadable = 0;
};

// Seals and stores, lists and opens, and deletes vault entries. Each call runs through `calls`
// (the session's access token, refreshed once on a 401); entries are sealed for the session's user
// at that moment.
class VaultRepository final {
public:
    // Throws std::logic_error while signed out.
    using Source = std::function<QString()>;

    VaultRepository(std::shared_ptr<VaultClient> client, std::shared_ptr<const VaultCrypto> crypto,
                    AuthorizedCalls calls, Source userId);

    QCoro::Task<> save(Json entry) const;
    [[nodiscard]] QCoro::Task<VaultListing> load() const;
    QCoro::Task<> remove(qint64 id) const;

private:
    std::shared_ptr<VaultClient> m_client;
    std::shared_ptr<const VaultCrypto> m_crypto;
    AuthorizedCalls m_calls;
    Source m_userId;
};

}  // namespace korvel
