/*
 * Loads the QML component gallery in a fresh engine per case, draws it to an image and inspects
 * both the pixels and the item tree. The theme mode goes in through an in-memory preferences
 * store, from which the controller takes it before the QML is created. A message handler gathers
 * the warnings logged meanwhile, and the tests then expect none. One test covers the gallery at
 * its full natural size, the other its columns at fixed window sizes.
 */
#include "platform/fonts.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/render_item.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::ui {
namespace {

// A Qt message handler is a plain function pointer and carries no state of its own, so the list
// and the previous handler have to be globals.
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

// Debug and info messages are not recorded, but every message still goes on to the previous
// handler, so the log of a test run stays complete.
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
    // Starts from an empty list, so a case does not see the messages of the one before. The guard
    // only collects; a test fails through its own check of g_warnings.
    WarningGuard()
    {
        g_warnings.clear();
        g_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    ~WarningGuard() { qInstallMessageHandler(g_previousHandler); }
};

// Depth first, with the item itself ahead of its children. It follows childItems, the visual tree,
// and not the QObject children, so it reaches what is really placed in the scene.
void collectItems(QQuickItem* item, QList<QQuickItem*>& items)
{
    items.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, items);
}

// The gallery in a fresh engine, in the colour set of `mode`.
class GalleryInstance {
public:
    explicit GalleryInstance(const char* mode)
        : m_store({{QStringLiteral("korvel.theme.mode"), QString::fromLatin1(mode)}}), m_controller(m_store)
    {
        // The app loads its typefaces at start; without them the gallery shows the system's fallback.
        static const bool fontsLoaded = [] {
            // Held by a function-local static, so the fonts are loaded once per process however
            // many galleries are made.
            loadBundledFonts();
            return true;
        }();
        static_cast<void>(fontsLoaded);
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        // Set before the component is created, so that bindings see the wanted colour set from
        // their first evaluation.
        KorvelThemeProvider::of(m_engine)->setController(&m_controller);
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Korvel/ui/korvel/gallery/KorvelGallery.qml")));
        // On a QML error create() returns null. Then item() is null too, and error() holds the
        // reason for the failure message.
        m_object.reset(component.create());
        m_error = component.errorString();
    }

    [[nodiscard]] QQuickItem* item() const { return qobject_cast<QQuickItem*>(m_object.get()); }
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    // The order of these members matters. The store is built before the controller that takes it,
    // and the QML object, declared after the engine, is destroyed before it.
    testing::MemoryPreferencesStore m_store;
    KorvelThemeController m_controller;
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_object;
    QString m_error;
};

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
        // Stands before the gallery, so warnings logged while the QML loads are gathered as well.
        WarningGuard guard;
        GalleryInstance instance(c.mode);
        QQuickItem* gallery = instance.item();
        ASSERT_TRUE(gallery) << instance.error().toStdString();

        // As tall as the groups stand at the gallery's own width.
        gallery->setWidth(gallery->implicitWidth());
        // Read after the width is set, since the height of wrapped content depends on the width.
        const QSize size(int(gallery->implicitWidth()), int(gallery->implicitHeight()));
        const QImage image = testing::renderItem(*gallery, size, 40);
        const QString path = testing::galleryPath(QStringLiteral("gallery-%1.png").arg(QString::fromLatin1(c.mode)));
        // Saved before the size assertion, so the picture is there to look at even when the test
        // stops at it.
        EXPECT_TRUE(image.save(path)) << path.toStdString();

        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();
        ASSERT_EQ(image.size(), size);
        EXPECT_EQ(QColor(image.pixel(2, 2)).rgb(), c.background);
        QSet<QRgb> colours;
        bool inkSeen = false;
        // Every second pixel in both directions is enough, a quarter of the image. The ink must be
        // met exactly at least once, and blended edge pixels do not count.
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
            // The C++ classes behind Text and TextEdit are private to Qt, so they are recognised
            // by class name.
            if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
                ++texts;
                const std::string text = item->property("text").toString().toStdString();
                // 0 is PlainText. A QML Text defaults to AutoText, which renders a string that
                // looks like markup, so a component has to set the format itself.
                EXPECT_EQ(item->property("textFormat").toInt(), 0) << text;
                // Every text is set in one of the bundled typefaces, none in a fallback.
                const QString family = QFontInfo(item->property("font").value<QFont>()).family();
                EXPECT_TRUE(family == QLatin1String("Space Grotesk") || family == QLatin1String("JetBrains Mono"))
                    << text << " in " << family.toStdString();
            }
        }
        // Keeps the loop from passing merely because it found hardly any texts.
        EXPECT_GT(texts, 100);

        // Each glyph's name shows whole under it.
        int names = 0;
        for (const QQuickItem* item : items) {
            if (item->objectName() == QLatin1String("gallery.iconName")) {
                ++names;
                // A Text reports truncated when it had to cut or elide its content.
                EXPECT_FALSE(item->property("truncated").toBool()) << item->property("text").toString().toStdString();
            }
        }
        EXPECT_GT(names, 40);
    }
}

// At a phone's and a desktop window's size the groups stand within the window, wrapping when it is
// narrow.
TEST(DesignGalleryTest, LaysOutWithinTheWindowAtPhoneAndDesktopSizes)
{
    // The gallery always has four columns of groups, and the number here is how many stand side by
    // side: all stacked at 390 pixels, three at 1180 with the fourth wrapped, and all four at
    // 1920.
    const struct {
        QSize size;
        int columns;
    } sizes[] = {{QSize(390, 844), 1}, {QSize(1180, 820), 3}, {QSize(1920, 1080), 4}};
    for (const char* mode : {"light", "dark"}) {
        for (const auto& s : sizes) {
            SCOPED_TRACE(::testing::Message() << mode << " " << s.size.width() << "x" << s.size.height());
            WarningGuard guard;
            GalleryInstance instance(mode);
            QQuickItem* gallery = instance.item();
            ASSERT_TRUE(gallery) << instance.error().toStdString();
            const QImage image = testing::renderItem(*gallery, s.size, 40);
            EXPECT_TRUE(image.save(testing::galleryPath(QStringLiteral("gallery-%1-%2x%3.png")
                                                            .arg(QLatin1String(mode))
                                                            .arg(s.size.width())
                                                            .arg(s.size.height()))));
            EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(u'\n').toStdString();

            auto* groups = gallery->findChild<QQuickItem*>(QStringLiteral("gallery.groups"));
            ASSERT_TRUE(groups);
            EXPECT_EQ(groups->property("columns").toInt(), s.columns);
            const QList<QQuickItem*> columns = groups->childItems();
            ASSERT_EQ(columns.size(), 4);
            for (QQuickItem* column : columns) {
                // Mapped to the scene, because an item's own rectangle starts at 0 wherever it
                // stands. Only left and right are checked; the height may exceed the window.
                const QRectF rect = column->mapRectToScene(column->boundingRect());
                EXPECT_GE(rect.left(), 0.0);
                EXPECT_LE(rect.right(), s.size.width());
            }
        }
    }
}

}  // namespace
}  // namespace korvel::ui
