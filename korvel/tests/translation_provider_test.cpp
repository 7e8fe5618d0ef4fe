#include "catalogue_script.h"
#include "gen/locale_settings.h"
#include "gen/translation_provider.h"
#include "kit/wait.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::l10n {
namespace {

using korvel::testing::wait;

std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl::fromLocalFile(QStringLiteral("/probe/Probe.qml")));
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}

TEST(TranslationProviderTest, BindingsFollowTheLocaleSwitch)
{
    QTemporaryDir dir;
    const QString units = korvel::testing::buildTestUnits(dir.path());
    ASSERT_FALSE(units.isEmpty());
    LocaleSettings settings(std::make_shared<ResourceLocaleUnits>(units));
    TranslationProvider provider(settings);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("Tr"), &provider);
    const auto probe = create(engine, R"(
        import QtQml
        QtObject {
            property string retry: Tr.common.retry
            property string active: Tr.vpn.home.statusActive("{1} <b>")
            property string sessions: Tr.devices.activeCount(1)
            property string signal: Tr.network.signal.signalValue(3, -61)
            property string first: Tr.vpn.usage.months[0]
            property string or: Tr.auth.or
            property bool rtl: Tr.rightToLeft
            property int direction: Tr.layoutDirection
        })");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->property("retry").toString(), QStringLiteral("Retry"));
    EXPECT_EQ(probe->property("active").toString(), QStringLiteral("ACTIVE · {1} <b>"));
    EXPECT_EQ(probe->property("sessions").toString(), QStringLiteral("1 ACTIVE SESSION"));
    EXPECT_EQ(probe->property("signal").toString(), QStringLiteral("-61 dBm · 3/4 bars"));
    EXPECT_EQ(probe->property("or").toString(), QStringLiteral("OR"));

    (void)wait(settings.setLocale(AppLocale::frFr));
    EXPECT_EQ(probe->property("retry").toString(), QStringLiteral("Réessayer"));
    EXPECT_EQ(probe->property("active").toString(), QStringLiteral("ACTIF · {1} <b>"));
    EXPECT_EQ(probe->property("sessions").toString(), QStringLiteral("1 SESSION ACTIVE"));
    EXPECT_EQ(probe->property("first").toString(), QStringLiteral("janv."));
    EXPECT_FALSE(probe->property("rtl").toBool());

    (void)wait(settings.setLocale(AppLocale::urPk));
    EXPECT_EQ(probe->property("retry").toString(), QStringLiteral("Retry"));
    EXPECT_TRUE(probe->property("rtl").toBool());
    EXPECT_EQ(probe->property("direction").toInt(), int(Qt::RightToLeft));
}

TEST(TranslationProviderTest, ModuleSingletonReadsTheProcessWideTree)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const auto probe = create(engine, R"(
        import QtQml
        import Korvel
        QtObject {
            property string back: Tr.common.back
            property string tag: Tr.languageTag
        })");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->property("back").toString(), QStringLiteral("Back"));
    EXPECT_EQ(probe->property("tag").toString(), QStringLiteral("en"));
    EXPECT_EQ(tr().common.back(), QStringLiteral("Back"));
}

}  // namespace
}  // namespace korvel::l10n
