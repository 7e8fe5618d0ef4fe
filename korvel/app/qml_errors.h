#pragma once

#include "errors.h"

#include <QString>

#include <exception>
#include <functional>

class QObject;
class QQmlEngine;

namespace korvel {

// A warning or error of the QML engine (a binding's type error, a script error in a handler),
// with the engine's text of it: its file, line and message. The text names code, not data.
class QmlError final : public MessageException {
public:
    explicit QmlError(QString text);
};

// Sends every warning `engine` reports, while `context` lives, to `report` as a QmlError.
void routeQmlWarnings(QQmlEngine& engine, QObject& context, std::function<void(std::exception_ptr)> report);

}  // namespace korvel
