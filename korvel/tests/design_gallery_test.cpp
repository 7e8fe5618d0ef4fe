#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/render_item.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::ui {
namespace {

QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(message);
    g_previousHandler(type, context, message);
}

// Fails the test on any warning logged while it lives: QML binding errors, unknown icon or
// variant names, layout loops.
class WarningGuard {
public:
    WarningGuard()
    {
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    ~WarningGuard() { qInstallMessageHandler(g_previousHandler); }
};

void collectItems(QQuickItem* item, QList<QQuickItem*>& items)
{
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

struct GalleryCase {
    const char* mode;
    QRgb background;
    QRgb ink;
};

TEST(DesignGalleryTest, RendersEveryComponentInBothColourSetsWithoutWarnings)
{
    const GalleryCase cases[] = {
        {"light", 0xFFF6F4EE, 0xFF0A0A0A},
        {"dark", 0xFF0A0A0A, 0xFFF2F3F5},
    };
    for (const GalleryCase& c : cases) {
        SCOPED_TRACE(c.mode);
        WarningGuard guard;
        testing::MemoryPreferencesStore store({{QStringLiteral("korvel.theme.mode"), QString::fromLatin1(c.mode)}});
        KorvelThemeController controller(store);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        KorvelThemeProvider::of(engine)->setController(&controller);

        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Korvel/ui/korvel/gallery/KorvelGallery.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        auto* gallery = qobject_cast<QQuickItem*>(object.get());
        ASSERT_TRUE(gallery);

        const QSize size(int(gallery->implicitWidth()), int(gallery->implicitHeight()));
        const QImage image = testing::renderItem(*gallery, size, 40);
        const QString path = testing::galleryPath(QStringLiteral("gallery-%1.png").arg(QString::fromLatin1(c.mode)));
        EXPECT_TRUE(image.save(path)) << path.toStdString();

        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(QColor(image.pixel(2, 2)).rgb(), c.background);
        QSet<QRgb> colours;
        bool inkSeen = false;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb pixel = image.pixel(x, y);
                colours.insert(pixel);
                inkSeen = inkSeen || pixel == c.ink;
            }
        }
        EXPECT_GT(colours.size(), 500) << "the gallery looks blank";
        EXPECT_TRUE(inkSeen);

        // Screens put back-end and user text into these components: no text may render markup.
        QList<QQuickItem*> items;
        collectItems(gallery, items);
        int texts = 0;
        for (QQuickItem* item : items) {
            if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
                ++texts;
                EXPECT_EQ(item->property("textFormat").toInt(), 0) << item->property("text").toString().toStdString();
            }
        }
        EXPECT_GT(texts, 100);
    }
}

}  // namespace
}  // namespace korvel::ui
