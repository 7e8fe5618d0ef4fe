#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/korvel_locations_view_model.h"
#include "router/redirects.h"
#include "router/router.h"
#include "router/screen_record.h"

#include "page_scene.h"

#include <QQmlComponent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using namespace korvel;

constexpr int kServers = 1000;
constexpr int kFewServers = 20;

std::vector<MeVpnNode> servers(int count)
{
    std::vector<MeVpnNode> list;
    for (int i = 0; i < count; ++i)
        list.push_back({QStringLiteral("srv-%1").arg(i), QStringLiteral("Region %1").arg(i % 40),
                        QStringLiteral("City %1").arg(i), QStringLiteral("vless")});
    return list;
}

// The picker's page over `count` account servers, with everything else it reads answered in place.
class Picker {
public:
    explicit Picker(int count)
        : m_container({
            magicLinkSessionProvider.overrideWithValue(nullptr),
            meVpnServersProvider.overrideWithValue(servers(count)),
            localVpnNodesProvider.overrideWithValue({}),
            accountShadowsocksNodesProvider.overrideWithValue({}),
            vpnSummaryProvider.overrideWithValue(std::nullopt),
            activeVpnSelectionProvider.overrideWithValue(std::nullopt),
            activeVpnSelectionHydratorProvider.overrideWithValue(std::monostate()),
        }),
          m_component(&bench::PageScene::shared().engine(), ScreenRecords::pageUrl(QStringLiteral("KorvelLocations")))
    {
    }

    // Opening the page: the view model, the page, its layout and one frame.
    void open()
    {
        KorvelLocationsViewModel viewModel(m_container, m_router, m_router.shownPage());
        bench::PageScene::shared().showOnce(m_component,
                                            {{QStringLiteral("viewModel"), QVariant::fromValue(&viewModel)}});
    }

    // The page kept open, for scrolling; `list` is its server list.
    struct Open {
        std::unique_ptr<KorvelLocationsViewModel> viewModel;
        std::unique_ptr<QQuickItem> page;
        QQuickItem* list;
    };
    Open keepOpen()
    {
        auto viewModel = std::make_unique<KorvelLocationsViewModel>(m_container, m_router, m_router.shownPage());
        auto page = bench::PageScene::shared().build(
            m_component, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel.get())}});
        auto* list = page->findChild<QQuickItem*>(QStringLiteral("locations.list"));
        if (!list)
            throw std::runtime_error("the picker has no server list");
        return {std::move(viewModel), std::move(page), list};
    }

private:
    ProviderContainer m_container;
    Router m_router{[] { return RedirectInputs{}; }};
    QQmlComponent m_component;
};

// The floor: the same content made of bare items, a text field over a list whose rows are the
// row's texts and its badge in bordered rectangles.
void loadBarePicker(QQmlComponent& component, int rows)
{
    component.setData(QStringLiteral(R"(
import QtQuick
Item {
    TextInput {
        width: parent.width
        height: 40
    }
    ListView {
        objectName: "list"
        y: 40
        width: parent.width
        height: parent.height - 40
        clip: true
        model: %1
        delegate: Rectangle {
            required property int index
            width: ListView.view.width
            height: 56
            border.width: 1
            border.color: "#d0d4da"
            Rectangle {
                x: 16
                y: 18
                width: 44
                height: 20
                color: "transparent"
                border.width: 1
                border.color: "#8a93a0"
                Text {
                    anchors.centerIn: parent
                    text: "VLESS"
                }
            }
            Text {
                x: 72
                y: 10
                text: "Region " + (index % 40) + " · City " + index
            }
            Text {
                x: 72
                y: 30
                text: "srv-" + index
            }
        }
    }
}
)")
                          .arg(rows)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/bare_picker.qml")));
}

// Scrolls `list` down by one screen and draws the frame; back at the top (untimed) once it has
// shown its end.
void scrollOneScreen(benchmark::State& state, QQuickItem& list)
{
    auto& scene = bench::PageScene::shared();
    const qreal top = list.property("originY").toReal();
    const qreal screen = list.height();
    if (list.property("atYEnd").toBool()) {
        state.PauseTiming();
        list.setProperty("contentY", top);
        scene.drawFrame();
        state.ResumeTiming();
    }
    const qreal end = top + list.property("contentHeight").toReal() - screen;
    list.setProperty("contentY", std::min(list.property("contentY").toReal() + screen, end));
    scene.drawFrame();
}

// The picker's page with 1,000 account servers opened: the view model, the page, its layout and
// one frame.
void BM_ServerPicker(benchmark::State& state)
{
    Picker picker(kServers);
    for (auto _ : state)
        picker.open();
}
BENCHMARK(BM_ServerPicker)->Unit(benchmark::kMillisecond);

void BM_ServerPicker_Floor(benchmark::State& state)
{
    auto& scene = bench::PageScene::shared();
    QQmlComponent component(&scene.engine());
    loadBarePicker(component, kServers);
    for (auto _ : state)
        scene.showOnce(component);
}
BENCHMARK(BM_ServerPicker_Floor)->Unit(benchmark::kMillisecond);

// Opening the picker with 1,000 servers against opening it with 20: what the length of the list
// costs.
void BM_ServerPickerLength(benchmark::State& state)
{
    Picker picker(kServers);
    for (auto _ : state)
        picker.open();
}
BENCHMARK(BM_ServerPickerLength)->Unit(benchmark::kMillisecond);

void BM_ServerPickerLength_Floor(benchmark::State& state)
{
    Picker picker(kFewServers);
    for (auto _ : state)
        picker.open();
}
BENCHMARK(BM_ServerPickerLength_Floor)->Unit(benchmark::kMillisecond);

// Scrolling the whole list of 1,000 servers a screen at a time: the time per screen.
void BM_ServerPickerScroll(benchmark::State& state)
{
    Picker picker(kServers);
    const Picker::Open open = picker.keepOpen();
    bench::PageScene::shared().drawFrame();
    for (auto _ : state)
        scrollOneScreen(state, *open.list);
}
BENCHMARK(BM_ServerPickerScroll)->Unit(benchmark::kMillisecond);

void BM_ServerPickerScroll_Floor(benchmark::State& state)
{
    auto& scene = bench::PageScene::shared();
    QQmlComponent component(&scene.engine());
    loadBarePicker(component, kServers);
    const std::unique_ptr<QQuickItem> page = scene.build(component);
    auto* list = page->findChild<QQuickItem*>(QStringLiteral("list"));
    scene.drawFrame();
    for (auto _ : state)
        scrollOneScreen(state, *list);
}
BENCHMARK(BM_ServerPickerScroll_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
