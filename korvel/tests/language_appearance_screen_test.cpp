/*
 * Drives the language and appearance settings screens through a page kit around a signed-in app,
 * then compares what is shown, stored, applied and spoken. Providers are overridden so that the
 * page and the test hold the same controller, icon service and snackbar queue. A pick enters by
 * click, key, accessible action or a direct call on the view model, and its effect is awaited
 * because it arrives asynchronously. The language tests change locale settings shared by the whole
 * process, so their fixture puts English back. The appearance tests instead depend on a fake
 * channel that must be configured before the page is shown.
 */
#include "features/settings/application/app_icon_controller.h"
#include "features/settings/application/locale_controller.h"
#include "features/settings/presentation/appearance_view_model.h"
#include "features/settings/presentation/korvel_language_view_model.h"
#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/method_channel.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "ui/korvel/primitives/spoken.h"

#include "accessible_reading.h"
#include "screen_test_support.h"
#include "signed_in_app.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using l10n::AppLocale;

TEST(LanguageScreenTest, RowsNameEveryLocaleAndMarkOnlyAPick)
{
    // The rows do not depend on the stored choice: all 28 are there while it is still loading, in
    // a fixed order that later tests rely on when they index the list or step through it by
    // keyboard.
    const QList<LanguageRow> loading = languageRows(AsyncValue<KorvelLocalePrefs>::loading());
    ASSERT_EQ(loading.size(), 28);
    EXPECT_EQ(loading.front().tag, QStringLiteral("en"));
    EXPECT_TRUE(loading.front().subtitle.isEmpty()) << "English is named the same in English";
    EXPECT_EQ(loading[1].tag, QStringLiteral("ar-AE"));
    EXPECT_EQ(loading[1].subtitle, QStringLiteral("Arabic (UAE)"));
    EXPECT_EQ(loading.back().tag, QStringLiteral("zh-TW"));
    for (const LanguageRow& row : loading) {
        EXPECT_FALSE(row.selected) << "nothing is marked while loading";
        if (row.tag != QStringLiteral("en")) {
            EXPECT_FALSE(row.subtitle.isEmpty()) << row.tag.toStdString();
        }
    }
    // Collects every marked tag instead of stopping at the first, so the comparisons below also
    // fail if a second row is marked.
    auto marked = [](const QList<LanguageRow>& rows) {
        QStringList tags;
        for (const LanguageRow& row : rows)
            if (row.selected)
                tags.append(row.tag);
        return tags;
    };
    // The flag beside the locale says whether the system is followed. With true, French is in
    // force but was not picked, so no row is marked; with false the same locale marks fr-FR.
    EXPECT_TRUE(marked(languageRows(AsyncValue<KorvelLocalePrefs>::data({AppLocale::frFr, true}))).isEmpty());
    EXPECT_EQ(marked(languageRows(AsyncValue<KorvelLocalePrefs>::data({AppLocale::frFr, false}))),
              QStringList{QStringLiteral("fr-FR")});
}

// The language screen on the process's own locale settings; English again afterwards.
class LanguagePageTest : public ::testing::Test {
protected:
    // The body of a destructor runs before the members are destroyed, so the controller and the
    // page still exist while the locale changes back. Waiting keeps the change from running on
    // into the next test.
    ~LanguagePageTest() override { (void)testing::wait(l10n::LocaleSettings::instance().setLocale(AppLocale::en)); }

    // Null while no view model is there or while the one shown is of another type, which is why
    // the waits test it before calling anything on it.
    KorvelLanguageViewModel* model() { return qobject_cast<KorvelLanguageViewModel*>(kit.viewModel()); }

    // The order of these members matters: the store is handed to the controller, the controller
    // and the app to the container, and the container to the kit. Destruction runs the other way,
    // so the page goes first and the store last.
    testing::MemoryPreferencesStore prefs;
    // The last argument supplies the device's locale. Fixing it to English makes the result of
    // choosing the system's row the same on any machine.
    std::shared_ptr<KorvelLocaleController> controller =
        std::make_shared<KorvelLocaleController>(prefs, l10n::LocaleSettings::instance(), [] { return AppLocale::en; });
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({korvelLocaleProvider.overrideWithValue(controller)})};
    testing::PageKit kit{container};
};

