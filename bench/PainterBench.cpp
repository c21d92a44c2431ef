// Frame costs of the painter with a table scene of about 300 queued commands
// (felt, panels, cards, buttons and 1000 glyphs of text) on an 800 × 600 back
// buffer presented to the headless sink:
//   full  - everything dirty, as after a resize or a new screen;
//   small - one 100 × 30 area dirty, as when a clock ticks;
//   still - nothing dirty, the idle table.
// Each figure is printed with its ratio to a memcpy of the same bytes (the
// still frame against a memcpy of the small area, as it copies nothing), in
// CPU time: on a shared machine the wall clock also counts the waits.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/RecordingReporter.h"
#include "engine/core/GbkText.h"
#include "engine/core/HandlePool.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gfx/Painter.h"
#include "engine/gfx/Texture.h"
#include "platform/window/headless/HeadlessPresentSink.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class TableScene {
public:
    TableScene() : m_sink(kWidth, kHeight) {
        InitHandlePools();
        m_painter = CreatePainter(&m_sink, kWidth, kHeight);
        if (!m_painter) {
            std::fprintf(stderr, "painter_bench: no painter (no font?)\n");
            std::exit(1);
        }
        m_felt = Register(64, 64, 0xFF0E5A2E);
        m_card = Register(71, 96, 0xFFF8F8F0);
        m_button = Register(80, 30, 0xC03060A0);
        // Cards have translucent rounded corners.
        Texture* card = static_cast<Texture*>(GetHandlePools()[POOL_TEXTURE].Get(m_card));
        for (int i = 0; i < 4; ++i) card->FillRect(i * 67 % 71, i / 2 * 92, 4, 4, 0x40000000);
        // As image decoding leaves every texture it makes.
        for (auto& texture : m_textures) texture->FindOpaqueRuns();
        for (int i = 0; i < 42; ++i) {
            char line[64];
            std::snprintf(line, sizeof(line), "玩家%02d号 积分%05d 本局出牌：三带二一对", i,
                          i * 137);
            m_texts.push_back(line);
        }
    }
    ~TableScene() { ReleasePainter(&m_painter); }

    // One frame as the window runs it: the whole tree queues its drawing.
    void Frame() {
        m_painter->BeginScene(0);
        const Quad felt{m_felt, 0, 0, 64, 64, 255};
        m_painter->DrawTexture(nullptr, 0, 0, kWidth, kHeight, 0, 0, &felt);
        for (int i = 0; i < 20; ++i) {
            m_painter->DrawRect(nullptr, 20 + (i % 5) * 150, 20 + (i / 5) * 140, 140, 60,
                                0xFFD0C090, 0x80202020);
        }
        const Quad card{m_card, 0, 0, 71, 96, 255};
        for (int i = 0; i < 200; ++i) {
            const int row = i / 50;
            m_painter->DrawTexture(nullptr, 30 + (i % 50) * 14, 150 + row * 100, 0, 0, 0, 0, &card);
        }
        const Quad button{m_button, 0, 0, 80, 30, 255};
        for (int i = 0; i < 40; ++i) {
            m_painter->DrawTexture(nullptr, 10 + (i % 10) * 78, 555 + (i / 10) * 10, 0, 0, 0, 0,
                                   &button);
        }
        for (size_t i = 0; i < m_texts.size(); ++i) {
            m_painter->DrawText(nullptr, 20 + int(i % 4) * 195, 30 + int(i / 4) * 14, 0, 0,
                                0xFFFFFFFF, 0, m_texts[i].c_str(), 0);
        }
        m_painter->EndScene(1);
    }

    Painter* GetPainter() { return m_painter; }
    int Commands() const { return 1 + 20 + 200 + 40 + int(m_texts.size()); }
    size_t Glyphs() const {
        size_t n = 0;
        for (const std::string& t : m_texts) n += GbkCharCount(t.c_str());
        return n;
    }

private:
    uint32_t Register(int w, int h, uint32_t colour) {
        m_textures.push_back(std::make_unique<Texture>(w, h, colour));
        return GetHandlePools()[POOL_TEXTURE].Add(m_textures.back().get());
    }

    platform::window::HeadlessPresentSink m_sink;
    Painter* m_painter = nullptr;
    std::vector<std::unique_ptr<Texture>> m_textures;
    std::vector<std::string> m_texts;
    uint32_t m_felt = 0, m_card = 0, m_button = 0;
};

TableScene& Scene() {
    static TableScene scene;
    return scene;
}

void FullFrame(benchmark::State& state) {
    for (auto _ : state) {
        Scene().GetPainter()->InvalidateAll();
        Scene().Frame();
    }
}

void SmallDirtyFrame(benchmark::State& state) {
    Scene().Frame();
    for (auto _ : state) {
        Scene().GetPainter()->InvalidateXYWH(350, 280, 100, 30);
        Scene().Frame();
    }
}

void StillFrame(benchmark::State& state) {
    Scene().Frame();
    for (auto _ : state) Scene().Frame();
}

void Memcpy(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t fullBytes = int64_t(kWidth) * kHeight * 4;
    const int64_t smallBytes = 100 * 30 * 4;
    benchmark::RegisterBenchmark("frame/full", FullFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/small_dirty", SmallDirtyFrame)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/still", StillFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("memcpy", Memcpy)
        ->Arg(fullBytes)
        ->Arg(smallBytes)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    // Every benchmark here reports in microseconds.
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.CpuTime("frame/full");
    const double small = reporter.CpuTime("frame/small_dirty");
    const double still = reporter.CpuTime("frame/still");
    const double copyFull = reporter.CpuTime("memcpy/" + std::to_string(fullBytes));
    const double copySmall = reporter.CpuTime("memcpy/" + std::to_string(smallBytes));
    std::printf("\nTable scene of %d commands (%zu glyphs of text), 800 x 600:\n",
                Scene().Commands(), Scene().Glyphs());
    auto line = [](const char* name, double us, double reference, double goalUs) {
        std::printf(
            "  %-22s %9.2f us  (goal %7.1f us, ratio %5.2f)  %7.1f x memcpy of the same bytes\n",
            name, us, goalUs, us / goalUs, reference > 0 ? us / reference : 0);
    };
    line("full frame", full, copyFull, 700);
    line("100 x 30 dirty frame", small, copySmall, 100);
    line("still frame", still, copySmall, 5);
    benchmark::Shutdown();
    return 0;
}
