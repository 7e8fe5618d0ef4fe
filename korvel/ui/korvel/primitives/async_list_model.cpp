#include "ui/korvel/primitives/async_list_model.h"

namespace korvel::ui {

void AsyncListModel::setState(AsyncState state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

}  // namespace korvel::ui
