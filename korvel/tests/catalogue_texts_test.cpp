#include "gen/locale_settings.h"
#include "gen/translations.h"

#include <gtest/gtest.h>

namespace korvel::l10n {
namespace {

TEST(CatalogueTextsTest, ArgumentsAreInsertedVerbatimAndInTheirSlots)
{
    const Translations en(AppLocale::en, TextTable::base());
    struct Case {
        QString got;
        QString want;
    };
    const Case cases[] = {
        {en.vpn.home.statusActive(u"{1}"), QStringLiteral("ACTIVE · {1}")},
        {en.vpn.home.statusActive(u"%1 <b>x</b>"), QStringLiteral("ACTIVE · %1 <b>x</b>")},
        {en.profile.fieldError(u"{2}", u"Name"), QStringLiteral("Name, error: {2}")},
        {en.network.signal.signalValue(3, -61), QStringLiteral("-61 dBm · 3/4 bars")},
        {en.vpn.usage.throttledBody(u"Mar 4", 2, 1),
         QStringLiteral(
             "Speeds limited to 2 Mbps down / 1 Mbps up until Mar 4. Your connection stays up — kill switch + always-on are unaffected.")},
        {en.moreHub.footerVersion(u"42", u"1.2.0"), QStringLiteral("KORVEL ONE · v1.2.0 · BUILD 42")},
        {en.esim.detail.getEsimCta(u"$4.50"), QStringLiteral("Get eSIM · $4.50")},
        {en.esim.detail.coverageRegional(1), QStringLiteral("REGIONAL · 1 COUNTRY")},
        {en.esim.detail.coverageRegional(27), QStringLiteral("REGIONAL · 27 COUNTRIES")},
        {en.esim.detail.coveredCountriesCount(1), QStringLiteral("COVERED · 1 COUNTRY")},
        {en.vpn.home.pingMs(0), QStringLiteral("0ms")},
        {en.auth.or_(), QStringLiteral("OR")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace korvel::l10n
