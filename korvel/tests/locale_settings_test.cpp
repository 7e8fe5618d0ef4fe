/*
 * Checks switching between locales and the trees of texts behind them: which text a tree answers,
 * when a unit is loaded, and what happens when requests overlap or a load fails. The suite builds
 * the test units once into a temporary directory, and each test gets its own fake clock, TestUnits
 * and LocaleSettings. TestUnits counts a load, then may sleep on the fake clock or throw before it
 * reads the real unit, so a test sets the order of events by advancing the clock.
 */
#include "catalogue_script.h"
#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>

namespace korvel::l10n {
namespace {

using namespace std::chrono_literals;
using korvel::testing::wait;

// The compiled test units, with a count of loads, an optional virtual delay and an optional failure.
class TestUnits final : public LocaleUnits {
public:
    TestUnits(const QString& directory, Clock& clock) : m_units(directory), m_clock(clock) {}

    QCoro::Task<std::optional<QByteArray>> load(AppLocale locale) override
    {
        // Counted before the delay and the failure, so a load that throws is in the count too.
        ++loads[locale];
        // Looked up with find, because operator[] would add a zero delay for each locale asked
        // for.
        if (const auto delay = delays.find(locale); delay != delays.end())
            co_await m_clock.sleep(delay->second);
        // Tested after the sleep, so a locale that is both delayed and failing throws only once
        // the clock has moved on.
        if (failing.contains(locale))
            throw LocaleUnitError("unit not readable");
        co_return co_await m_units.load(locale);
    }

    std::map<AppLocale, int> loads;
    std::map<AppLocale, std::chrono::milliseconds> delays;
    std::set<AppLocale> failing;

private:
    ResourceLocaleUnits m_units;
    Clock& m_clock;
};

class LocaleSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // The units live as long as s_dir: deleting the QTemporaryDir after the last test removes
        // them from disk.
        s_unitsDir = korvel::testing::buildTestUnits(s_dir->path());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The fixture's members are already built when this runs; a fatal failure here keeps the test
    // body from running without units.
    void SetUp() override { ASSERT_FALSE(s_unitsDir.isEmpty()) << "the test units did not build"; }

    static QString name(AppLocale locale) { return AppLocaleUtils::toString(locale); }

