// A full redraw of the window at the table: the whole client runs in this
// process (the framework's run with the game's module, headless) against the
// local table server; once it sits at the table the benchmarks run from
// inside a frame, each invalidating the whole window and drawing the widget
// tree into it, at 800x600 and at 1152x864. The goal is 1 ms a redraw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

#include "RecordingReporter.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

GuiKernel* g_root = nullptr;

void BM_FullRedraw(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    g_root->SetWindowPos(0, 0, width, height, 1, 1);
    Painter* painter = g_root->GetKernelPainter();
    if (painter->GetWidth() != width || painter->GetHeight() != height) {
        state.SkipWithError("the window did not take the size");
        return;
    }
    for (auto _ : state) {
        painter->InvalidateAll();
        painter->BeginScene(0);
        g_root->Draw();
        painter->EndScene(1);
    }
}
BENCHMARK(BM_FullRedraw)->Args({800, 600})->Args({1152, 864})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> args = {"--port", "0", "--room"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    if (port <= 0) return 1;
    const std::string record = e2e::WriteRecord("bench-redraw", port);

    RecordingReporter reporter;
    bool ran = false;
    int seatedFrames = 0;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (table.Online() && table.Frame()->GetUserCount() == 4) ++seatedFrames;
        if (!ran && seatedFrames > 30) {
            ran = true;
            g_root = table.GetRoot();
            benchmark::RunSpecifiedBenchmarks(&reporter);
            platform::window::PostQuitMessage(0);
        }
        if (module.seen.frames > 30 * 120) platform::window::PostQuitMessage(1);
    };
    // The table saves its options as it ends, the screen size among them:
    // the data folder keeps the settings it had.
    const std::string config = e2e::DataFolder() + "Config.ini";
    const std::string settings = e2e::ReadFile(config);
    e2e::RunClient("bench-redraw", module);
    std::ofstream(config, std::ios::binary) << settings;
    std::remove(record.c_str());
    if (!ran) {
        std::fprintf(stderr, "the client did not sit down at the table\n");
        return 1;
    }
    for (const char* size : {"800/600", "1152/864"}) {
        const double us = reporter.Time(std::string("BM_FullRedraw/") + size);
        std::printf("full redraw at %s: %.1f us (goal 1000 us, ratio %.2f)\n", size, us, us / 1000);
    }
    benchmark::Shutdown();
    return 0;
}
