#pragma once

#include "features/vpn/presentation/server_picker_entries.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace korvel {

class Clock;
class Router;
class TimerHandle;

// The picker's lines as QML reads them; rows of the same count are updated in place, so the list
// keeps its position while a selection or a count changes.
class PickerEntriesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The server picker makes its list")
    Q_DISABLE_COPY_MOVE(PickerEntriesModel)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit PickerEntriesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setEntries(QList<PickerEntry> entries);
    [[nodiscard]] const QList<PickerEntry>& entries() const { return m_entries; }
    [[nodiscard]] int count() const { return int(m_entries.size()); }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PickerEntry> m_entries;
};

// The server picker: every server the user can pick, by where it comes from, with a search; a
// pick becomes the active choice, is remembered, moves a live tunnel and closes the picker.
class KorvelLocationsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the locations route")
    Q_DISABLE_COPY_MOVE(KorvelLocationsViewModel)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(korvel::PickerEntriesModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    static constexpr int kSnackbarMs = 4000;

    KorvelLocationsViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelLocationsViewModel() override;

    [[nodiscard]] const QString& query() const { return m_inputs.query; }
    void setQuery(const QString& query);
    [[nodiscard]] PickerEntriesModel* entries() const { return m_entries.get(); }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    // Whether the list's account servers wait for their next reload after a failure.
    [[nodiscard]] bool reloadScheduled() const { return bool(m_reload); }

    Q_INVOKABLE void back();
    // The "+": enrol a node of the user's own.
    Q_INVOKABLE void add();
    Q_INVOKABLE void signIn();
    // The line at `row` of `entries` was tapped: a server row or the smart tile.
    Q_INVOKABLE void pick(int row);
    // Deletes the local node of the line at `row`; the picker stays open.
    Q_INVOKABLE void remove(int row);
    // Reloads the account's lists; `refreshing` until all three have settled, failed or not.
    Q_INVOKABLE void refresh();

signals:
    void queryChanged();
    void refreshingChanged();

private:
    void rebuild();
    void scheduleReload();
    // By value: each choice changes what the sections hold, and the rows they are taken from with it.
    void pickDev(DevTestServer server);
    void pickNode(vpn::VpnNode node);
    void selectMeNode(MeVpnNode server);
    template<typename K>
    void follow(const BasicProvider<K>& provider, std::function<void(const typename K::Value&)> take);

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<PickerEntriesModel> m_entries;
    PickerInputs m_inputs;
    PickerSections m_sections;
    std::optional<QString> m_pickedLink;
    std::optional<QString> m_rememberedLink;
    std::vector<ProviderSubscription> m_subscriptions;
    std::unique_ptr<TimerHandle> m_reload;
    bool m_refreshing = false;
    bool m_picking = false;
    bool m_following = false;
};

}  // namespace korvel
