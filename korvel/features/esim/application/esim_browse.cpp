/*
 * Works out display data from owned eSIM records and marketplace plans, keeping no state of its
 * own between calls. For an owned eSIM, `ownedEsimCard` joins the name, expiry, activation and
 * usage helpers into one card. For the marketplace, `esimMarketPlans` yields the plan list, from
 * which come either the counted region and country rows or, through `esimScopeView`, the plans of
 * one place. That view filters, then sorts, then groups with `esimPlanRows`; the sort has to come
 * before the grouping, since groups keep the order in which they first appear.
 */
#include "features/esim/application/esim_browse.h"

#include "features/esim/application/owned_esim_detail.h"
#include "features/esim/data/esim_geo.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "ui/korvel/formatters/amount_labels.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace korvel {

namespace {

// The sort key for data. A plan with megabytes uses them; without, the label "∞" ranks above any
// finite amount, and any other label counts as 0 and so comes first in ascending order.
double dataAmount(const EsimMarketPlan& plan)
{
    if (plan.dataMb)
        return *plan.dataMb;
    return plan.dataLabel == QStringLiteral("\u221e") ? std::numeric_limits<double>::infinity() : 0.0;
}

// Sorts pointers, not the plans: a plan is a large record and a catalogue holds hundreds.
void sortPlans(std::vector<const EsimMarketPlan*>& plans, EsimPlanSort sort)
{
    // Stable, so plans that tie keep their incoming order. Each comparison is strict, as the sort
    // requires: a `<=` would break its ordering rules.
    std::stable_sort(plans.begin(), plans.end(), [sort](const EsimMarketPlan* a, const EsimMarketPlan* b) {
        switch (sort) {
        case EsimPlanSort::priceAsc:
            return a->priceUsd < b->priceUsd;
        case EsimPlanSort::priceDesc:
            return a->priceUsd > b->priceUsd;
        case EsimPlanSort::dataAsc:
            return dataAmount(*a) < dataAmount(*b);
        case EsimPlanSort::dataDesc:
            return dataAmount(*a) > dataAmount(*b);
        }
        // Reached only by a value outside the enum; calling all plans equal leaves their order as
        // it was.
        return false;
    });
}

}  // namespace

int activeEsimCount(const std::vector<KorvelEsim>& esims)
{
    return int(std::count_if(esims.begin(), esims.end(), [](const KorvelEsim& esim) {
        // An "exhausted" eSIM is not counted here, though `ownedEsimShowsUsage` accepts that
        // state.
        const QString state = esim.state.toLower();
        return state == QLatin1String("active") || state == QLatin1String("installed");
    }));
}

QString formatIccid(const QString& iccid)
{
    const auto& list = l10n::tr().esim.list;
    if (iccid.isEmpty())
        return list.iccidEmpty();
    if (iccid.size() < 4)
        return list.iccidShort(iccid);
    // Only the last four characters reach the text, so the full number is not shown. Shorter
    // values were handled above and are passed whole.
    return list.iccidMasked(iccid.right(4));
}

std::optional<QString> ownedEsimName(const KorvelEsim& esim)
{
    // Each text candidate is trimmed first, so one of blanks alone counts as missing and the next
    // is tried.
    if (const QString country = optionalTextTrimmed(esim.country); !country.isEmpty())
        return esimCountryName(country);
    // Only an exact single entry can name the eSIM; with several countries the region or plan name
    // has to do it.
    if (esim.countries.size() == 1)
        return esimCountryName(esim.countries.front());
    if (const QString region = optionalTextTrimmed(esim.regionName); !region.isEmpty())
        return region;
    if (const QString plan = optionalTextTrimmed(esim.planName); !plan.isEmpty())
        return plan;
    // The eSIM's own id goes before the order id: id 42 gives "korvel-42" whatever the order id
    // is.
    if (const std::optional<qint64> number = esim.id ? esim.id : esim.orderId)
        return QStringLiteral("korvel-%1").arg(*number);
    return std::nullopt;
}

QString ownedEsimTitle(const KorvelEsim& esim)
{
    return ownedEsimName(esim).value_or(formatIccid(esim.iccid));
}

