#pragma once

#include <QtGlobal>

namespace korvel::testing {

// Fails the running test on every QML warning or error logged while it lives: the engine's binding
// and type errors, the warnings the app's items raise with qmlWarning() and QML's console.warn and
// console.error. A screen that logs them works by accident, so a kit never lets one pass unseen.
class QmlWarningCheck final {
public:
    QmlWarningCheck();
    ~QmlWarningCheck();
    QmlWarningCheck(const QmlWarningCheck&) = delete;
    QmlWarningCheck& operator=(const QmlWarningCheck&) = delete;

private:
    QtMessageHandler m_previous = nullptr;
};

}  // namespace korvel::testing
