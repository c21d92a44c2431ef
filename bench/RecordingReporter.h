// The console table of Google Benchmark, plus each run's figures kept by
// benchmark name, so a program can print its ratio to the reference it ran
// beside once every benchmark has run. Repeated benchmarks are kept by their
// median, under the plain name (a shared machine makes single runs noisy).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            Figures& figures = m_runs[aggregate ? run.run_name.str() : run.benchmark_name()];
            figures.time = run.GetAdjustedRealTime();
            figures.cpu = run.GetAdjustedCPUTime();
            for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Real time per iteration in the benchmark's own unit; 0 when it did not run.
    double Time(const std::string& benchmark) const {
        auto it = m_runs.find(benchmark);
        return it == m_runs.end() ? 0 : it->second.time;
    }

    // CPU time per iteration in the same unit: on a loaded machine it is what
    // a single-threaded run actually took, without the time it waited.
    double CpuTime(const std::string& benchmark) const {
        auto it = m_runs.find(benchmark);
        return it == m_runs.end() ? 0 : it->second.cpu;
    }

    // A counter's value (items_per_second and the like); 0 when absent.
    double Counter(const std::string& benchmark, const std::string& counter) const {
        auto it = m_runs.find(benchmark);
        if (it == m_runs.end()) return 0;
        auto value = it->second.counters.find(counter);
        return value == it->second.counters.end() ? 0 : value->second;
    }

private:
    struct Figures {
        double time = 0;
        double cpu = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figures> m_runs;
};
