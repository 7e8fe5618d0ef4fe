#include "features/agents/data/spend_cap.h"

namespace korvel {

std::optional<qint64> spendCapCents(const QString& typed)
{
    const QString text = typed.trimmed();
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 dollars = text.toLongLong(&ok);
    if (!ok || dollars < 0 || dollars > kMaxSpendCapDollars)
        return std::nullopt;
    qint64 cents = 0;
    if (__builtin_mul_overflow(dollars, qint64(100), &cents))
        return std::nullopt;
    return cents;
}

qint64 roundedDollars(qint64 cents)
{
    qint64 dollars = cents / 100;
    qint64 rest = cents % 100;
    if (rest < 0) {
        dollars -= 1;
        rest += 100;
    }
    return rest >= 50 ? dollars + 1 : dollars;
}

}  // namespace korvel