    // Declared first because m_units keeps a reference to this clock and m_settings is built from
    // m_units; members are destroyed in reverse order, so the clock goes last.
    korvel::testing::FakeClock m_clock;
    std::shared_ptr<TestUnits> m_units = std::make_shared<TestUnits>(s_unitsDir, m_clock);
    LocaleSettings m_settings{m_units};

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_unitsDir;
};

TEST_F(LocaleSettingsTest, FurtherLocaleAnswersItsOwnTextsAndTheBaseForTheRest)
{
    EXPECT_EQ(wait(m_settings.setLocale(AppLocale::frFr)), AppLocale::frFr);
    const Translations& fr = m_settings.tree();
    EXPECT_EQ(fr.meta().locale, AppLocale::frFr);

    struct Case {
        QString got;
        QString want;
    };
    // Arguments that look like placeholders must come out untouched: with "%1" as the first
    // argument of fieldError, a second replacement pass over the result would put the name in its
    // place.
    const Case cases[] = {
        {fr.common.retry(), QStringLiteral("Réessayer")},
        {fr.common.back(), QStringLiteral("Back")},  // no French text: the base text
        {fr.vpn.home.statusActive(u"{1}"), QStringLiteral("ACTIF · {1}")},
        {fr.profile.fieldError(u"%1", u"<b>Nom</b>"), QStringLiteral("%1 (<b>Nom</b>)")},
        {fr.vpn.usage.usedLabel(u"10", u"2.5"), QStringLiteral("10 Go prévus, 2.5 Go utilisés")},
        // A key that always reads like another follows that key's text in this locale.
        {fr.account.minutesAgo(5), QStringLiteral("il y a 5 min")},
        {fr.identity.time.minutesAgo(5), QStringLiteral("5m ago")},
        {fr.devices.activeCount(1), QStringLiteral("1 SESSION ACTIVE")},
        {fr.devices.activeCount(0), QStringLiteral("0 SESSIONS ACTIVES")},
        {fr.devices.activeCount(2), QStringLiteral("2 SESSIONS ACTIVES")},
        {fr.vpn.usage.months().front(), QStringLiteral("janv.")},
        {fr.devices.months().back(), QStringLiteral("Dec")},
        // Groups this locale does not have read the base texts.
        {fr.drive.name(), QStringLiteral("Name")},
        {fr.moreHub.email.title(), m_settings.tree().moreHub.email.title()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST_F(LocaleSettingsTest, GroupsOnlySomeLocalesHaveReadTheirOwnTextsThere)
{
    (void)wait(m_settings.setLocale(AppLocale::zhTw));
    EXPECT_EQ(m_settings.tree().drive.name(), QStringLiteral("名稱"));
    EXPECT_EQ(m_settings.tree().common.retry(), QStringLiteral("重試"));
    (void)wait(m_settings.setLocale(AppLocale::frFr));
    // Back in French the group reads the base again, so nothing of the zhTw tree carries over.
    EXPECT_EQ(m_settings.tree().drive.name(), QStringLiteral("Name"));
}

TEST_F(LocaleSettingsTest, LocaleWithoutTextsOfItsOwnYetAnswersEveryKeyWithTheBase)
{
    (void)wait(m_settings.setLocale(AppLocale::arSa));
    const Translations& ar = m_settings.tree();
    // The tree carries its own locale even though its texts are the base ones.
    EXPECT_EQ(ar.meta().locale, AppLocale::arSa);
    EXPECT_EQ(ar.common.retry(), QStringLiteral("Retry"));
    EXPECT_EQ(ar.vpn.home.statusActive(u"3m"), QStringLiteral("ACTIVE · 3m"));
}

TEST_F(LocaleSettingsTest, BuildsEachTreeOnceAndKeepsIt)
{
    // Addresses are compared, not texts, to prove that a later switch returns the same object. The
    // base tree is served even before a locale has been set.
    const Translations* base = &m_settings.tree();
    EXPECT_FALSE(m_settings.currentLocale().has_value());

    (void)wait(m_settings.setLocale(AppLocale::frFr));
    const Translations* fr = &m_settings.tree();
    (void)wait(m_settings.setLocale(AppLocale::en));
    EXPECT_EQ(&m_settings.tree(), base);
    (void)wait(m_settings.setLocale(AppLocale::frFr));
    EXPECT_EQ(&m_settings.tree(), fr);
    EXPECT_EQ(m_units->loads[AppLocale::frFr], 1);
    // The base tree needs no unit; operator[] gives 0 for a locale that was never loaded.
    EXPECT_EQ(m_units->loads[AppLocale::en], 0);
}

TEST_F(LocaleSettingsTest, OnlyTheLatestRequestTakesEffect)
{
    m_units->delays[AppLocale::frFr] = 5s;
    // Left unawaited: the load sleeps on the fake clock, so the Italian request below finishes
    // first.
    auto slow = m_settings.setLocale(AppLocale::frFr);
    EXPECT_EQ(wait(m_settings.setLocale(AppLocale::itIt)), AppLocale::itIt);
    EXPECT_EQ(m_settings.currentLocale(), AppLocale::itIt);

    // The French load ends only now, after the newer request, and must not take the locale back.
    m_clock.advance(5s);
    EXPECT_EQ(wait(std::move(slow)), AppLocale::itIt) << "the earlier request reports the locale in force";
    EXPECT_EQ(m_settings.currentLocale(), AppLocale::itIt);
    EXPECT_EQ(m_settings.tree().meta().locale, AppLocale::itIt);
    EXPECT_TRUE(m_settings.hasTree(AppLocale::frFr)) << "the slow tree is kept for later";
}

TEST_F(LocaleSettingsTest, SecondRequestForALocaleUnderWayServesTheBaseUntilItsTreeArrives)
{
    m_units->delays[AppLocale::frFr] = 5s;
    int treeChanges = 0;
    // Connected before the first request so that no change of tree is missed.
    QObject::connect(&m_settings, &LocaleSettings::treeChanged, [&treeChanges] { ++treeChanges; });
    auto first = m_settings.setLocale(AppLocale::frFr);
    // The clock has not moved, so this request returns while the French unit is still loading.
    EXPECT_EQ(wait(m_settings.setLocale(AppLocale::frFr)), AppLocale::frFr);
    EXPECT_EQ(m_settings.currentLocale(), AppLocale::frFr);
    EXPECT_EQ(m_settings.tree().meta().locale, AppLocale::en);
    // The locale is now French but the tree served is still the base one, so no change is
    // announced yet.
    EXPECT_EQ(treeChanges, 0);

    m_clock.advance(5s);
    (void)wait(std::move(first));
    EXPECT_EQ(m_settings.tree().common.retry(), QStringLiteral("Réessayer"));
    EXPECT_EQ(treeChanges, 1);
    // Both requests share the one load that was under way.
    EXPECT_EQ(m_units->loads[AppLocale::frFr], 1);
}

TEST_F(LocaleSettingsTest, FailedLoadFailsTheSwitchAndKeepsTheLocaleInForce)
{
    (void)wait(m_settings.setLocale(AppLocale::frFr));
    m_units->failing.insert(AppLocale::ruRu);
    // The exception thrown in the unit's load reaches the caller through the awaited switch.
    EXPECT_THROW((void)wait(m_settings.setLocale(AppLocale::ruRu)), LocaleUnitError);
    EXPECT_EQ(m_settings.currentLocale(), AppLocale::frFr);
    EXPECT_EQ(m_settings.tree().meta().locale, AppLocale::frFr);

    m_units->failing.clear();
    EXPECT_EQ(wait(m_settings.setLocale(AppLocale::ruRu)), AppLocale::ruRu);
    // A failure is not remembered: the second request loads again, giving one failed and one good
    // load.
    EXPECT_EQ(m_units->loads[AppLocale::ruRu], 2);
}

TEST(TextTableTest, UnreadableUnitIsAnError)
{
    // The array is never closed, so the unit is not valid JSON; it must throw rather than quietly
    // answer with the base texts.
    EXPECT_THROW((void)TextTable::overlay(TextTable::base(), QByteArrayLiteral("{\"common.retry\": [")),
                 LocaleUnitError);
}

}  // namespace
}  // namespace korvel::l10n
