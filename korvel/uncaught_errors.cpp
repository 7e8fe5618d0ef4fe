#include "uncaught_errors.h"

#include <QLoggingCategory>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(lcErrors, "korvel.errors")

UncaughtErrorHandler& handler()
{
    static UncaughtErrorHandler current;
    return current;
}

}  // namespace

void setUncaughtErrorHandler(UncaughtErrorHandler handler_)
{
    handler() = std::move(handler_);
}

void reportUncaughtError(std::exception_ptr error)
{
    if (handler()) {
        handler()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCWarning(lcErrors, "uncaught error: %s", e.what());
    } catch (...) {
        qCWarning(lcErrors, "uncaught error of an unknown type");
    }
}

}  // namespace korvel
