#include "ui/korvel/formatters/amount_labels.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korvel::ui {
namespace {

constexpr double kKi = 1024.0;

// `value` with `decimals` decimals, halves rounded away from zero (printf rounds exact halves
// to even).
QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}

bool whole(double value)
{
    return value == std::floor(value);
}

}  // namespace

QString byteCountLabel(qint64 bytes)
{
    const double count = double(bytes);
    if (count < kKi)
        return QString::number(bytes) + QStringLiteral(" B");
    if (count < kKi * kKi)
        return fixed(count / kKi, 0) + QStringLiteral(" KB");
    if (count < kKi * kKi * kKi)
        return fixed(count / (kKi * kKi), 0) + QStringLiteral(" MB");
    if (count < kKi * kKi * kKi * kKi) {
        const double gb = count / (kKi * kKi * kKi);
        return fixed(gb, gb < 10 && !whole(gb) ? 1 : 0) + QStringLiteral(" GB");
    }
    const double tb = count / (kKi * kKi * kKi * kKi);
    return fixed(tb, whole(tb) ? 0 : 1) + QStringLiteral(" TB");
}

QString megabytesLabel(std::optional<double> megabytes, const DataUnitTexts& units)
{
    if (!megabytes)
        return QStringLiteral("—");
    if (*megabytes >= kKi)
        return units.gb(fixed(*megabytes / kKi, 1));
    return units.mb(fixed(*megabytes, 0));
}

QString allowanceLabel(double megabytes, const DataUnitTexts& units)
{
    if (megabytes >= kKi) {
        const double gb = megabytes / kKi;
        return units.gb(fixed(gb, whole(gb) ? 0 : 1));
    }
    return units.mb(fixed(megabytes, 0));
}

QString compactMegabytesLabel(qint64 bytes)
{
    return fixed(double(bytes) / (kKi * kKi), 1) + QStringLiteral("MB");
}

QString kilobytesLabel(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    return fixed(double(bytes) / kKi, 1) + QStringLiteral(" KB");
}

// Worked out in whole cents into one buffer: exact at any size (the most negative amount
// included), and cheap enough for a whole catalogue.
QString dollarPriceLabel(qint64 cents)
{
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    std::array<char, 32> text{};
    char* end = text.data();
    *end++ = '$';
    if (cents < 0)
        *end++ = '-';
    end = std::to_chars(end, text.data() + text.size(), magnitude / 100).ptr;
    if (const quint64 fraction = magnitude % 100; fraction != 0) {
        *end++ = '.';
        *end++ = char('0' + fraction / 10);
        *end++ = char('0' + fraction % 10);
    }
    return QString::fromLatin1(text.data(), end - text.data());
}

QString currencyPriceLabel(qint64 cents, const QString& currency)
{
    const QString code = currency.toUpper();
    const QString amount = fixed(double(cents) / 100, 2);
    if (code.isEmpty() || code == QLatin1String("USD"))
        return u'$' + amount;
    return amount + u' ' + code;
}

QString moneyLabel(double amount, const QString& code)
{
    const QString text = fixed(amount, 2);
    return code.isEmpty() ? text : code + u' ' + text;
}

QString wholeDollarsLabel(qint64 cents)
{
    return QString::number(qint64(std::floor(double(cents) / 100 + 0.5)));
}

}  // namespace korvel::ui
