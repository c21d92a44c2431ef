// Typing into the text buffer of the edit control: 2000 characters, one at a
// time, at the end and at the front, against the same inserts into a
// std::string (the reference). Each insert recounts the text's characters, so
// both grow linearly per insert; what must not grow is the committed size,
// which the benchmark checks before it reports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/gui/TextBuffer.h"

namespace {

constexpr int kTyped = 2000;
double g_referenceNs[2] = {};

void BM_StringTyping(benchmark::State& state) {
    const bool front = state.range(0) != 0;
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < kTyped; ++i) text.insert(front ? 0 : text.size(), 1, 'x');
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_TextBufferTyping(benchmark::State& state) {
    const bool front = state.range(0) != 0;
    for (auto _ : state) {
        TextBuffer buffer;
        for (int i = 0; i < kTyped; ++i) buffer.Insert(front ? 0 : -1, "x", 0);
        if (buffer.GetByteLength() != kTyped || buffer.GetCapacity() > 2 * kTyped) {
            std::fprintf(stderr, "text_buffer_bench: %u bytes committed in a block of %u\n",
                         buffer.GetByteLength(), buffer.GetCapacity());
            std::exit(1);
        }
        benchmark::DoNotOptimize(buffer.GetText());
    }
}

BENCHMARK(BM_StringTyping)->Arg(0)->Arg(1);
BENCHMARK(BM_TextBufferTyping)->Arg(0)->Arg(1);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const int front = name.back() == '1';
            const double ns = run.GetAdjustedRealTime();
            if (name.rfind("BM_StringTyping", 0) == 0) g_referenceNs[front] = ns;
            if (name.rfind("BM_TextBufferTyping", 0) == 0 && g_referenceNs[front] > 0)
                std::printf("text buffer / std::string, typing at the %s: %.2f\n",
                            front ? "front" : "end", ns / g_referenceNs[front]);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
