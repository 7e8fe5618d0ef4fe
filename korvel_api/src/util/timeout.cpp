#include "util/timeout.h"

#include <QCoreApplication>

namespace korvel::detail {

void resumeFromEventLoop(std::coroutine_handle<> handle)
{
    // Without an application no event loop runs again: the wait stays where it is, untouched.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace korvel::detail
