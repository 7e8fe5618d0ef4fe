/*
 * Passes failures that nobody awaits to one process-wide handler, or to the log while none is set,
 * and turns exceptions into text. An exception_ptr cannot be inspected directly, so the functions
 * rethrow it and let the matching catch clause decide the result. On the logging path,
 * errorLogText builds the line and takes the class name from errorTypeName.
 */
#include "uncaught_errors.h"

#include "errors.h"
#include "features/auth/application/with_auto_refresh.h"
#include "features/vpn/application/engine_snapshot.h"
#include "platform/method_channel.h"
#include "util/json.h"
#include "util/timeout.h"
#include "vpn_errors.h"

#include <QLoggingCategory>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(lcErrors, "korvel.errors")

UncaughtErrorHandler& handler()
{
    // Created on the first call and empty until set; access is not locked, so set it before other
    // threads can report.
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
    // Work whose owner went ends with nobody left to hear of it: that is no failure.
    try {
        // Needs a non-null pointer, as rethrowing requires an exception.
        std::rethrow_exception(error);
    } catch (const AbandonedError&) {
        return;
    } catch (...) {
    }
    if (handler()) {
        handler()(error);
        return;
    }
    qCWarning(lcErrors, "uncaught error: %s", qPrintable(errorLogText(error)));
}

QString errorTypeName(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(e).name());
        // The demangler allocates with malloc, hence free, and only after QString has copied the
        // text; free accepts the null of a failed call.
        std::free(demangled);
        // Keeps what follows the last "::", so "a::b::Failure" gives "Failure".
        return name.section(QStringLiteral("::"), -1);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QString errorLogText(const std::exception_ptr& error)
{
    // Must come first, since errorTypeName rethrows the pointer too.
    if (!error)
        return QStringLiteral("unknown");
    const QString type = errorTypeName(error);
    try {
        // The first matching clause wins, so parse_error must stay above its base Json::exception
        // or the byte position is lost.
        std::rethrow_exception(error);
    } catch (const Json::parse_error& e) {
        return QStringLiteral("%1 at byte %2").arg(type).arg(e.byte);
    } catch (const Json::exception& e) {
        return QStringLiteral("%1 %2").arg(type).arg(e.id);
    } catch (const MessageException& e) {
        return QString::fromUtf8(e.what());
    } catch (const KorvelApiException& e) {
        return e.toString();
    } catch (const PlatformException& e) {
        return e.toString();
    } catch (const MissingPluginException& e) {
        return e.toString();
    } catch (const DataFormatError& e) {
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (const vpn::VpnException& e) {
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (const EngineRefusedException& e) {
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (const SignedOutException& e) {
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (const TimeoutError& e) {
        return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        // Also reached by thrown values outside std::exception, where the type is "unknown".
        return type;
    }
}

}  // namespace korvel
