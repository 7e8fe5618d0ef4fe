#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::ui {
namespace {

// The shell around a stand-in branch container, recording how it is asked to switch.
constexpr const char* kShell = R"(
import QtQuick
import Korvel
KorvelShellPage {
    id: shell
    property var calls: []
    navigationShell: Item {}
    onBranchRequested: (index, initialLocation) => {
        shell.calls = shell.calls.concat([[index, initialLocation]]);
        shell.currentIndex = index;
    }
}
)";

class ShellPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
            QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        KorvelThemeProvider::of(engine)->setController(&controller);
        QQmlComponent component(&engine);
        component.setData(kShell, QUrl(QStringLiteral("qrc:/shell_page_test.qml")));
        shell.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(shell) << component.errorString().toStdString();
        window.resize(kWidth, kHeight);
        shell->setParentItem(window.contentItem());
        shell->setSize(QSizeF(kWidth, kHeight));
        window.show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        if (shell)
            shell->setParentItem(nullptr);
    }

    // Taps the middle of tab `index` of the bar above the 22-pixel bottom strip.
    void tapTab(int index)
    {
        const qreal tabWidth = (kWidth - 12) / 4.0;
        const QPointF at(6 + tabWidth * index + tabWidth / 2, kHeight - 22 - 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, window.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &release);
    }

    QList<std::pair<int, bool>> calls() const
    {
        QList<std::pair<int, bool>> result;
        for (const QVariant& call : shell->property("calls").toList())
            result.append({call.toList().value(0).toInt(), call.toList().value(1).toBool()});
        return result;
    }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;
    testing::MemoryPreferencesStore store{{{QStringLiteral("korvel.theme.mode"), QStringLiteral("light")}}};
    KorvelThemeController controller{store};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> shell;
};

TEST_F(ShellPageTest, ATabGoesToItsBranchAndTheCurrentTabBackToTheBranchsFirstPage)
{
    tapTab(1);
    tapTab(1);
    tapTab(3);
    tapTab(0);
    const QList<std::pair<int, bool>> expected{{1, false}, {1, true}, {3, false}, {0, false}};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ShellPageTest, ChangingTheModeRecoloursTheFrameAtOnce)
{
    const QPoint inTabBar(2, kHeight - 30);
    EXPECT_EQ(window.grabWindow().pixelColor(inTabBar).rgb(), KorvelTokens::light().background().rgb());
    testing::wait(controller.setMode(KorvelMode::dark));
    EXPECT_EQ(window.grabWindow().pixelColor(inTabBar).rgb(), KorvelTokens::dark().background().rgb());
}

}  // namespace
}  // namespace korvel::ui