bool ownedEsimShowsUsage(const KorvelEsim& esim)
{
    // The flag outranks the state, so an expired eSIM still marked "active" shows no usage.
    if (esim.expired)
        return false;
    const QString state = esim.state.trimmed().toLower();
    return state == QLatin1String("active") || state == QLatin1String("installed")
        || state == QLatin1String("exhausted");
}

std::optional<QString> ownedEsimExpiresLabel(const std::optional<QString>& expiresAt, const QDateTime& now,
                                             const QTimeZone& zone)
{
    const std::optional<qint64> days = esimWholeDaysUntil(expiresAt, now, zone);
    if (!days)
        return std::nullopt;
    const auto& list = l10n::tr().esim.list;
    // Below zero the expiry day has passed, and 0 means it is today. One day has its own text for
    // the singular; 3 goes to the general one as a number.
    if (*days < 0)
        return list.expiresExpired();
    if (*days == 0)
        return list.expiresToday();
    if (*days == 1)
        return list.expiresOneDay();
    return list.expiresDays(*days);
}

OwnedEsimCard ownedEsimCard(const KorvelEsim& esim, const QDateTime& now, const QTimeZone& zone)
{
    const auto& list = l10n::tr().esim.list;
    OwnedEsimCard card;
    card.iccid = esim.iccid;
    card.title = ownedEsimTitle(esim);
    // A number of blanks alone becomes empty, while a real one is kept exactly as sent.
    // `dataPhone` follows from this result, so the two cannot disagree.
    card.phone = optionalTextTrimmed(esim.phoneNumber).isEmpty() ? QString() : *esim.phoneNumber;
    card.dataPhone = !card.phone.isEmpty();
    // Collects just the parts that exist, so a missing data label or expiry leaves no stray
    // separator.
    QStringList sub;
    if (const QString data = optionalTextTrimmed(esim.dataLabel); !data.isEmpty())
        sub.append(data);
    if (auto expires = ownedEsimExpiresLabel(esim.expiresAt, now, zone))
        sub.append(*expires);
    card.subLine = sub.join(kDot);
    // Requires the usage record itself as well as a fitting state, which is what allows
    // `esim.usage` to be dereferenced in the block below.
    card.showUsage = esim.usage && ownedEsimShowsUsage(esim);
    card.activation = esimActivationLabel(esim, EsimActivationWording::ownedCard);
    if (card.showUsage) {
        const EsimUsageBar bar = esimUsageBar(*esim.usage);
        // `bar.percent` is the used share, so 30 gives "70" left and a `fraction` of 0.3. The
        // clamp keeps the text between 0 and 100.
        const QString left = QString::number(std::clamp(100.0 - bar.percent, 0.0, 100.0), 'f', 0);
        const QString used = esimMbText(esim.usage->usedMb);
        const QString total = esimMbText(esim.usage->totalMb);
        // The total goes before the used amount, here and in the semantics text. Both are plain
        // strings, so the compiler would not notice a swap.
        card.usageLine = list.dataUsage(total, used);
        card.percentLeft = list.percentLeft(left);
        card.fraction = bar.percent / 100.0;
        card.usageSemantics = list.usageBarValueSemantics(left, total, used);
    }
    card.flag = esimFlagOfEsim(esim);
    return card;
}

const KorvelEsimCatalog* usableEsimCatalog(const AsyncValue<KorvelEsimCatalog>& catalog)
{
    // A value kept next to an error is not used. The pointer leads into `catalog` itself and is
    // valid only as long as that object lives unchanged.
    return catalog.hasValue() && !catalog.hasError() ? &catalog.value() : nullptr;
}

std::vector<EsimMarketPlan> esimMarketPlans(const KorvelEsimCatalog* catalog)
{
    // Only a null catalogue brings in the built-in plans; a catalogue that is there but empty
    // gives an empty list.
    if (!catalog)
        return kEsimStaticPlans();
    std::vector<EsimMarketPlan> plans;
    plans.reserve(catalog->plans.size());
    for (const KorvelEsimPlan& plan : catalog->plans)
        if (!plan.isTopup)
            plans.push_back(EsimMarketPlan::fromBff(plan));
    return plans;
}

