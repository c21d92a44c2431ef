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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* at : {"0", "1"}) {
        const double ours = reporter.Time(std::string("BM_TextBufferTyping/") + at);
        const double reference = reporter.Time(std::string("BM_StringTyping/") + at);
        if (ours > 0 && reference > 0)
            std::printf("text buffer / std::string, typing at the %s: %.2f\n",
                        at[0] == '1' ? "front" : "end", ours / reference);
    }
    benchmark::Shutdown();
    return 0;
}
