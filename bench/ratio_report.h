// The benchmarks' shared main: runs them as usual, keeps each one's median
// time per iteration, and prints named pairs as a ratio of the two times,
// with the aim a pair has and whether it is met.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Prints the runs as usual and keeps each repetition's time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0) {
                continue;
            }
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.str()].push_back(seconds);
            } else if (run.aggregate_name == "median") {
                medians_[run.run_name.str()] = seconds;
            }
        }
    }

    // Seconds per iteration, the median of the repetitions; negative when it did not run.
    double median(const std::string& name) const
    {
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.empty()) {
            const auto aggregate = medians_.find(name);
            return aggregate == medians_.end() ? -1.0 : aggregate->second;
        }
        std::vector<double> sorted = found->second;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

private:
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

struct RatioPair {
    const char* measured;
    const char* yardstick;
    double aim = 0;  // the highest ratio aimed at; 0: none
};

// Runs the benchmarks the command line picks and prints each pair that ran
// as "measured / yardstick" of the median times, under the title.
inline int run_with_ratios(int argc, char** argv, const char* title, const std::vector<RatioPair>& pairs)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\n%s (median times):\n", title);
    for (const RatioPair& p : pairs) {
        const double measured = reporter.median(p.measured);
        const double yardstick = reporter.median(p.yardstick);
        if (measured < 0 || yardstick <= 0) {
            continue;
        }
        const double ratio = measured / yardstick;
        std::printf("  %-44s %8.2f x %s", p.measured, ratio, p.yardstick);
        if (p.aim > 0) {
            std::printf("   (aim at most %.1f x: %s)", p.aim, ratio <= p.aim ? "met" : "NOT met");
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace bench
