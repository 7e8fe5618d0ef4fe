#include "features/settings/application/locale_controller.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_sizes.h"

#include "signed_in_app.h"

#include "kit/app/accessibility_check.h"
#include "kit/app/journey_kit.h"
#include "kit/app/memory_preferences_store.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// What a screen reader meets on the focused item: its role and its name.
struct Heard {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
};

Heard heard(QQuickItem& item)
{
    testing::readyForScreenReader(*item.window());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&item);
    return face ? Heard{face->role(), face->text(QAccessible::Name)} : Heard{};
}

// The nearest Flickable around `item`.
QQuickItem* listOf(QQuickItem& item)
{
    for (QQuickItem* up = item.parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return up;
    }
    return nullptr;
}

// The keyboard focus follows every page change, as desktop apps and the web's navigation pattern
// keep it: a page that opens has it on its heading, which names the page to a screen reader; back
// on a page, the control that opened the next one has it again. Every journey checks that the
// focus lies in the new page; here it is where a user would look for it.
TEST(PageFocusJourneyTest, ThePageThatOpensHasTheFocusOnItsHeadingAndBackOnItsOpener)
{
    testing::SignedInApp app;
    app.signIn();
    testing::JourneyKit kit(app.overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
    const auto& tr = l10n::tr();
    const auto keyTo = [&kit](const char* control) {
        QQuickItem* item = kit.scrolledTo(kit.find(QLatin1String(control)));
        ASSERT_TRUE(item) << control;
        item->forceActiveFocus(Qt::TabFocusReason);
        kit.press(Qt::Key_Return);
    };
    const struct {
        const char* step;
        std::function<void()> act;
        const char* location;
        const char* focused;
        // The heading a screen reader hears, when the focus is on one.
        QString heading;
    } steps[] = {
        {"the start", [] {}, "/home", "vpnHome.headline", {}},
        {"a tab's first page", [&] { keyTo("tabBar.tab3"); }, "/more", "more.title", tr.moreHub.heroTitle()},
        {"a page pushed on it", [&] { keyTo("more.settings"); }, "/settings", "", tr.moreHub.settings.title()},
        {"back", [&] { kit.press(Qt::Key_Left, Qt::AltModifier); }, "/more", "more.settings", {}},
        {"another tab, shown again", [&] { keyTo("tabBar.tab0"); }, "/home", "vpnHome.headline", {}},
        {"a page over the shell", [&] { kit.open(QStringLiteral("/settings/devices")); }, "/settings/devices",
         "devices", tr.devices.title()},
        {"back from over the shell", [&] { kit.press(Qt::Key_Left, Qt::AltModifier); }, "/settings", "",
         tr.moreHub.settings.title()},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        ASSERT_EQ(kit.router().location(), QLatin1String(s.location));
        QQuickItem* focused = kit.focusedItem();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName(), QLatin1String(s.focused));
        if (!s.heading.isEmpty()) {
            const Heard said = heard(*focused);
            EXPECT_EQ(said.role, QAccessible::Heading);
            EXPECT_EQ(said.name, s.heading);
        }
    }
}

// A control that Tab reaches is scrolled clear of the list's edges with its whole focus ring, and
// the settings' language row stays in view with it after a switch of language has laid the list
// out again; the ring shows for the keyboard, and not once the mouse is used.
TEST(PageFocusJourneyTest, TheFocusedControlShowsWholeWithItsRing)
{
    testing::SignedInApp app;
    app.signIn();
    auto prefs = std::make_shared<testing::MemoryPreferencesStore>();
    auto locale = std::make_shared<KorvelLocaleController>(*prefs, l10n::LocaleSettings::instance(),
                                                           [] { return AppLocale::en; });
    testing::JourneyKit kit(app.overrides({
        accountShadowsocksNodesProvider.overrideWithValue({}),
        korvelLocaleProvider.overrideWithValue(locale),
    }));
    kit.open(QStringLiteral("/settings"));
    const qreal ring = ui::KorvelSizes::kFocusRing + 1;
    // Whether the focused control and its ring lie inside its list's visible part.
    const auto whole = [&] {
        QQuickItem* focused = kit.focusedItem();
        QQuickItem* list = focused ? listOf(*focused) : nullptr;
        if (!list)
            return true;
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF box =
            focused->mapRectToScene(QRectF(-ring, -ring, focused->width() + 2 * ring, focused->height() + 2 * ring));
        return box.top() >= shown.top() && box.bottom() <= shown.bottom();
    };
    QStringList visited;
    for (int step = 0; step < 30 && !visited.contains(QStringLiteral("settings.language")); ++step) {
        kit.press(Qt::Key_Tab);
        ASSERT_TRUE(kit.focusedItem());
        visited << kit.focusedItem()->objectName();
        EXPECT_TRUE(whole()) << visited.last().toStdString();
    }
    ASSERT_TRUE(visited.contains(QStringLiteral("settings.language"))) << visited.join(u' ').toStdString();
    QQuickItem* row = kit.focusedItem();
    const auto ringShown = [row] { return row->childItems().constLast()->isVisible(); };
    EXPECT_TRUE(ringShown()) << "the keyboard's focus shows";

    kit.press(Qt::Key_Return);
    ASSERT_EQ(kit.router().location(), QStringLiteral("/settings/language"));
    kit.find("language.fr-FR")->forceActiveFocus(Qt::TabFocusReason);
    kit.press(Qt::Key_Space);
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
    EXPECT_EQ(kit.focusedItem(), row) << "back on the row that opened the languages";
    EXPECT_TRUE(whole()) << "and clear of the list's edge, in French too";

    kit.click(row->parentItem());
    EXPECT_FALSE(ringShown()) << "no ring once the mouse is used";

    // The language as it was, for the tests after this one.
    kit.open(QStringLiteral("/settings/language"));
    kit.click(kit.scrolledTo(kit.find("language.system")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/settings"); }));
}

}  // namespace
}  // namespace korvel
