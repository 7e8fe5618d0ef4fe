#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvel::ui {

// The data-unit forms of a catalogue group with `gb` and `mb` ("{1} GB", "{1} MB"), each taking
// the amount as written.
struct DataUnitTexts {
    std::function<QString(QStringView)> gb;
    std::function<QString(QStringView)> mb;

    // `group` must outlive the texts (the catalogue's groups live for the run).
    template<typename Group>
    [[nodiscard]] static DataUnitTexts of(const Group& group)
    {
        return {[&group](QStringView amount) { return group.gb(amount); },
                [&group](QStringView amount) { return group.mb(amount); }};
    }
};

// Byte counts and money as the screens write them. Numbers have a point for decimals, whatever
// the language, and round halves away from zero.

// A byte count in the largest unit of 1024 that keeps it at 1 or more: whole B, KB and MB; GB
// with one decimal below 10 unless whole; TB with one decimal unless whole ("512 B", "3 KB",
// "1.5 GB", "12 GB", "2 TB").
[[nodiscard]] QString byteCountLabel(qint64 bytes);

// An amount in megabytes: "—" when absent, whole MB below 1024, else GB with one decimal
// ("1023 MB", "1.0 GB").
[[nodiscard]] QString megabytesLabel(std::optional<double> megabytes, const DataUnitTexts& units);

// A plan's data allowance in megabytes: whole MB below 1024, else GB, with one decimal unless it
// is a whole number of GB ("500 MB", "1.5 GB", "2 GB").
[[nodiscard]] QString allowanceLabel(double megabytes, const DataUnitTexts& units);

// Bytes in megabytes with one decimal and no blank before the unit ("0.0MB", "1.5MB").
[[nodiscard]] QString compactMegabytesLabel(qint64 bytes);

// Bytes below 1024 as "<n> B", else kilobytes with one decimal however large ("1.5 KB").
[[nodiscard]] QString kilobytesLabel(qint64 bytes);

// A price in US cents after a dollar sign: two decimals, none for whole dollars ("$12",
// "$12.50").
[[nodiscard]] QString dollarPriceLabel(qint64 cents);

// A price in cents with two decimals: after a dollar sign for USD (also when the code is empty),
// else followed by a blank and the upper-cased code ("$4.50", "4.50 EUR").
[[nodiscard]] QString currencyPriceLabel(qint64 cents, const QString& currency);

// An amount with two decimals after its currency code and a blank, or alone when the code is
// empty ("USD 12.00", "12.00").
[[nodiscard]] QString moneyLabel(double amount, const QString& code);

// Cents as whole dollars, halves up, without a sign ("13" for 1250 cents).
[[nodiscard]] QString wholeDollarsLabel(qint64 cents);

}  // namespace korvel::ui
