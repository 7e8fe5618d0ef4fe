#include "app/qml_errors.h"

#include <QQmlEngine>
#include <QQmlError>

namespace korvel {

QmlError::QmlError(QString text) : MessageException(std::move(text), nullptr)
{
    describe(message());
}

void routeQmlWarnings(QQmlEngine& engine, QObject& context, std::function<void(std::exception_ptr)> report)
{
    QObject::connect(&engine, &QQmlEngine::warnings, &context,
                     [report = std::move(report)](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings)
                             report(std::make_exception_ptr(QmlError(warning.toString())));
                     });
}

}  // namespace korvel
