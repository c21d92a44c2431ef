// Cost of the widget tree's frame passes on an idle table: 20 panels of 50
// widgets, each showing the same image resource, updated and drawn every frame on an
// 800 x 600 painter with nothing changing (nothing dirty, nothing presented).
//   tree  - UpdateTree and Draw of the root, as the frame loop runs them;
//   plain - the same 1000 texture draws queued in a loop, the least any pass
//           must do; the tree's bookkeeping is the difference.
// The tree figure is printed with its ratio to the plain one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/RecordingReporter.h"
#include "engine/core/HandlePool.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "engine/res/ResourceManager.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "tests/support/Images.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPanels = 20;
constexpr int kPerPanel = 50;

class IdleTable {
public:
    IdleTable() : m_sink(kWidth, kHeight) {
        InitHandlePools();
        text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        m_painter = CreatePainter(&m_sink, kWidth, kHeight);
        if (!m_painter) {
            std::fprintf(stderr, "gui_pass_bench: no painter\n");
            std::exit(1);
        }
        const std::string card = testsupport::MakeTga(12, 16, 0xFFF8F8F0);
        if (!AddResource(RESTYPE_TEXTURE, "Bench.Card", card.data(),
                         static_cast<uint32_t>(card.size()))) {
            std::fprintf(stderr, "gui_pass_bench: no texture\n");
            std::exit(1);
        }
        m_handle = static_cast<uint32_t>(
            GetResourceManager()->FindEntry(RESTYPE_TEXTURE, "Bench.Card")->resource);
        m_root.AttachWindow(nullptr, m_painter, kWidth, kHeight);
        for (int p = 0; p < kPanels; ++p) {
            auto* panel = new GUI;
            panel->Create("panel", 150, 120, nullptr, 0);
            m_root.AppendChild(panel, (p % 5) * 160, (p / 5) * 140);
            for (int i = 0; i < kPerPanel; ++i) {
                auto* w = new GUI;
                w->CreateWithImage("card", "Bench.Card", 0, 0, 0, 0, nullptr, 0);
                panel->AppendChild(w, (i % 10) * 14, (i / 10) * 18);
            }
        }
        Frame();  // areas on record, everything presented once
    }
    ~IdleTable() {
        while (GUI* child = m_root.GetChildAt(0)) delete child;
        ReleasePainter(&m_painter);
        UnloadResource(RESTYPE_TEXTURE, "Bench.Card");
    }

    void Frame() {
        m_root.UpdateTree(1.0f / 30);
        m_painter->BeginScene(0);
        m_root.Draw();
        m_painter->EndScene(1);
    }
    void PlainFrame() {
        m_painter->BeginScene(0);
        const Quad quad{m_handle, 0, 0, 12, 16, 255};
        for (int p = 0; p < kPanels; ++p)
            for (int i = 0; i < kPerPanel; ++i)
                m_painter->DrawTexture(nullptr, (p % 5) * 160 + (i % 10) * 14,
                                       (p / 5) * 140 + (i / 10) * 18, 0, 0, 0, 0, &quad);
        m_painter->EndScene(1);
    }
    size_t Presented() const { return m_sink.Presented().size(); }

private:
    platform::window::HeadlessPresentSink m_sink;
    Painter* m_painter = nullptr;
    uint32_t m_handle = 0;
    GuiKernel m_root;
};

void BM_PlainQueue(benchmark::State& state) {
    IdleTable table;
    for (auto _ : state) table.PlainFrame();
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TreePasses(benchmark::State& state) {
    IdleTable table;
    size_t before = table.Presented();
    for (auto _ : state) table.Frame();
    if (table.Presented() != before) state.SkipWithError("an idle frame presented something");
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PlainQueue);
BENCHMARK(BM_TreePasses);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.Time("BM_PlainQueue");
    const double tree = reporter.Time("BM_TreePasses");
    if (plain > 0 && tree > 0) std::printf("tree passes / plain queueing: %.2f\n", tree / plain);
    benchmark::Shutdown();
    return 0;
}