EsimBrowseList esimRegionRows(const std::vector<EsimMarketPlan>& plans, const QString& needle)
{
    const auto& market = l10n::tr().esim.marketplace;
    // Counts all plans of a region, whatever the needle; the search only decides which rows
    // appear. Plans without a region key are left out.
    QHash<QString, int> counts;
    for (const EsimMarketPlan& plan : plans)
        if (plan.regionKey)
            ++counts[*plan.regionKey];
    EsimBrowseList list;
    // Walking the region table fixes the row order, and a plan whose key is not in the table adds
    // no row.
    for (const EsimRegion& region : esimRegions()) {
        // `value` gives 0 for a key that was never counted, and such a region is skipped.
        const int count = counts.value(region.key);
        if (count == 0 || (!needle.isEmpty() && !region.name.toLower().contains(needle)))
            continue;
        list.rows.push_back(
            {region.emoji, region.name, count,
             RouteTable::location(QStringLiteral("/esim/region/:region"), {{QStringLiteral("region"), region.key}})});
    }
    if (list.rows.empty())
        list.emptyNote = needle.isEmpty() ? market.noRegionsAvailable() : market.noRegionsMatch(needle);
    else
        list.label = market.regions();
    return list;
}

EsimBrowseList esimCountryRows(const std::vector<EsimMarketPlan>& plans, const QString& needle)
{
    const auto& market = l10n::tr().esim.marketplace;
    // A plan counts once for each country entry it lists, so one covering FR and DE adds 1 to both
    // and the counts can sum to more than the number of plans. "WW" stands for no single country
    // and gets no row.
    QHash<QString, int> counts;
    for (const EsimMarketPlan& plan : plans)
        for (const EsimMarketCountry& country : plan.countries)
            if (const QString code = country.code.toUpper(); code != QLatin1String("WW"))
                ++counts[code];
    // Sorted by name in code-unit order; the code breaks ties so the order is stable.
    std::map<std::pair<QString, QString>, int> named;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QString name = esimCountryName(it.key());
        // The needle may match the name or the code: "de" finds DE by its code and a country named
        // Sweden by its name.
        if (!needle.isEmpty() && !name.toLower().contains(needle) && !it.key().toLower().contains(needle))
            continue;
        // The code is part of the key, so two codes that share a name keep separate rows.
        named.emplace(std::make_pair(name, it.key()), it.value());
    }
    EsimBrowseList list;
    for (const auto& [key, count] : named)
        list.rows.push_back(
            {esimCountryFlag(key.second), key.first, count,
             RouteTable::location(QStringLiteral("/esim/country/:iso"), {{QStringLiteral("iso"), key.second}})});
    if (list.rows.empty())
        list.emptyNote = needle.isEmpty() ? market.noCountriesAvailable() : market.noCountriesMatch(needle);
    else
        list.label = market.countries();
    return list;
}

qint64 esimPriceCents(const EsimMarketPlan& plan)
{
    // Without exact cents the dollar price is scaled: 12 becomes 1200.
    return plan.priceCents.value_or(plan.priceUsd * 100);
}

std::optional<QString> esimBestValuePlanId(const std::vector<EsimMarketPlan>& plans)
{
    int priced = 0;
    const EsimMarketPlan* best = nullptr;
    double bestPrice = 0;
    for (const EsimMarketPlan& plan : plans) {
        const std::optional<double> perGb = plan.pricePerGb();
        // A plan without a price per gigabyte can neither win nor count towards the two that are
        // needed.
        if (!perGb)
            continue;
        ++priced;
        // The strict comparison lets the earlier plan win a tie.
        if (!best || *perGb < bestPrice) {
            best = &plan;
            bestPrice = *perGb;
        }
    }
    // A single priced plan has nothing to be better than, so it gets no mark. With two or more,
    // `best` is sure to be set.
    return priced >= 2 ? std::optional<QString>(best->id) : std::nullopt;
}

