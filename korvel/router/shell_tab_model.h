#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The shell's tabs for the tab bar, in branch order (the row is the branch).
// Not final: QML derives from the types it creates.
class ShellTabModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(ShellTabModel)

public:
    enum Role { IconRole = Qt::UserRole + 1, LabelRole };

    explicit ShellTabModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

}  // namespace korvel
