#pragma once

// Shared by the benchmark programs that check figures after the run: the
// console's report, and what the iteration runs reported kept by the
// benchmark's function name, over its repetitions: the least CPU time per
// iteration (the steadiest figure on a busy machine) and the largest value
// of each counter (the worst).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpu;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string& name = run.run_name.function_name;
            const double time = run.GetAdjustedCPUTime();
            cpu[name] = cpu.count(name) ? std::min(cpu[name], time) : time;
            for (const auto& [counter, value] : run.counters) {
                auto [it, added] = counters_.try_emplace({name, counter}, value);
                if (!added) it->second = std::max(it->second, double(value));
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run or did not set it.
    double largest(const std::string& benchmark, const std::string& counter) const {
        auto it = counters_.find({benchmark, counter});
        return it == counters_.end() ? 0 : it->second;
    }

    // Prints "text: ratio x against" for the benchmark's "ratio" counter;
    // false when it is above bound. A benchmark left out of the run is
    // neither printed nor failed.
    bool ratioWithinBound(const std::string& benchmark, const char* text, const char* against, double bound) const {
        auto it = counters_.find({benchmark, "ratio"});
        if (it == counters_.end()) return true;
        std::printf("%s: %.3f x %s\n", text, it->second, against);
        return it->second <= bound;
    }

private:
    std::map<std::pair<std::string, std::string>, double> counters_;
};

} // namespace bench
