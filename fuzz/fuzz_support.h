#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

// Shared by the fuzz targets: the input as text, and the one way a target reports a broken
// property (a crash the fuzzer keeps, with the input that caused it).
namespace korvel::fuzz {

// The readers log what they skip; millions of runs need no such lines.
inline void quiet()
{
    static const bool silenced = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        return true;
    }();
    static_cast<void>(silenced);
}

[[nodiscard]] inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[nodiscard]] inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

[[noreturn]] inline void broken(const char* property, const QString& detail = {})
{
    std::fprintf(stderr, "property broken: %s %s\n", property, qPrintable(detail));
    std::abort();
}

// Runs `step`; a failure of any other type than the ones `allowed` accepts breaks the property
// that every failure of the step is one of its documented kinds.
inline void expectOnly(const char* step, const std::function<void()>& run,
                       const std::function<bool(std::exception_ptr)>& allowed)
{
    try {
        run();
    } catch (...) {
        if (!allowed(std::current_exception()))
            broken(step, QStringLiteral("failed with an undocumented error type"));
    }
}

// Whether `error` is one of the given types.
template<typename First, typename... Rest>
[[nodiscard]] bool isOneOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const First&) {
        return true;
    } catch (...) {
    }
    if constexpr (sizeof...(Rest) > 0)
        return isOneOf<Rest...>(error);
    else
        return false;
}

}  // namespace korvel::fuzz