TEST_F(LanguagePageTest, PickingALocaleAppliesItStoresItAndCloses)
{
    // The settings page is shown first so that the language screen has somewhere to return to; the
    // tests take the return to /settings as the sign that a pick was accepted.
    app.signIn();
    kit.show("/settings");
    kit.show("/settings/language");
    ASSERT_TRUE(kit.waitFor([&] { return model() && model()->followsSystem(); }));
    const QStringList shown = kit.visibleTexts();
    for (const char* text : {"Language", "System", "English", "LANGUAGE SELECTION", "العربية (الإمارات)", "ar-AE"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    kit.gallery("settings", "language", "system");

    kit.click(kit.find("language.ar-AE"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    // One pick has to land in three places: the process's locale settings, the preference store as
    // a language tag, and the controller's state with its follow-the-system flag cleared.
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), AppLocale::arAe);
    EXPECT_EQ(prefs.getString(KorvelLocaleController::kPrefKey), QStringLiteral("ar-AE"));
    EXPECT_EQ(controller->state().value(), (KorvelLocalePrefs{AppLocale::arAe, false}));

    kit.show("/settings/language");
    ASSERT_TRUE(kit.waitFor([&] { return model() != nullptr; }));
    // The app is in Arabic by now, so the title is looked up in the current translations instead
    // of being compared with an English literal.
    EXPECT_TRUE(kit.visibleTexts().contains(l10n::tr().settings.language()));
    // Index 1 is the ar-AE row, the second in the list after English.
    EXPECT_TRUE(model()->locales()[1].toMap()[QStringLiteral("selected")].toBool());
    kit.gallery("settings", "language", "arabic");

    kit.find("language.system")->forceActiveFocus();
    kit.press(Qt::Key_Space);
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), AppLocale::en);
    // Following the system is stored as a value of its own, not by removing the key, and the
    // locale it resolved to is not what gets written.
    EXPECT_EQ(prefs.getString(KorvelLocaleController::kPrefKey), QStringLiteral("__system__"));
}

