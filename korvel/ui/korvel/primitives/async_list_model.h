#pragma once

#include "state/provider_container.h"
#include "ui/korvel/primitives/async_state.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace korvel::ui {

// The base of the list models that screens bind: rows, their count and the state of the value
// they come from. Its roles start at Qt::UserRole + 1.
class AsyncListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("View models make their lists")
    Q_DISABLE_COPY_MOVE(AsyncListModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    [[nodiscard]] const AsyncState& state() const { return m_state; }
    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void stateChanged();
    void countChanged();

protected:
    explicit AsyncListModel(QObject* parent) : QAbstractListModel(parent) {}
    void setState(AsyncState state);

private:
    AsyncState m_state;
};

// The rows of an asynchronous provider's data, following the provider for as long as the model
// lives. A reload keeps the rows it had until new data arrives; rows of the same count are updated
// in place, so a list keeps its position.
template<typename Row>
class ProviderListModel final : public AsyncListModel {
public:
    // One role: its name in QML and how a row gives its value.
    using Role = std::pair<QByteArray, std::function<QVariant(const Row&)>>;

    template<typename T>
    ProviderListModel(ProviderContainer& container, const AsyncProvider<T>& provider,
                      std::function<QList<Row>(const T&)> rows, QList<Role> roles, QObject* parent = nullptr)
        : AsyncListModel(parent), m_roles(std::move(roles))
    {
        m_subscription = container.listen(provider,
                                          [this, rows = std::move(rows)](const AsyncValue<T>& value) {
                                              // A reload's old data is already shown, unless this model has just been
                                              // made.
                                              if (value.hasValue() && (!value.isLoading() || !m_filled)) {
                                                  setRows(rows(value.value()));
                                                  m_filled = true;
                                              }
                                              setState(AsyncState::of(value));
                                          },
                                          {.fireImmediately = true});
    }

    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        const int column = role - Qt::UserRole - 1;
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || column < 0
            || column >= m_roles.size())
            return {};
        return m_roles[column].second(m_rows[index.row()]);
    }

    [[nodiscard]] QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + 1 + i, m_roles[i].first);
        return names;
    }

private:
    void setRows(QList<Row> rows)
    {
        if (rows.size() == m_rows.size()) {
            m_rows = std::move(rows);
            if (!m_rows.isEmpty())
                emit dataChanged(index(0), index(int(m_rows.size()) - 1));
            return;
        }
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        emit countChanged();
    }

    QList<Role> m_roles;
    QList<Row> m_rows;
    bool m_filled = false;
    ProviderSubscription m_subscription;
};

}  // namespace korvel::ui
