/*
 * Checks the texts that the generated Translations accessors give once their arguments are filled
 * in. English comes straight from the base table and Arabic from a locale unit laid over it. The
 * tests go from plain insertion, through the direction marks put around paths, addresses and
 * codes, to the visual order of a path in a laid-out Arabic line.
 */
#include "gen/locale_settings.h"
#include "gen/translations.h"

#include "right_to_left_line.h"
#include <QFile>
#include <QFont>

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
    // An argument is never scanned for slots again, so "{1}" or "%1" inside a value stays as
    // typed. Slots go by number and not by place: signalValue(3, -61) prints the second argument
    // first. The count also picks the word form, 1 COUNTRY against 27 COUNTRIES.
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

// Built once, on the first call, and kept until the program ends, so callers may hold the
// reference. The unit from the Qt resources is laid over the base table.
const Translations& arabic()
{
    static const Translations ar = [] {
        QFile unit(QStringLiteral(":/korvel/l10n/ar-EG.json"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in
        // a lambda that returns one.
        EXPECT_TRUE(unit.open(QIODevice::ReadOnly));
        return Translations(AppLocale::arEg, TextTable::overlay(TextTable::base(), unit.readAll()));
    }();
    return ar;
}

// A path, URL, e-mail address or code goes in as one isolated left-to-right run, in every locale;
// any other text argument goes in as given.
TEST(CatalogueTextsTest, LeftToRightArgumentsAreIsolatedAndOthersNot)
{
    const Translations en(AppLocale::en, TextTable::base());
    const Translations& ar = arabic();
    // U+2066 opens a left-to-right isolate and U+2069 closes it. They are invisible characters of
    // the string, so a comparison that leaves them out fails.
    const QString isolatedCore = QStringLiteral("\u2066/tmp/x/mihomo\u2069");
    struct Case {
        const char* name;
        QString got;
        QString want;
    };
    // The case inside the sentence takes its wording from the same accessor with "X" and swaps the
    // isolated run, so it checks the marks and the place without repeating the Arabic. An empty
    // argument still gets both marks.
    const Case cases[] = {
        {"a path", en.vpn.home.setup.coreMissing(u"/tmp/x/mihomo"),
         QStringLiteral("The VPN core is not installed: expected an executable at ") + isolatedCore},
        {"a path in Arabic", ar.vpn.home.setup.coreMissing(u"/tmp/x/mihomo"),
         QStringLiteral("نواة VPN غير مثبّتة: يُتوقَّع وجود ملف تنفيذي في ") + isolatedCore},
        {"a path inside the sentence", ar.vpn.home.setup.writableByOthers(u"/opt"),
         ar.vpn.home.setup.writableByOthers(u"X").replace(QStringLiteral("\u2066X\u2069"),
                                                          QStringLiteral("\u2066/opt\u2069"))},
        {"an e-mail address", en.auth.magicLinkSent.body(u"a@b.io"),
         QStringLiteral("Check \u2066a@b.io\u2069 — tap the link to sign in. Link expires in 10 min.")},
        {"a mail sender", en.mail.message.from(u"news@shop.io"), QStringLiteral("From: \u2066news@shop.io\u2069")},
        {"a code", en.vpn.older.serverLine(u"s1"), QStringLiteral("Server \u2066s1\u2069")},
        {"a plain text argument", en.vpn.home.statusActive(u"/tmp"), QStringLiteral("ACTIVE · /tmp")},
        {"an empty path keeps its marks", en.vpn.older.serverLine(u""), QStringLiteral("Server \u2066\u2069")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
}

// Laid out as a right-to-left paragraph, the isolated path reads left to right in one piece: its
// leading "/" stays just left of the first folder's name instead of moving beside an Arabic word.
TEST(CatalogueTextsTest, AnIsolatedPathReadsIntactInARightToLeftSentence)
{
    const QString path = QStringLiteral("/tmp/x/mihomo");
    const QString text = arabic().vpn.home.setup.coreMissing(path);
    const testing::RightToLeftLine line(text, QFont(QStringLiteral("Noto Sans Arabic"), 14));
    // The search is for the bare path, so the range passed on covers its characters without the
    // marks around them.
    const qsizetype start = text.indexOf(path);
    // -1 would mean that the path is missing, and 0 that neither a mark nor a word stands before
    // it. The test stops here because the layout check needs a valid start.
    ASSERT_GT(start, 0);
    EXPECT_TRUE(line.readsLeftToRight(start, path.size())) << "the path";
}

}  // namespace
}  // namespace korvel::l10n