// A screen reader hears each language as a radio button named by its row's texts, the current one
// checked, in a group named as the list; pressing or toggling one does what a click does.
TEST_F(LanguagePageTest, AScreenReaderHearsWhichLanguageIsCurrentAndPicksOne)
{
    app.signIn();
    kit.show("/settings");
    kit.show("/settings/language");
    ASSERT_TRUE(kit.waitFor([&] { return model() && model()->followsSystem(); }));
    kit.settle();
    const auto& texts = l10n::tr().settings;
    // The names are put together here, while English is in force. The English row has two texts
    // because it has no subtitle; the other languages listed have three: own name, English name
    // and tag.
    const struct {
        const char* row;
        QString name;
        bool current;
    } cases[] = {
        {"language.system", testing::spokenRow({texts.system(), model()->systemSubtitle()}), true},
        {"language.en", testing::spokenRow({QStringLiteral("English"), QStringLiteral("en")}), false},
        {"language.ar-AE",
         testing::spokenRow(
             {QStringLiteral("العربية (الإمارات)"), QStringLiteral("Arabic (UAE)"), QStringLiteral("ar-AE")}),
         false},
        {"language.zh-TW",
         testing::spokenRow(
             {QStringLiteral("繁體中文"), QStringLiteral("Chinese (Traditional)"), QStringLiteral("zh-TW")}),
         false},
    };
    const testing::AccessibleReading reading(kit.page());
    QAccessibleInterface* group = reading.named(texts.languageSelection());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QQuickItem* row = kit.find(QLatin1String(c.row));
        ASSERT_TRUE(row);
        // An empty answer means that the role and the name were both read as expected; otherwise
        // the text appears in the failure.
        ASSERT_EQ(reading.misread(row, QAccessible::RadioButton, c.name), "");
        QAccessibleInterface* face = testing::accessibleOf(row);
        EXPECT_EQ(bool(face->state().checked), c.current);
        // Climbs until it meets a grouping, so other accessible items may sit between the row and
        // its group. If there is none the loop ends on null and the name compared is empty, which
        // fails the check without dereferencing null.
        QAccessibleInterface* up = face->parent();
        while (up && up->role() != QAccessible::Grouping)
            up = up->parent();
        EXPECT_EQ(up ? up->text(QAccessible::Name) : QString(), texts.languageSelection()) << "its group";
    }
    // Tab reaches the group at its current row, and the arrows every other one, the last ones
    // scrolled into view, without choosing it: a choice retranslates the app.
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 4), QStringList{});
    kit.find("language.system")->forceActiveFocus(Qt::TabFocusReason);
    QStringList heard;
    // There are 29 stops, the system's row and 28 languages. Starting on the system's row, the
    // first press lands on English, the 28th on the last language, and the 29th wraps back to the
    // start.
    for (int i = 0; i < 29; ++i) {
        kit.press(Qt::Key_Down);
        heard << testing::accessibleOf(kit.focusedItem())->text(QAccessible::Name);
    }
    EXPECT_EQ(heard.size(), 29);
    EXPECT_EQ(heard.constFirst(), testing::spokenRow({QStringLiteral("English"), QStringLiteral("en")}));
    EXPECT_EQ(heard.constLast(), cases[0].name) << "round again to the system's row";
    EXPECT_TRUE(model()->followsSystem()) << "the arrows chose nothing";

    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("language.fr-FR"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), AppLocale::frFr);
    kit.show("/settings/language");
    ASSERT_TRUE(kit.waitFor([&] { return model() && !model()->followsSystem(); }));
    kit.settle();
    // Looked up afresh, because the pick closed the page and the interfaces read earlier belong to
    // its previous showing.
    QAccessibleInterface* french = testing::accessibleOf(kit.find("language.fr-FR"));
    EXPECT_TRUE(french->state().checked);
    EXPECT_FALSE(testing::accessibleOf(kit.find("language.system"))->state().checked);
    EXPECT_EQ(french->text(QAccessible::Name),
              testing::spokenRow({QStringLiteral("Français"), QStringLiteral("French"), QStringLiteral("fr-FR")}))
        << "joined the French way";
    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("language.system")),
                                            QAccessibleActionInterface::toggleAction()));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(l10n::LocaleSettings::instance().currentLocale(), AppLocale::en);
}

