#pragma once

#include "features/vault/data/vault_repository.h"
#include "platform/secret_clipboard.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

// The entry of `id` in the listing (the last one when ids repeat), or none.
[[nodiscard]] std::optional<VaultEntryView> vaultEntry(const VaultListing& listing, qint64 id);
// What the header can truthfully say about an entry: the strength it was saved with, or nothing
// for a strength the app does not know.
[[nodiscard]] QString vaultEntryStatus(const VaultEntryView& entry);

// One vault entry: its details with the password hidden until revealed, and deleting it.
class KorvelVaultItemViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the vault item route")
    Q_DISABLE_COPY_MOVE(KorvelVaultItemViewModel)
    Q_PROPERTY(bool found READ found NOTIFY entryChanged)
    Q_PROPERTY(QString initial READ initial NOTIFY entryChanged)
    Q_PROPERTY(QString site READ site NOTIFY entryChanged)
    Q_PROPERTY(QString status READ status NOTIFY entryChanged)
    Q_PROPERTY(QString username READ username NOTIFY entryChanged)
    Q_PROPERTY(QString passwordText READ passwordText NOTIFY entryChanged)
    Q_PROPERTY(QString url READ url NOTIFY entryChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY entryChanged)

public:
    // No id (a location with an empty one) finds no entry.
    KorvelVaultItemViewModel(ProviderContainer& container, PageHandle page, std::optional<qint64> id,
                             QObject* parent = nullptr);
    ~KorvelVaultItemViewModel() override;

    [[nodiscard]] bool found() const { return m_entry.has_value(); }
    [[nodiscard]] QString initial() const;
    [[nodiscard]] QString site() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] QString username() const;
    // The password while revealed, else fourteen bullets.
    [[nodiscard]] QString passwordText() const;
    // "https://" and the site.
    [[nodiscard]] QString url() const;
    [[nodiscard]] bool revealed() const { return m_revealed; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void toggleReveal();
    // Put the user name or the URL on the clipboard, which forgets it again after a short while,
    // and tell of it with a snackbar.
    Q_INVOKABLE void copyUsername();
    Q_INVOKABLE void copyUrl();
    // Deletes the entry (no confirmation); on success the list reloads and the screen pops.
    Q_INVOKABLE void remove(korvel::ui::ActionState* action);

signals:
    void entryChanged();

private:
    ProviderContainer& m_container;
    PageHandle m_page;
    CopiedSecret m_copied;
    std::optional<qint64> m_id;
    std::optional<VaultEntryView> m_entry;
    bool m_revealed = false;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
