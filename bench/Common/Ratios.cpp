/*
 * Supplies the main of a benchmark program and prints speed ratios after its normal output.
 * CompareSpeed fills a list while statics are initialised, before main starts. During the runs
 * RatioReporter stores each time under the benchmark's name, and main then looks up both names of
 * each comparison.
 */
#include "Common/Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace Kit::Bench {
namespace {

struct Comparison {
    std::string label;
    std::string candidate;
    std::string baseline;
};

std::vector<Comparison>& Comparisons() {
    // Built on first use, so static initialisers in other source files can add to it whatever
    // order they run in.
    static std::vector<Comparison> list;
    return list;
}

// The console output, keeping each benchmark's time per iteration (CPU time, or
// the wall clock's for benchmarks timed by it): the single run's, or the median
// of the repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.str();
            // Benchmarks timed by the wall clock (their work runs on other threads
            // or devices too) are compared by it.
            const bool realTime = name.size() >= 10 && name.compare(name.size() - 10, 10, "/real_time") == 0;
            // The time is in the unit the benchmark was registered with, so the two sides of a
            // ratio need the same unit.
            const double time = realTime ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = time;
            else if (run.run_type == Run::RT_Iteration)
                singles[name] = time;
        }
    }

    // A median wins over a single run, which with repetitions is merely the last one stored.
    bool Time(const std::string& name, double& time) const {
        auto median = medians.find(name);
        if (median != medians.end()) {
            time = median->second;
            return true;
        }
        auto single = singles.find(name);
        if (single == singles.end())
            return false;
        time = single->second;
        return true;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

bool CompareSpeed(const std::string& label, const std::string& candidate, const std::string& baseline) {
    Comparisons().push_back({label, candidate, baseline});
    return true;
}

} // namespace Kit::Bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Kit::Bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool header = false;
    for (const Kit::Bench::Comparison& c : Kit::Bench::Comparisons()) {
        double candidate = 0, baseline = 0;
        // A name that was filtered out or failed has no time, and a candidate time of 0 would be
        // divided by.
        if (!reporter.Time(c.candidate, candidate) || !reporter.Time(c.baseline, baseline) || candidate <= 0)
            continue;
        if (!header) {
            std::printf("\nSpeed ratios (baseline time / candidate time):\n");
            header = true;
        }
        // A baseline of 30 and a candidate of 20 print as 1.50x.
        std::printf("  %-56s %6.2fx  (%s vs %s)\n", c.label.c_str(), baseline / candidate,
                    c.candidate.c_str(), c.baseline.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
