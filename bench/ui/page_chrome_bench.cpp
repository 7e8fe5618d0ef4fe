#include "page_scene.h"

#include <QQmlComponent>

#include <benchmark/benchmark.h>

namespace {

using korvel::bench::PageScene;

// A screen's frame with nothing in it: the scaffold, the navigation bar with its back button, the
// search field and pull to refresh over an empty list, as a list screen opens before its rows.
constexpr char kChrome[] = R"(
import QtQuick
import QtQuick.Layouts
import Korvel

KorvelScaffold {
    ColumnLayout {
        spacing: 0
        KorvelNavBar {
            Layout.fillWidth: true
            title: "Servers"
            showBack: true
        }
        KorvelSearchField {
            Layout.fillWidth: true
            hint: "Search"
        }
        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ListView {}
        }
    }
}
)";

// The floor: a title and a text field, nothing else.
constexpr char kBare[] = R"(
import QtQuick

Item {
    Text {
        text: "Servers"
    }
    TextInput {
        y: 40
        width: 300
    }
}
)";

void show(benchmark::State& state, const char* source, const char* name)
{
    auto& scene = PageScene::shared();
    QQmlComponent component(&scene.engine());
    component.setData(source, QUrl(QStringLiteral("qrc:/bench/%1.qml").arg(QLatin1String(name))));
    for (auto _ : state)
        scene.showOnce(component);
}

// A page with the chrome and no content: built, laid out and drawn once.
void BM_PageChrome(benchmark::State& state)
{
    show(state, kChrome, "chrome");
}
BENCHMARK(BM_PageChrome)->Unit(benchmark::kMillisecond);

void BM_PageChrome_Floor(benchmark::State& state)
{
    show(state, kBare, "bare");
}
BENCHMARK(BM_PageChrome_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
