#include "router/shell_tab_model.h"

#include "router/route_table.h"

namespace korvel {

ShellTabModel::ShellTabModel(QObject* parent) : QAbstractListModel(parent) {}

int ShellTabModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kShellBranchCount;
}

QVariant ShellTabModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShellTab& tab = kShellTabs[index.row()];
    switch (role) {
    case IconRole:
        return QString::fromLatin1(tab.icon);
    case LabelRole:
        return QString::fromLatin1(tab.label);
    default:
        return {};
    }
}

QHash<int, QByteArray> ShellTabModel::roleNames() const
{
    return {{IconRole, "icon"}, {LabelRole, "label"}};
}

}  // namespace korvel
