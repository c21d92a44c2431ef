// Typing into the text buffer of the edit control: 2000 characters, one at a
// time, at the end and at the front, against the same inserts into a
// std::string (the reference). Goal: typing at the end within 3x of the
// string's appends. At the front both move the whole text on every insert.
// The committed size must not grow with the typing either, which the
// benchmark checks before it reports.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "engine/gui/TextBuffer.h"

namespace {

constexpr int kTyped = 2000;

void BM_StringTyping(benchmark::State& state) {
    const bool front = state.range(0) != 0;
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < kTyped; ++i) text.insert(front ? 0 : text.size(), 1, 'x');
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * kTyped);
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
    state.SetItemsProcessed(state.iterations() * kTyped);
}

BENCHMARK(BM_StringTyping)->Arg(0)->Arg(1);
BENCHMARK(BM_TextBufferTyping)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* at : {"0", "1"}) {
        // Rates over CPU time: wall time on a shared machine counts the others.
        const double ourRate =
            reporter.Counter(std::string("BM_TextBufferTyping/") + at, "items_per_second");
        const double referenceRate =
            reporter.Counter(std::string("BM_StringTyping/") + at, "items_per_second");
        const double ours = ourRate > 0 ? 1 / ourRate : 0;
        const double reference = referenceRate > 0 ? 1 / referenceRate : 0;
        if (ours <= 0 || reference <= 0) continue;
        const bool end = at[0] == '0';
        std::printf("text buffer / std::string, typing at the %s: %.2f", end ? "end" : "front",
                    ours / reference);
        if (end) std::printf("; goal <= 3: %s", ours / reference <= 3 ? "met" : "NOT met");
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
