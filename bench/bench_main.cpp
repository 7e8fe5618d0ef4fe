#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kFloorSuffix = "_Floor";

// Passes every report on to the usual display and keeps the real time per iteration of each run
// of each benchmark, so the main can set the median of each `BM_X` against its floor's
// `BM_X_Floor`.
class PairingReporter final : public benchmark::BenchmarkReporter {
public:
    PairingReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void Finalize() override { m_display->Finalize(); }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        m_display->ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            m_times[run.benchmark_name()].push_back(run.GetAdjustedRealTime()
                                                    / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    // "X: <ratio> x floor" for every pair measured in this run; arguments stay in the name.
    void printRatios() const
    {
        for (const auto& [name, measured] : m_times) {
            const auto slash = name.find('/');
            const std::string function = name.substr(0, slash);
            const std::string rest = slash == std::string::npos ? std::string() : name.substr(slash);
            if (function.ends_with(kFloorSuffix))
                continue;
            const auto floor = m_times.find(function + std::string(kFloorSuffix) + rest);
            if (floor == m_times.end())
                continue;
            const double ratio = median(measured) / median(floor->second);
            const std::string label = function.starts_with("BM_") ? function.substr(3) : function;
            std::cout << label << rest << ": " << std::fixed << std::setprecision(2) << ratio << " x floor\n";
        }
    }

private:
    static double median(std::vector<double> times)
    {
        std::sort(times.begin(), times.end());
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, std::vector<double>> m_times;  // seconds per iteration, each run
};

}  // namespace

// Benchmarks run with a (headless) application object, as the app's code expects one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // A shared machine has slow spells: unless told otherwise, each benchmark runs five times and
    // the ratios set medians against each other. The runs of one benchmark follow each other: run
    // between the others', a page's runs would pay for what the others left to collect.
    std::vector<char*> arguments(argv, argv + argc);
    const bool repeated = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        return std::string_view(argument).starts_with("--benchmark_repetitions");
    });
    std::string repetitions = "--benchmark_repetitions=5";
    if (!repeated)
        arguments.push_back(repetitions.data());
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    PairingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatios();
    std::cout.flush();
    return 0;
}
