// The audio callback's cost: one SDL buffer (1024 stereo frames) mixed from
// 16 playbacks (4 samples x 4 playbacks, at several frequencies), against a
// plain loop that only sums 16 ready-made buffers of the same length. The
// ratio shows what resampling, volume, pan and the lock add per buffer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "platform/audio/Mixer.h"

namespace {

// Times two ways of filling one stereo buffer and prints the cost of the first as a multiple of
// the second and as a share of the buffer's playing time. Each benchmark builds its input before
// its timed loop, so allocation and set-up stay out of the figures. The reporter keeps the
// results, and main fetches them by the names it registered, so the two sets of strings must
// agree.
constexpr size_t kFrames = 1024;
// BM_MixerRender doesn't read this: its 4 rates times 4 channels must also come to 16, or the
// ratio compares unequal work.
constexpr int kPlaybacks = 16;

void BM_MixerRender(benchmark::State& state) {
    audio::Mixer mixer(44100);
    // Only 44100 equals the mixer's own rate; the other three make it resample, 11025 by a factor
    // of four.
    const int rates[] = {11025, 22050, 44100, 48000};
    for (int rate : rates) {
        audio::Pcm pcm{std::vector<int16_t>(rate * 2), 1, rate};
        for (size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = static_cast<int16_t>(i * 37);
        const audio::Handle sample = mixer.AddSample(std::move(pcm), 4);
        for (int p = 0; p < 4; ++p) {
            const audio::Handle channel = mixer.GetChannel(sample);
            // The four channels get 50, 60, 70, 80 and -45, -15, 15, 45, so no two of a sample mix
            // alike.
            mixer.SetAttributes(channel, 0, 50 + p * 10, p * 30 - 45);
            // Looping keeps all 16 sounding however many iterations run.
            mixer.SetLoop(channel, true);
            mixer.Play(channel);
        }
    }
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_PlainSum(benchmark::State& state) {
    std::vector<std::vector<int16_t>> sources(kPlaybacks, std::vector<int16_t>(kFrames * 2));
    for (auto& s : sources)
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 37);
    // 32 bits hold the sum before clamping: 16 x 32767 = 524272.
    std::vector<int32_t> acc(kFrames * 2);
    std::vector<int16_t> out(kFrames * 2);
    for (auto _ : state) {
        std::fill(acc.begin(), acc.end(), 0);
        for (const auto& s : sources)
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += s[i];
        for (size_t i = 0; i < acc.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], INT16_MIN, INT16_MAX));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("mixer/Render", BM_MixerRender)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plain/Sum", BM_PlainSum)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Time("mixer/Render");
    const double reference = reporter.Time("plain/Sum");
    if (ours > 0 && reference > 0) {
        // A buffer lasts 1024 / 44100 s = 23 220 us.
        std::printf(
            "\n%d playbacks into %zu frames: %.1f us, a plain sum %.1f us (%.1fx); %.2f%% of the "
            "buffer's time\n",
            kPlaybacks, kFrames, ours, reference, ours / reference, ours / 23220.0 * 100);
    }
    return 0;
}
