/*
 * Turns a loosely filled back-end plan into a marketplace plan that can be shown and bought, and
 * supplies a fixed catalogue of the same type. The conversion settles title, flag, data label,
 * validity and price by falling from the best source to a default, so an absent or empty text
 * doesn't reach the screen blank. The derived values (display title, price per gigabyte,
 * comparison key, purchase code) are computed on demand from the stored fields. Live plans carry
 * cents and megabytes while built-in ones carry whole dollars and a ready label, so those methods
 * have to cope with either shape.
 */
#include "features/esim/data/esim_market_plan.h"

#include "features/esim/data/esim_geo.h"
#include "ui/korvel/formatters/amount_labels.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

// The flag of a catalogue plan's first country, in the catalogue's own case.
QString flagFromIso(const QString& code)
{
    // A longer code such as "GB-SCT" stops here and gets the globe, although esimCountryFlag would
    // read it as its country.
    if (code.size() != 2)
        return kGlobeEmoji;
    const QString upper = code.toUpper();
    const auto ascii = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (!ascii(upper[0]) || !ascii(upper[1]))
        return kGlobeEmoji;
    return esimCountryFlag(upper);
}

QString turkeyToTurkiye(QString title)
{
    // Most titles never name the country; the pattern match is the costly part of a catalogue.
    if (!title.contains(QLatin1String("Turkey")))
        return title;
    // With Unicode properties on, \b counts accented letters as part of a word, so a longer word
    // that merely starts with the name is left alone. Static, so the pattern is built once.
    static const QRegularExpression turkey(QStringLiteral("\\bTurkey\\b"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    return title.replace(turkey, QStringLiteral("T\u00fcrkiye"));
}

bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// The price is in whole dollars. priceCents, priceLabel, planCode and dataMb stay unset, so such a
// plan has no price per gigabyte and its purchase code is its id. A non-null regionKey is also
// what makes the plan regional.
EsimMarketPlan builtIn(const char* id, const char* title, const char* flag, const char* data, int days, qint64 price,
                       EsimMarketKind kind, std::optional<int> countryCount, const char* regionKey,
                       std::vector<EsimMarketCountry> countries)
{
    EsimMarketPlan plan;
    plan.id = QString::fromUtf8(id);
    plan.title = QString::fromUtf8(title);
    plan.flag = QString::fromUtf8(flag);
    plan.dataLabel = QString::fromUtf8(data);
    plan.validityDays = days;
    plan.priceUsd = price;
    plan.kind = kind;
    plan.isRegional = regionKey != nullptr;
    plan.countryCount = countryCount;
    if (regionKey)
        plan.regionKey = QString::fromUtf8(regionKey);
    plan.countries = std::move(countries);
    return plan;
}

std::vector<EsimMarketCountry> countriesOf(std::initializer_list<const char*> codes)
{
    std::vector<EsimMarketCountry> result;
    for (const char* code : codes)
        result.push_back({QString::fromLatin1(code), esimCountryName(QString::fromLatin1(code))});
    return result;
}

}  // namespace

QString toString(EsimMarketKind kind)
{
    return kind == EsimMarketKind::dataPhone ? QStringLiteral("EsimMarketKind.dataPhone")
                                             : QStringLiteral("EsimMarketKind.dataOnly");
}

QString dataLabelFromMb(double mb)
{
    if (mb >= 1024) {
        const double gb = mb / 1024.0;
        // The exact remainder decides the decimals, not the rounded quotient: 2048 gives "2 GB",
        // but 2050 gives "2.0 GB".
        const bool whole = std::fmod(mb, 1024.0) == 0.0;
        return QString::number(gb, 'f', whole ? 0 : 1) + QStringLiteral(" GB");
    }
    return QString::number(mb, 'f', 0) + QStringLiteral(" MB");
}

std::optional<int> daysFromLabel(const std::optional<QString>& label)
{
    if (!label || label->isEmpty())
        return std::nullopt;
    // Matches ASCII digits and takes the first run, so "1-7 days" gives 1.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QRegularExpressionMatch match = digits.match(*label);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // A run too large for int fails the conversion and counts as no number, like a label without
    // digits.
    const int days = match.captured().toInt(&ok);
    return ok ? std::optional<int>(days) : std::nullopt;
}

EsimMarketPlan EsimMarketPlan::fromBff(const KorvelEsimPlan& source)
{
    EsimMarketPlan plan;
    const qsizetype countryTotal = source.countries.size();
    if (present(source.name))
        plan.title = *source.name;
    else if (countryTotal == 1)
        plan.title = esimCountryName(source.countries.front());
    else
        plan.title = QStringLiteral("eSIM Plan");
    // Runs after the fallbacks, so a title taken from the country table is respelled too.
    plan.title = turkeyToTurkiye(plan.title);

    // Three countries without a region still count as local and show the first one's flag; a
    // fourth makes the plan regional.
    plan.isRegional = !source.regions.isEmpty() || countryTotal > 3;
    if (plan.isRegional)
        plan.flag = QStringLiteral("\U0001F30D");
    else if (countryTotal == 0)
        plan.flag = kGlobeEmoji;
    else
        plan.flag = flagFromIso(source.countries.front());

    if (present(source.dataLabel))
        plan.dataLabel = *source.dataLabel;
    else if (!source.dataMb)
        plan.dataLabel = QStringLiteral("\u2014");
    else
        plan.dataLabel = dataLabelFromMb(*source.dataMb);

    // A number from the back end wins even when it is 0. The label is parsed only without one, and
    // 0 then stands for an unknown validity.
    if (source.validityDays)
        plan.validityDays = static_cast<int>(*source.validityDays);
    else
        plan.validityDays = daysFromLabel(source.validityLabel).value_or(0);

    plan.priceCents = source.priceCents;
    // Rounds down to whole dollars, so 1999 cents become 19. A missing price also gives 0, which
    // is why priceCents is kept beside it to tell the two apart.
    plan.priceUsd =
        source.priceCents ? static_cast<qint64>(std::floor(static_cast<double>(*source.priceCents) / 100.0)) : 0;
    if (present(source.priceDisplay))
        plan.priceLabel = source.priceDisplay;
    else if (source.priceCents)
        plan.priceLabel = ui::dollarPriceLabel(*source.priceCents);

    // The name is just the upper-cased code here; displayTitle looks the readable name up from the
    // code.
    for (const QString& code : source.countries)
        plan.countries.push_back({code, code.toUpper()});
    plan.countryCount = static_cast<int>(countryTotal);
    plan.kind = source.voice ? EsimMarketKind::dataPhone : EsimMarketKind::dataOnly;
    // Set independently of isRegional: a group name alone can yield a region key for a plan with
    // few countries.
    if (auto region = resolveRegionForPlan(source.groupName, source.regions))
        plan.regionKey = region->key;

    plan.id = source.id;
    plan.whmcsProductId = source.whmcsProductId;
    plan.planCode = source.planCode;
    plan.dataMb = source.dataMb;
    plan.fiveG = source.fiveG;
    plan.hotspot = source.hotspot;
    plan.calls = source.calls;
    plan.carriers = source.carriers;
    plan.groupName = source.groupName;
    return plan;
}

QString EsimMarketPlan::displayTitle() const
{
    // The declared count outranks the list. The built-in global plan lists one entry, "WW", but
    // declares 132, so it keeps its own title. The emptiness check below guards front() when the
    // count says 1 and the list has nothing.
    const bool single = countryCount ? *countryCount == 1 : countries.size() == 1;
    if (single && !countries.empty())
        return esimCountryName(countries.front().code) + QLatin1Char(' ') + dataLabel;
    return title;
}

std::optional<double> EsimMarketPlan::pricePerGb() const
{
    // Exact cents are preferred; whole dollars stand in when cents are missing.
    std::optional<qint64> cents = priceCents;
    if (!cents && priceUsd >= 1)
        cents = priceUsd * 100;
    // Rejecting a zero amount of data also keeps the division below finite. For example, 1200
    // cents for 3072 MB is 12 / 3 = 4 per gigabyte.
    if (!cents || *cents <= 0 || !dataMb || *dataMb <= 0)
        return std::nullopt;
    return (static_cast<double>(*cents) / 100.0) / (*dataMb / 1024.0);
}

QString EsimMarketPlan::specKey() const
{
    const QString head = dataLabel + QLatin1Char('|') + toString(kind) + QLatin1Char('|');
    // Most plans cover one country: nothing to sort.
    if (countries.size() == 1)
        return head + countries.front().code.toUpper();
    QStringList codes;
    for (const EsimMarketCountry& country : countries)
        codes.append(country.code.toUpper());
    // Sorting after upper-casing makes the key independent of list order and case: "fr", "DE" on a
    // 5 GB data plan gives "5 GB|EsimMarketKind.dataOnly|DE,FR". The shortcut above must keep
    // producing the same form.
    std::sort(codes.begin(), codes.end());
    return head + codes.join(QLatin1Char(','));
}

int EsimMarketPlan::countryTotal() const
{
    // The built-in Europe plan answers 39 though it lists eight countries.
    return countryCount.value_or(static_cast<int>(countries.size()));
}

QString EsimMarketPlan::purchaseCode() const
{
    return planCode.value_or(id);
}

const std::vector<EsimMarketPlan>& kEsimStaticPlans()
{
    using enum EsimMarketKind;
    // Built on first use and kept for the life of the program, so the returned reference stays
    // valid.
    static const std::vector<EsimMarketPlan> plans = [] {
        const auto europe = countriesOf({"FR", "DE", "ES", "IT", "NL", "BE", "PT", "SE"});
        return std::vector<EsimMarketPlan>{
            builtIn("eu-data", "Europe", "\U0001F1EA\U0001F1FA", "5 GB", 7, 6, dataOnly, 39, "europe", europe),
            builtIn("asia-data", "Asia", "\U0001F30F", "8 GB", 15, 12, dataOnly, 12, "asia",
                    countriesOf({"JP", "KR", "TW", "HK", "SG", "TH"})),
            builtIn("latam-data", "Latin America", "\U0001F30E", "6 GB", 10, 11, dataOnly, 12, "americas",
                    countriesOf({"MX", "BR", "AR", "CL", "CO", "PE"})),
            builtIn("global-data", "Global", "\U0001F310", "3 GB", 30, 18, dataOnly, 132, "global",
                    {{QStringLiteral("WW"), QStringLiteral("132 countries")}}),
            builtIn("jp-data", "Japan", "\U0001F1EF\U0001F1F5", "5 GB", 10, 9, dataOnly, std::nullopt, nullptr,
                    countriesOf({"JP"})),
            builtIn("us-data", "United States", "\U0001F1FA\U0001F1F8", "10 GB", 30, 14, dataOnly, std::nullopt,
                    nullptr, countriesOf({"US"})),
            builtIn("gb-data", "United Kingdom", "\U0001F1EC\U0001F1E7", "3 GB", 7, 5, dataOnly, std::nullopt, nullptr,
                    countriesOf({"GB"})),
            builtIn("th-data", "Thailand", "\U0001F1F9\U0001F1ED", "4 GB", 8, 6, dataOnly, std::nullopt, nullptr,
                    countriesOf({"TH"})),
            builtIn("eu-phone", "Europe", "\U0001F1EA\U0001F1FA", "5 GB", 7, 11, dataPhone, 39, "europe", europe),
            builtIn("us-phone", "United States", "\U0001F1FA\U0001F1F8", "10 GB", 30, 19, dataPhone, std::nullopt,
                    nullptr, countriesOf({"US"})),
            builtIn("gb-phone", "United Kingdom", "\U0001F1EC\U0001F1E7", "3 GB", 7, 10, dataPhone, std::nullopt,
                    nullptr, countriesOf({"GB"})),
        };
    }();
    return plans;
}

std::optional<EsimMarketPlan> lookupStaticEsimPlan(const QString& id)
{
    // Ids are compared exactly, case included, and the caller gets its own copy.
    for (const EsimMarketPlan& plan : kEsimStaticPlans())
        if (plan.id == id)
            return plan;
    return std::nullopt;
}

}  // namespace korvel
