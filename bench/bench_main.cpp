#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr std::string_view kFloorSuffix = "_Floor";

// Passes every report on to the usual display and keeps the mean real time per iteration of each
// benchmark, so the main can set each `BM_X` against its floor `BM_X_Floor`.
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
            auto& [seconds, count] = m_times[run.benchmark_name()];
            seconds += run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            ++count;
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
            const double ratio = mean(measured) / mean(floor->second);
            const std::string label = function.starts_with("BM_") ? function.substr(3) : function;
            std::cout << label << rest << ": " << std::fixed << std::setprecision(2) << ratio << " x floor\n";
        }
    }

private:
    static double mean(const std::pair<double, int>& total) { return total.first / total.second; }

    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, std::pair<double, int>> m_times;  // total seconds per iteration, runs
};

}  // namespace

// Benchmarks run with a (headless) application object, as the app's code expects one.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    PairingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatios();
    std::cout.flush();
    return 0;
}
