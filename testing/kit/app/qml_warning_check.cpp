#include "kit/app/qml_warning_check.h"

#include <QString>

#include <gtest/gtest.h>

namespace korvel::testing {
namespace {

QtMessageHandler g_previous = nullptr;

// The engine logs its errors with the QML file as their source; QML code's console and the
// engine's own categories log under "qml", "js" and "qt.qml.…".
bool fromQml(const QMessageLogContext& context)
{
    const QLatin1String category(context.category ? context.category : "");
    const QLatin1String file(context.file ? context.file : "");
    return category == QLatin1String("qml") || category == QLatin1String("js")
        || category.startsWith(QLatin1String("qt.qml")) || file.startsWith(QLatin1String("qrc:"))
        || file.startsWith(QLatin1String("file:")) || file.endsWith(QLatin1String(".qml"));
}

void check(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context))
        ADD_FAILURE() << "QML logged: " << message.toStdString();
    if (g_previous)
        g_previous(type, context, message);
}

}  // namespace

QmlWarningCheck::QmlWarningCheck() : m_previous(qInstallMessageHandler(&check))
{
    // A kit made while another lives (nested checks) keeps the handler the outer one passes on to.
    if (m_previous != &check)
        g_previous = m_previous;
}

QmlWarningCheck::~QmlWarningCheck()
{
    qInstallMessageHandler(m_previous);
}

}  // namespace korvel::testing