std::vector<EsimPlanRow> esimPlanRows(std::vector<EsimMarketPlan> plans)
{
    // `groupOf` stores indexes into this vector and not pointers, because the vector may move its
    // elements as it grows.
    std::vector<std::vector<EsimMarketPlan>> groups;
    QHash<QString, size_t> groupOf;
    groupOf.reserve(qsizetype(plans.size()));
    for (EsimMarketPlan& plan : plans) {
        // Worked out before the plan is moved into its group, as a moved-from plan could no longer
        // give its key.
        const QString key = plan.specKey();
        auto found = groupOf.constFind(key);
        if (found == groupOf.cend()) {
            groupOf.insert(key, groups.size());
            groups.emplace_back().push_back(std::move(plan));
        } else {
            groups[*found].push_back(std::move(plan));
        }
    }
    std::vector<EsimPlanRow> rows;
    rows.reserve(groups.size());
    std::vector<EsimMarketPlan> representatives;
    representatives.reserve(groups.size());
    for (auto& group : groups) {
        // After this the front is the cheapest variant; variants of equal price keep the order
        // they came in.
        std::stable_sort(group.begin(), group.end(), [](const EsimMarketPlan& a, const EsimMarketPlan& b) {
            return esimPriceCents(a) < esimPriceCents(b);
        });
        representatives.push_back(group.front());
        // The front is copied before the group is moved, since a braced list is evaluated from
        // left to right. The representative above must likewise be taken before this line.
        rows.push_back({group.front(), std::move(group), false});
    }
    // Groups compete through their cheapest plan alone, so the variants of one group are not
    // weighed against each other. With fewer than two priced groups no row is marked.
    const std::optional<QString> best = esimBestValuePlanId(representatives);
    for (EsimPlanRow& row : rows)
        row.isBestValue = best && row.plan.id == *best;
    return rows;
}

EsimScopeView esimScopeView(const std::vector<EsimMarketPlan>& plans, EsimScopeKind kind, const QString& scope,
                            EsimPlanSort sort, bool voiceOnly)
{
    const auto& texts = l10n::tr().esim.scope;
    EsimScopeView view;
    // Points into `plans`, so filtering and sorting copy nothing; plans are copied only once they
    // go into a section.
    std::vector<const EsimMarketPlan*> kept;
    if (kind == EsimScopeKind::region) {
        // An unknown key still gives a view, with a fallback title and a globe. Plans are matched
        // against `scope` exactly, without the upper-casing that country codes get.
        const std::optional<EsimRegion> region = esimRegionByKey(scope);
        view.title = region ? region->name : texts.regionFallback();
        view.emoji = region ? region->emoji : QStringLiteral("\U0001F30D");
        for (const EsimMarketPlan& plan : plans)
            if (plan.regionKey && *plan.regionKey == scope)
                kept.push_back(&plan);
    } else {
        // Both sides are upper-cased, so "de" in the route finds plans that list "DE".
        const QString code = scope.toUpper();
        view.title = esimCountryName(code);
        view.emoji = esimCountryFlag(code);
        for (const EsimMarketPlan& plan : plans)
            if (std::any_of(plan.countries.begin(), plan.countries.end(),
                            [&code](const EsimMarketCountry& country) { return country.code.toUpper() == code; }))
                kept.push_back(&plan);
    }
    const auto hasVoice = [](const EsimMarketPlan* plan) { return plan->kind == EsimMarketKind::dataPhone; };
    // Tells whether the place has any plan with voice, whichever way `voiceOnly` is set.
    view.voiceAvailable = std::any_of(kept.begin(), kept.end(), hasVoice);
    if (voiceOnly)
        std::erase_if(kept, [&hasVoice](const EsimMarketPlan* plan) { return !hasVoice(plan); });
    // This order carries through to the screen, because `esimPlanRows` places each group where its
    // first plan stands.
    sortPlans(kept, sort);
    // The title, emoji and `voiceAvailable` are already set, so an empty view still has its
    // heading.
    if (kept.empty()) {
        view.emptyText = voiceOnly ? texts.noDataPhonePlans() : texts.noPlans();
        return view;
    }
    if (kind == EsimScopeKind::region) {
        // Counts plans and not rows: five plans in two groups give 5 above two rows.
        const int count = int(kept.size());
        view.countLine = count == 1 ? texts.planCountOne(count) : texts.planCountOther(count);
        std::vector<EsimMarketPlan> shown;
        shown.reserve(kept.size());
        for (const EsimMarketPlan* plan : kept)
            shown.push_back(*plan);
        view.sections.push_back({QString(), count, esimPlanRows(std::move(shown))});
        return view;
    }
    // Splits plans for this country alone from those that cover others too. A plan whose
    // `countryTotal` is anything but 1 goes to the regional section.
    std::vector<EsimMarketPlan> single;
    std::vector<EsimMarketPlan> regional;
    for (const EsimMarketPlan* plan : kept)
        (plan->countryTotal() == 1 ? single : regional).push_back(*plan);
    if (!single.empty()) {
        // Read before the vector is moved into `esimPlanRows` on the next line. An empty half adds
        // no section, and the country's own plans come first.
        const int count = int(single.size());
        view.sections.push_back({texts.countryPlansSection(view.title), count, esimPlanRows(std::move(single))});
    }
    if (!regional.empty()) {
        const int count = int(regional.size());
        view.sections.push_back({texts.regionalCoversSection(view.title), count, esimPlanRows(std::move(regional))});
    }
    return view;
}

