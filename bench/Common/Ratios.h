#pragma once
// Speed ratios printed after a benchmark program's runs. A program that links
// kit_bench_ratios gets its main from there; each KIT_BENCH_RATIO adds a line
// "label: N.NNx", the baseline's time per iteration over the candidate's (CPU
// time; wall-clock time for benchmarks that use real time, named ".../real_time")
// (above 1: the candidate is faster). With --benchmark_repetitions the medians
// are compared. Lines whose benchmarks did not both run are left out.
#include <string>

namespace Kit::Bench {

// Registers a line of the summary; returns true so that it can initialise a static.
bool CompareSpeed(const std::string& label, const std::string& candidate, const std::string& baseline);

} // namespace Kit::Bench

#define KIT_BENCH_RATIO_JOIN2(a, b) a##b
#define KIT_BENCH_RATIO_JOIN(a, b) KIT_BENCH_RATIO_JOIN2(a, b)
#define KIT_BENCH_RATIO(label, candidate, baseline)                                                          \
    [[maybe_unused]] static const bool KIT_BENCH_RATIO_JOIN(benchRatio, __COUNTER__) =                       \
        ::Kit::Bench::CompareSpeed(label, candidate, baseline)
