#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace korvel::ui {

// Rows a view model works out itself (filtered, grouped, from several values) for QML to bind;
// `setRows` replaces them. Roles start at Qt::UserRole + 1; `count` follows the rows.
class RowListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("View models make their lists")
    Q_DISABLE_COPY_MOVE(RowListModelBase)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    [[nodiscard]] int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    explicit RowListModelBase(QObject* parent) : QAbstractListModel(parent) {}
};

template<typename Row>
class RowListModel final : public RowListModelBase {
public:
    using Role = std::pair<QByteArray, std::function<QVariant(const Row&)>>;

    explicit RowListModel(QList<Role> roles, QObject* parent = nullptr)
        : RowListModelBase(parent), m_roles(std::move(roles))
    {
    }

    void setRows(QList<Row> rows)
    {
        const bool resized = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (resized)
            emit countChanged();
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
    QList<Role> m_roles;
    QList<Row> m_rows;
};

}  // namespace korvel::ui
