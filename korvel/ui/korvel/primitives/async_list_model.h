#pragma once

#include "gen/locale_switch.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_state.h"
#include "ui/korvel/primitives/row_list_model.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <utility>

namespace korvel::ui {

// The base of the list models that follow an asynchronous value: rows, their count and the state
// of the value they come from.
// The base is named in full: the QML type registrar does not resolve it by namespace.
class AsyncListModel : public korvel::ui::RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("View models make their lists")
    Q_DISABLE_COPY_MOVE(AsyncListModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY stateChanged)

public:
    [[nodiscard]] const AsyncState& state() const { return m_state; }

signals:
    void stateChanged();

protected:
    explicit AsyncListModel(QObject* parent) : RowListModelBase(parent) {}
    void setState(AsyncState state);

private:
    AsyncState m_state;
};

// The rows of an asynchronous provider's data, following the provider for as long as the model
// lives. A reload keeps the rows it had until new data arrives; a provider that drops its data
// empties them.
template<typename Row>
class ProviderListModel final : public RowListModel<Row, AsyncListModel> {
public:
    using Role = typename RowListModel<Row, AsyncListModel>::Role;

    template<typename T>
    ProviderListModel(ProviderContainer& container, const AsyncProvider<T>& provider,
                      std::function<QList<Row>(const T&)> rows, QList<Role> roles, QObject* parent = nullptr)
        : RowListModel<Row, AsyncListModel>(std::move(roles), parent)
    {
        const auto show = [this, rows = std::move(rows)](const AsyncValue<T>& value) {
            // A reload's old data is already shown, unless this model has just been made.
            if (value.hasValue() && (!value.isLoading() || !m_filled)) {
                this->setRows(rows(value.value()));
                m_filled = true;
            } else if (!value.hasValue() && m_filled) {
                // The provider dropped its data (another account's).
                this->setRows({});
                m_filled = false;
            }
            this->setState(AsyncState::of(value));
        };
        m_subscription = container.listen(provider, show, {.fireImmediately = true});
        // Rows and state hold texts: they are made again in the new language.
        l10n::onLocaleSwitch(this, [&container, provider, show] { show(container.read(provider)); });
    }

private:
    bool m_filled = false;
    ProviderSubscription m_subscription;
};

}  // namespace korvel::ui
