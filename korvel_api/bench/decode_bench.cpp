#include "models/devices_models.h"
#include "models/esim_models.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvel {
namespace {

// Answers of realistic size and shape: the marketplace asks for 500 plans at once, and a busy
// account lists many device sessions. Each decode is paired with a bare parse of the same bytes,
// the floor no reader can beat.
std::string catalogueAnswer()
{
    Json plans = Json::array();
    for (int i = 0; i < 500; ++i) {
        Json plan = Json::object();
        plan["id"] = "plan-" + std::to_string(i);
        plan["plan_code"] = "EU-" + std::to_string(i);
        plan["name"] = "Europe " + std::to_string(i % 50) + " GB";
        plan["data_mb"] = (i % 50 + 1) * 1024;
        plan["validity_days"] = 7 + i % 30;
        plan["price"] = 4.5 + i % 20;
        plan["currency"] = "USD";
        plan["countries"] = Json::array({"DE", "FR", "IT", "ES", "NL"});
        plan["regions"] = Json::array({"europe"});
        plan["group_name"] = "Europe";
        plan["is_topup"] = i % 7 == 0;
        plan["features"] = Json{{"fiveG", true}, {"hotspot", i % 2 == 0}, {"calls", i % 3 == 0 ? Json(100) : Json()}};
        plan["carriers"] = Json::array({"Vodafone", "Orange"});
        plans.push_back(std::move(plan));
    }
    return Json{{"data", plans}}.dump();
}

std::string deviceListAnswer()
{
    Json sessions = Json::array();
    for (int i = 0; i < 1000; ++i) {
        Json session = Json::object();
        session["sid"] = "sid-" + std::to_string(i);
        session["platform"] = i % 2 ? "macos" : "ios";
        session["name"] = "Device " + std::to_string(i);
        session["app_version"] = "1.4." + std::to_string(i % 10);
        session["ip"] = "203.0.113." + std::to_string(i % 250);
        session["country"] = "DE";
        session["created_at"] = "2026-01-02T03:04:05Z";
        session["last_seen_at"] = "2026-06-07T08:09:10.123Z";
        session["is_current"] = i == 0;
        sessions.push_back(std::move(session));
    }
    return Json{{"sessions", sessions}, {"active_count", 1000}}.dump();
}

void BM_EsimCatalogueDecode(benchmark::State& state)
{
    const std::string bytes = catalogueAnswer();
    for (auto _ : state) {
        const Json answer = Json::parse(bytes);
        Json wrapped = Json::object();
        wrapped["plans"] = answer.at("data");
        benchmark::DoNotOptimize(KorvelEsimCatalog::fromJson(wrapped));
    }
}
BENCHMARK(BM_EsimCatalogueDecode);

void BM_EsimCatalogueDecode_Floor(benchmark::State& state)
{
    const std::string bytes = catalogueAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
}
BENCHMARK(BM_EsimCatalogueDecode_Floor);

void BM_DeviceListDecode(benchmark::State& state)
{
    const std::string bytes = deviceListAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(DevicesSummary::fromJson(Json::parse(bytes)));
}
BENCHMARK(BM_DeviceListDecode);

void BM_DeviceListDecode_Floor(benchmark::State& state)
{
    const std::string bytes = deviceListAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
}
BENCHMARK(BM_DeviceListDecode_Floor);

}  // namespace
}  // namespace korvel
