#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace korvel::ui {

// The base of the row lists that screens bind: their rows and count.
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

// Rows of `Row` shown through named roles (starting at Qt::UserRole + 1). `setRows` replaces them;
// rows of the same count are updated in place, so a list keeps its position. View models use it
// directly for rows they work out themselves (filtered, grouped, from several values).
template<typename Row, typename Base = RowListModelBase>
class RowListModel : public Base {
public:
    // One role: its name in QML and how a row gives its value.
    using Role = std::pair<QByteArray, std::function<QVariant(const Row&)>>;

    explicit RowListModel(QList<Role> roles, QObject* parent = nullptr) : Base(parent), m_roles(std::move(roles)) {}

    void setRows(QList<Row> rows)
    {
        if (rows.size() == m_rows.size()) {
            m_rows = std::move(rows);
            if (!m_rows.isEmpty())
                emit this->dataChanged(this->index(0), this->index(int(m_rows.size()) - 1));
            return;
        }
        this->beginResetModel();
        m_rows = std::move(rows);
        this->endResetModel();
        emit this->countChanged();
    }
    [[nodiscard]] const QList<Row>& rows() const { return m_rows; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override
    {
        using Check = QAbstractItemModel::CheckIndexOption;
        const int column = role - Qt::UserRole - 1;
        if (!this->checkIndex(index, Check::IndexIsValid | Check::ParentIsInvalid) || column < 0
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
