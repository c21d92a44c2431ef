// What a still window costs: 10 s of the root's frame loop at 30 frames per
// second (1 ms sleeps between tests of the frame timer, as the framework runs
// it) over an 800 x 600 window whose widgets never change. The CPU time of
// the process over those 10 s is printed as a share of one core; the goal is
// under 1 %. Against it, the same 10 s spent only sleeping 1 ms at a time: the
// floor that any loop with that sleep pays.
//
// The headless window system always runs; the SDL2 one when a display is
// there, e.g. under `xvfb-run -a build/bench/window_bench`.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/HandlePool.h"
#include "engine/gui/GuiKernel.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace pw = platform::window;

namespace {

constexpr uint64_t kRunMs = 10000;

double ProcessCpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

double WallSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A table-like scene: a felt and a few dozen panels that never change.
class Panel : public GUI {
public:
    Panel(const char* name, int w, int h, uint32_t colour) : m_colour(colour) {
        Create(name, w, h, nullptr, 0);
    }
    int OnDraw(int x, int y, int w, int h) override {
        GetPainter()->DrawRect(nullptr, x, y, w, h, 0xFF000000, m_colour);
        return 1;
    }

private:
    uint32_t m_colour;
};

class Owner : public GuiKernelOwner {
public:
    const char* GetWndClassName() override { return nullptr; }
    void OnPreCreate(WndClassInfo*) override {}
    int OnClose(GuiKernel*) override { return 1; }
};

void RunStillWindow(benchmark::State& state, const char* system) {
    if (!pw::SelectWindowSystem(system)) {
        state.SkipWithError("window system not available (SDL needs a display)");
        return;
    }
    static const bool pools = InitHandlePools();
    if (!pools) {
        state.SkipWithError("no handle pools");
        return;
    }
    for (auto _ : state) {
        Owner owner;
        auto* root = new GuiKernel(&owner);
        HWND hwnd = root->CreateWindow("still", 800, 600, 353, nullptr);
        if (!hwnd) {
            delete root;
            state.SkipWithError("no window");
            return;
        }
        auto* felt = new Panel("felt", 800, 600, 0xFF1E6B3A);
        root->AppendChild(felt, 0, 0);
        for (int i = 0; i < 40; ++i)
            felt->AppendChild(new Panel("panel", 60, 40, 0xFF806040 + uint32_t(i)), 20 * i % 740,
                              15 * i % 560);
        pw::ShowWindow(hwnd, pw::SW_SHOW);
        uint64_t end = pw::TickCount() + kRunMs;
        int source = pw::AddPollSource([end] {
            if (pw::TickCount() >= end) pw::PostQuitMessage(0);
        });
        double cpu = ProcessCpuSeconds();
        double wall = WallSeconds();
        root->Run(0, 0, 30, 1);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        pw::RemovePollSource(source);
        root->Destroy();
        double share = 100.0 * cpu / wall;
        state.counters["cpu_share_pct"] = share;
        std::printf(
            "%-8s still window, 30 fps: %.1f s of frame loop used %.3f s CPU = %.2f %% "
            "of one core (goal < 1 %%)\n",
            system, wall, cpu, share);
    }
}

// The floor: the same time spent in nothing but 1 ms sleeps.
void BM_SleepFloor(benchmark::State& state) {
    for (auto _ : state) {
        double cpu = ProcessCpuSeconds();
        double wall = WallSeconds();
        uint64_t end = pw::TickCount() + kRunMs;
        while (pw::TickCount() < end) pw::Sleep(1);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        double share = 100.0 * cpu / wall;
        state.counters["cpu_share_pct"] = share;
        std::printf("sleep    1 ms sleeps alone:    %.1f s used %.3f s CPU = %.2f %% of one core\n",
                    wall, cpu, share);
    }
}

void BM_StillWindowHeadless(benchmark::State& state) {
    RunStillWindow(state, "headless");
}
void BM_StillWindowSdl(benchmark::State& state) {
    RunStillWindow(state, "sdl");
}

}  // namespace

BENCHMARK(BM_SleepFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StillWindowHeadless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StillWindowSdl)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