// A screen reader is told the language chosen by its own name once its texts are in force, after
// "System" when the device's is followed (also when that is the language already shown); choosing
// the one in force says nothing.
TEST_F(LanguagePageTest, AScreenReaderIsToldTheLanguageChosen)
{
    app.signIn();
    kit.show("/settings");
    // The cases run in order, each starting from the choice the one before left behind. French
    // twice tests a repeated pick. The English row after the system's keeps the same language but
    // stops following the device, so it counts as a new choice and is told, as is going back to
    // the system.
    const struct {
        const char* row;
        QString said;
        bool told;
    } cases[] = {
        {"language.fr-FR", QStringLiteral("Français"), true},
        {"language.fr-FR", QStringLiteral("Français"), false},
        {"language.system", ui::Spoken::phrase({l10n::tr().settings.system(), QStringLiteral("English")}), true},
        {"language.en", QStringLiteral("English"), true},
        {"language.system", ui::Spoken::phrase({l10n::tr().settings.system(), QStringLiteral("English")}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        kit.show("/settings/language");
        ASSERT_TRUE(kit.waitFor([&] { return model() && model()->settled(); }));
        // Announcements add up over the loop, so the count is compared with its value just before
        // the click. In the repeated case it stays put and the last thing said is still the
        // earlier "Français".
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.scrolledTo(kit.find(QLatin1String(c.row))));
        ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
        EXPECT_EQ(testing::timesSaid(kit.page()), before + (c.told ? 1 : 0));
        EXPECT_EQ(testing::lastSaid(kit.page()), c.said);
    }
}

TEST_F(LanguagePageTest, EveryLocaleSwitches)
{
    Router router{[] { return RedirectInputs{true, OlderSessionState::SignedOut, {}}; }};
    // Built directly on the container, with no page shown, so that going through all the locales
    // does not mean opening and closing the screen each time. This local hides the fixture's
    // model().
    KorvelLanguageViewModel model(container, router.shownPage());
    for (const AppLocale locale : l10n::AppLocaleUtils::locales()) {
        const QString tag = l10n::AppLocaleUtils::languageTag(locale);
        model.choose(tag);
        // Both the controller's state and the process's settings must have reached the locale
        // before the next choice is made; otherwise two changes could overlap and the subtitle be
        // read too early.
        ASSERT_TRUE(testing::waitUntil([&] {
            return controller->state().hasValue() && controller->state().value().locale == locale
                && l10n::LocaleSettings::instance().currentLocale() == locale;
        })) << tag.toStdString();
        // The system row's subtitle names the locale now in force in its own language, even after
        // an explicit pick.
        EXPECT_EQ(model.systemSubtitle(), localeEndonym(locale));
    }
}

// Icon services for the appearance screen: the desktop's (no native side), or one that works.
class FakeIconChannel final : public widgets::AppIconChannel {
public:
    QCoro::Task<QVariant> invokeMethod(const QString& method, QVariant arguments) override
    {
        // This is a coroutine, so the exception is kept in the returned task and reaches the
        // caller when it awaits the result, not at the call itself.
        if (!works)
            throw MissingPluginException(QStringLiteral("korvel/app_icon"), method);
        if (method == QStringLiteral("supportsAlternateIcons"))
            co_return QVariant(true);
        // Setting a name falls through to the common answer below, which returns the name now
        // current. A call without an iconName leaves it empty.
        if (method == QStringLiteral("setAlternateIconName"))
            current = arguments.toMap().value(QStringLiteral("iconName")).toString();
        co_return QVariant(current);
    }
    std::optional<QString> platformErrorMessage(const std::exception&) const override { return std::nullopt; }

    // Off by default, which is the desktop case. The channel reads it on each call, so a test can
    // still switch it on after the fixture is built.
    bool works = false;
    QString current;
};

class AppearancePageTest : public ::testing::Test {
protected:
    AppearanceViewModel* model() { return qobject_cast<AppearanceViewModel*>(kit.viewModel()); }
    // Takes a position in the model's list, where 1 is dark and 4 is terminal. The model must
    // exist and the position be in range, as neither is checked here.
    bool isCurrent(qsizetype icon) { return model()->icons()[icon].toMap()[QStringLiteral("selected")].toBool(); }

    // Signed in, on the screen, where icons work and the dark one is current.
    bool showWhereIconsWork()
    {
        // Both values are set before the page opens, so its first reading of the icon already
        // finds a working channel with "dark" as the current name.
        channel.works = true;
        channel.current = QStringLiteral("dark");
        app.signIn();
        kit.show("/settings/appearance");
        return kit.waitFor([&] { return model() && isCurrent(1); });
    }

    // The icon service below works on this very object, since tests change it after the service is
    // made. Declared ahead of the container, it is also destroyed after it.
    FakeIconChannel channel;
    std::shared_ptr<ui::SnackbarQueue> snackbar = std::make_shared<ui::SnackbarQueue>(Clock::system());
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        appIconServiceProvider.overrideWithValue(std::make_shared<widgets::AppIconService>(channel)),
        snackbarQueueProvider.overrideWithValue(snackbar),
    })};
    testing::PageKit kit{container};
};