QString esimPlanPrice(const EsimMarketPlan& plan)
{
    // A ready-made label wins over both amounts and is shown unchanged.
    if (plan.priceLabel)
        return *plan.priceLabel;
    // Cents when the catalogue gave them, so no price reads lower than it is charged.
    return plan.priceCents ? ui::dollarPriceLabel(*plan.priceCents)
                           : l10n::tr().esim.marketplace.priceFallback(plan.priceUsd);
}

QStringList esimRowCarriers(const EsimPlanRow& row)
{
    QStringList carriers;
    // Variants often share carriers, so each name is added once. With one variant the plan's own
    // list is taken as it stands, including any repeats.
    if (row.variants.size() > 1) {
        for (const EsimMarketPlan& variant : row.variants)
            for (const QString& carrier : variant.carriers)
                if (!carriers.contains(carrier))
                    carriers.append(carrier);
    } else {
        carriers = row.plan.carriers;
    }
    return carriers;
}

QString esimCarrierSummary(const QStringList& carriers)
{
    if (carriers.size() <= 2)
        return carriers.join(kDot);
    // Two names are shown and the rest counted: three carriers give "A · B +1".
    return carriers.mid(0, 2).join(kDot) + QStringLiteral(" +") + QString::number(carriers.size() - 2);
}

bool esimRowValiditiesDiffer(const EsimPlanRow& row)
{
    // Comparing with the first variant is enough to find any difference. An empty list gives false
    // without `front` being called.
    return std::any_of(row.variants.begin(), row.variants.end(), [&row](const EsimMarketPlan& variant) {
        return variant.validityDays != row.variants.front().validityDays;
    });
}

QStringList esimPlanCountryCodes(const EsimMarketPlan& plan)
{
    QStringList codes;
    for (const EsimMarketCountry& country : plan.countries)
        codes.append(country.code);
    return codes;
}

QString esimFlagEmoji(const QString& code)
{
    const QString upper = code.toUpper();
    // Anything but two UTF-16 units has no flag; the loop then refuses whatever is not a letter
    // from A to Z, digits included.
    if (upper.size() != 2)
        return {};
    QString emoji;
    for (const QChar letter : upper) {
        if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
            return {};
        // The offset maps 'A' (65) to U+1F1E6 and 'D' (68) to U+1F1E9. These lie beyond 16 bits,
        // so each letter becomes a surrogate pair, which a single QChar could not hold.
        emoji += QString::fromUcs4(std::array<char32_t, 1>{char32_t(letter.unicode() + 127397)}.data(), 1);
    }
    return emoji;
}

QString esimChipLabel(const EsimMarketCountry& country)
{
    // Tested first because "WW" is two letters and would otherwise pass `esimFlagEmoji` as if it
    // were a country.
    if (country.code.toUpper() == QLatin1String("WW"))
        return country.name;
    const QString emoji = esimFlagEmoji(country.code);
    // "de" gives the flag followed by " DE"; a code without a flag, such as one of three letters,
    // is shown alone in upper case.
    return emoji.isEmpty() ? country.code.toUpper() : emoji + QLatin1Char(' ') + country.code.toUpper();
}

}  // namespace korvel
