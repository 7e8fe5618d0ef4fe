#pragma once

#include <QPointer>
#include <QtGlobal>

#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace korvel {

// Loads the QML of the root page and of the first tab's first page, where every start lands, on
// the engine's loader thread from construction on, so that the rest of the start runs meanwhile
// and making the root waits only for what is still loading. Keep it until the root is made. The
// loads belong to the engine as well, so a start that ends after its engine has gone frees nothing twice.
class PagePreload final {
public:
    explicit PagePreload(QQmlEngine& engine);
    ~PagePreload();
    Q_DISABLE_COPY_MOVE(PagePreload)

private:
    std::vector<QPointer<QQmlComponent>> m_components;
};

}  // namespace korvel
