#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class QQmlComponent;
class QQmlEngine;

namespace korvel {

// Loads the QML of the root page and of the first tab's first page, where every start lands, on
// the engine's loader thread from construction on, so that the rest of the start runs meanwhile
// and making the root waits only for what is still loading. Keep it until the root is made.
class PagePreload final {
public:
    explicit PagePreload(QQmlEngine& engine);
    ~PagePreload();
    Q_DISABLE_COPY_MOVE(PagePreload)

private:
    std::vector<std::unique_ptr<QQmlComponent>> m_components;
};

}  // namespace korvel
