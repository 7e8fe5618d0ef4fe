#include "state/provider_container.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace {

// Reading a provider that is already computed: a keyed lookup and a copy of the value.
void BM_ProviderRead(benchmark::State& state)
{
    const korvel::Provider<int> answer{"answerProvider", [](korvel::Ref) { return 42; }};
    korvel::ProviderContainer container;
    (void)container.read(answer);
    for (auto _ : state)
        benchmark::DoNotOptimize(container.read(answer));
}
BENCHMARK(BM_ProviderRead);

// The floor: a cached value looked up in a plain hash map.
void BM_ProviderRead_Floor(benchmark::State& state)
{
    std::unordered_map<std::string, int> cache{{"answerProvider", 42}};
    const std::string key = "answerProvider";
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.find(key)->second);
}
BENCHMARK(BM_ProviderRead_Floor);

}  // namespace
