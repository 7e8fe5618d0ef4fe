#include "uncaught_errors.h"

#include <QLoggingCategory>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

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

QString errorTypeName(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
        std::free(demangled);
        return name.section(QStringLiteral("::"), -1);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

}  // namespace korvel
