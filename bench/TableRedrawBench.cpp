// The whole client in this process (the framework's run with the game's
// module, headless) plays one game in trustee mode against the local table
// server's three robots. At the result:
//   resident memory of the process after the whole game (goal 60 MB);
//   a full redraw of the window, from inside a frame: the whole window
//   invalidated and the widget tree drawn into it, at 800x600 (goal 0.6 ms)
//   and at 1152x864 (goal 1 ms), each beside a memcpy of the window's bytes
//   in the same run (CPU time: on a shared machine the wall clock also counts
//   the waits).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include <fstream>

#include "RecordingReporter.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "game/ResultPanels.h"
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

void BM_WindowMemcpy(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WindowMemcpy)->Args({800, 600})->Args({1152, 864})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> args = {"--port", "0",
                                     "--game", "--seed",
                                     "11",     "--turn-seconds",
                                     "1",      "--trustee-seconds",
                                     "1",      "--robot-delay-ms",
                                     "10",     "--result-seconds",
                                     "60"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    if (port <= 0) return 1;
    const std::string record = e2e::WriteRecord("bench-redraw", port);

    RecordingReporter reporter;
    bool ran = false, started = false;
    int resultFrames = 0;
    long long residentKb = 0;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (!started && table.Online() && table.StartButton()->IsVisible()) {
            started = true;
            table.ClickCentre(table.StartButton());
        }
        if (started && table.Result()->IsVisible()) ++resultFrames;
        if (!ran && resultFrames > 30) {
            ran = true;
            residentKb = e2e::ResidentKb(getpid());
            g_root = table.GetRoot();
            benchmark::RunSpecifiedBenchmarks(&reporter);
            platform::window::PostQuitMessage(0);
        }
        if (module.seen.frames > 30 * 240) platform::window::PostQuitMessage(1);
    };
    // The table saves its options as it ends, the screen size among them:
    // the data folder keeps the settings it had.
    const std::string config = e2e::DataFolder() + "Config.ini";
    const std::string settings = e2e::ReadFile(config);
    e2e::RunClient("bench-redraw", module);
    std::ofstream(config, std::ios::binary) << settings;
    std::remove(record.c_str());
    if (!ran) {
        std::fprintf(stderr, "the game did not reach its result\n");
        return 1;
    }
    const double goalMiB = 60e6 / 1048576;
    std::printf("resident after a whole game: %.1f MiB (goal 60 MB = %.1f MiB, ratio %.2f)\n",
                residentKb / 1024.0, goalMiB, residentKb / 1024.0 / goalMiB);
    for (auto [size, goal] : {std::pair{"800/600", 600.0}, std::pair{"1152/864", 1000.0}}) {
        const double us = reporter.CpuTime(std::string("BM_FullRedraw/") + size);
        const double copy = reporter.CpuTime(std::string("BM_WindowMemcpy/") + size);
        std::printf("full redraw at %s: %.1f us (goal %.0f us, ratio %.2f; %.1f x a memcpy of the "
                    "window)\n",
                    size, us, goal, us / goal, copy > 0 ? us / copy : 0);
    }
    benchmark::Shutdown();
    return 0;
}
