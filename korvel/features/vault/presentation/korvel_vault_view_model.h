#pragma once

#include "features/vault/data/vault_repository.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Router;

// One entry as the vault list shows it.
struct VaultRow {
    qint64 id = 0;
    QString initial;  // the site's first character in upper case; empty for an empty site
    QString site;
    QString username;
    QString strength;
};

// The site's first character (a whole code point) in upper case; empty for an empty site.
[[nodiscard]] QString siteInitial(const QString& site);
// The entries whose site or user name contains `search` ignoring case, in the listing's order;
// an empty search shows them all.
[[nodiscard]] QList<VaultRow> vaultRows(const VaultListing& listing, const QString& search);
// The entries, shown or not, whose strength is anything but "strong".
[[nodiscard]] int weakCount(const VaultListing& listing);

// The vault list: searching the user's entries, the weak count, and how many stored items did not
// open for this user.
class KorvelVaultViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the vault route")
    Q_DISABLE_COPY_MOVE(KorvelVaultViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY listingChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY entriesChanged)
    Q_PROPERTY(QString title READ title NOTIFY listingChanged)
    Q_PROPERTY(int weakCount READ weakCount NOTIFY listingChanged)
    Q_PROPERTY(QString weakNotice READ weakNotice NOTIFY listingChanged)
    Q_PROPERTY(QString unreadableNotice READ unreadableNotice NOTIFY listingChanged)

public:
    KorvelVaultViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelVaultViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] ui::AsyncListModel* entries() const;
    [[nodiscard]] const QString& searchText() const { return m_search; }
    void setSearchText(const QString& text);
    // "Vault · " and the number of all entries, whatever the search shows.
    [[nodiscard]] QString title() const;
    [[nodiscard]] int weakCount() const;
    // The weak count with its health-check hint; empty when nothing is weak.
    [[nodiscard]] QString weakNotice() const;
    // How many stored items did not open; empty when all did.
    [[nodiscard]] QString unreadableNotice() const;

    // Pops when there is a page to go back to, else shows the services hub.
    Q_INVOKABLE void back();
    Q_INVOKABLE void add();
    Q_INVOKABLE void open(qint64 id);

signals:
    void listingChanged();
    void entriesChanged();

private:
    void buildEntries();
    [[nodiscard]] const VaultListing* listing() const;

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    QString m_search;
    std::unique_ptr<ui::ProviderListModel<VaultRow>> m_entries;
    AsyncValue<VaultListing> m_listing;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