TEST_F(AppearancePageTest, OnTheDesktopNoIconIsCurrentAndAChangeSaysWhy)
{
    app.signIn();
    kit.show("/settings/appearance");
    ASSERT_TRUE(kit.waitFor([&] { return model() != nullptr; }));
    // Gives the reading of the current icon time to fail, so that the unmarked tiles below are the
    // outcome and not just the state before an answer came.
    kit.settle();
    for (const QVariant& icon : model()->icons())
        EXPECT_FALSE(icon.toMap()[QStringLiteral("selected")].toBool()) << "the current icon cannot be read";
    for (const char* label : {"Classic", "Dark", "Neon", "Monochrome", "Terminal", "Pride"})
        EXPECT_TRUE(kit.visibleTexts().contains(QLatin1String(label))) << label;
    kit.gallery("settings", "appearance", "desktop");

    kit.click(kit.find("appearance.neon"));
    // The failure arrives asynchronously and is seen through the shared queue. The text must name
    // the exception, so the user is told why nothing changed.
    ASSERT_TRUE(kit.waitFor([&] { return !snackbar->current().isEmpty(); }));
    EXPECT_TRUE(snackbar->current().contains(QStringLiteral("MissingPluginException")))
        << snackbar->current().toStdString();
    EXPECT_FALSE(model()->changing()) << "the tiles take taps again";
}

TEST_F(AppearancePageTest, WhereIconsWorkTheCurrentOneIsMarkedAndAChangeIsAnnounced)
{
    ASSERT_TRUE(showWhereIconsWork());
    kit.find("appearance.terminal")->forceActiveFocus();
    kit.press(Qt::Key_Return);
    // The announcement and the mark are awaited separately, so the test does not depend on which
    // of them comes first.
    ASSERT_TRUE(kit.waitFor([&] { return snackbar->current() == QStringLiteral("Changed to Terminal"); }));
    ASSERT_TRUE(kit.waitFor([&] { return isCurrent(4); }));
    EXPECT_EQ(appIconLabel(widgets::KorvelAppIcon::monochrome), QStringLiteral("Monochrome"));
}

// A screen reader hears each icon by its name, the current one checked, as radio buttons; a press or a toggle
// changes the icon as a click does.
TEST_F(AppearancePageTest, AScreenReaderHearsTheCurrentIconAndChangesIt)
{
    ASSERT_TRUE(showWhereIconsWork());
    kit.settle();
    const struct {
        const char* tile;
        QString name;
        bool current;
    } cases[] = {
        {"appearance.classic", QStringLiteral("Classic"), false},
        {"appearance.dark", QStringLiteral("Dark"), true},
        {"appearance.neon", QStringLiteral("Neon"), false},
        {"appearance.monochrome", QStringLiteral("Monochrome"), false},
        {"appearance.terminal", QStringLiteral("Terminal"), false},
        {"appearance.pride", QStringLiteral("Pride"), false},
    };
    const testing::AccessibleReading reading(kit.page());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        QQuickItem* tile = kit.find(QLatin1String(c.tile));
        ASSERT_EQ(reading.misread(tile, QAccessible::RadioButton, c.name), "");
        const QAccessibleInterface* face = testing::accessibleOf(tile);
        EXPECT_EQ(bool(face->state().checked), c.current);
    }
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 8), QStringList{});
    // The picks build on one another: neon replaces dark through a press, then pride replaces neon
    // through a toggle. The index is the tile's place in the model's list, counted from 0.
    const struct {
        const char* tile;
        QString action;
        qsizetype index;
    } picks[] = {
        {"appearance.neon", QAccessibleActionInterface::pressAction(), 2},
        {"appearance.pride", QAccessibleActionInterface::toggleAction(), 5},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.tile);
        ASSERT_TRUE(
            testing::doAccessibleAction(testing::accessibleOf(kit.find(QLatin1String(pick.tile))), pick.action));
        ASSERT_TRUE(
            kit.waitFor([&] { return model()->icons()[pick.index].toMap()[QStringLiteral("selected")].toBool(); }));
        // The model is awaited first; this then checks that the mark also reached the tile's
        // accessible state, which is what a screen reader reads.
        EXPECT_TRUE(testing::accessibleOf(kit.find(QLatin1String(pick.tile)))->state().checked);
    }
}

}  // namespace
}  // namespace korvel
