// What an idle client costs, and how soon a message reaches its handler.
//
// Still window: 10 s of the root's frame loop at 30 frames per second (as the
// framework runs it: Run(0, 0, 30, 1)) over an 800 x 600 window whose widgets
// never change, after a first second that draws it. The CPU time of the process over those 10 s is
// printed as a share of one core; the goal is under 0.2 %. The references beside it: the same 10 s
// spent only in 1 ms sleeps, which is what the loop's naps cost when it polled, and only in 30
// wake-ups a second, the floor of any loop that draws 30 frames a second (on a busy machine each
// wake-up costs more).
//
// Latency: the same window while messages arrive at uneven moments between
// frames, from another thread (PostMessage) and as bytes on a loopback TCP
// link (the link's socket, serviced by PumpLinks as a polled source), each
// measured from the post or the write to the handler; median and worst, with
// the loop waiting (the default) and polling with 1 ms naps (SetPolling, the
// loop as it was). Goal: under 1 ms median.
//
// The headless window system always runs; the SDL2 one when a display is
// there, e.g. under `xvfb-run -a build/bench/window_bench`.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gui/GuiKernel.h"
#include "platform/link/Link.h"
#include "platform/link/LinkPump.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace pw = platform::window;

namespace {

constexpr uint64_t kRunMs = 10000;
constexpr uint64_t kWarmUpMs = 1000;
constexpr int kSamples = 150;

double ProcessCpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

uint64_t MonotonicNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

double WallSeconds() {
    return double(MonotonicNs()) * 1e-9;
}

// Uneven gaps of 7 to 23 ms, the same in every run, so posts fall anywhere
// between two frames.
struct Gaps {
    uint32_t state = 12345;
    int NextMicroseconds() {
        state = state * 1103515245u + 12345u;
        return 7000 + int((state >> 8) % 16000);
    }
};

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

// The still table in a shown window; null (with the benchmark skipped) when
// the window system or the window is not to be had.
GuiKernel* MakeTable(benchmark::State& state, const char* system, Owner* owner) {
    if (!pw::SelectWindowSystem(system)) {
        state.SkipWithError("window system not available (SDL needs a display)");
        return nullptr;
    }
    static const bool pools = InitHandlePools();
    if (!pools) {
        state.SkipWithError("no handle pools");
        return nullptr;
    }
    auto* root = new GuiKernel(owner);
    HWND hwnd = root->CreateWindow("still", 800, 600, 353, nullptr);
    if (!hwnd) {
        delete root;
        state.SkipWithError("no window");
        return nullptr;
    }
    auto* felt = new Panel("felt", 800, 600, 0xFF1E6B3A);
    root->AppendChild(felt, 0, 0);
    for (int i = 0; i < 40; ++i)
        felt->AppendChild(new Panel("panel", 60, 40, 0xFF806040 + uint32_t(i)), 20 * i % 740,
                          15 * i % 560);
    pw::ShowWindow(hwnd, pw::SW_SHOW);
    return root;
}

void RunStillWindow(benchmark::State& state, const char* system) {
    for (auto _ : state) {
        Owner owner;
        GuiKernel* root = MakeTable(state, system, &owner);
        if (!root) return;
        // Measured after the first second: the first frame draws the whole
        // window, and a still window is what comes after it.
        uint64_t start = pw::TickCount() + kWarmUpMs;
        uint64_t end = start + kRunMs;
        double cpu = 0, wall = 0;
        bool started = false;
        int source = pw::AddPollSource([&] {
            uint64_t now = pw::TickCount();
            if (!started && now >= start) {
                started = true;
                cpu = ProcessCpuSeconds();
                wall = WallSeconds();
            }
            if (now >= end) pw::PostQuitMessage(0);
        });
        root->Run(0, 0, 30, 1);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        pw::RemovePollSource(source);
        root->Destroy();
        double share = 100.0 * cpu / wall;
        state.counters["cpu_share_pct"] = share;
        std::printf(
            "%-8s still window, 30 fps: %.1f s of frame loop used %.3f s CPU = %.3f %% "
            "of one core (goal < 0.2 %%)\n",
            system, wall, cpu, share);
    }
}

// The reference: the same time spent in nothing but 1 ms sleeps.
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
        std::printf("sleep    1 ms sleeps alone:    %.1f s used %.3f s CPU = %.3f %% of one core\n",
                    wall, cpu, share);
    }
}

// The floor of any loop that draws 30 frames a second: 30 wake-ups a second
// and nothing else.
void BM_WakeFloor(benchmark::State& state) {
    for (auto _ : state) {
        double cpu = ProcessCpuSeconds();
        double wall = WallSeconds();
        uint64_t end = pw::TickCount() + kRunMs;
        while (pw::TickCount() < end) pw::GetClock().Poll(nullptr, 0, 1000000 / 30);
        cpu = ProcessCpuSeconds() - cpu;
        wall = WallSeconds() - wall;
        double share = 100.0 * cpu / wall;
        state.counters["cpu_share_pct"] = share;
        std::printf("wake     30 wake-ups a second: %.1f s used %.3f s CPU = %.3f %% of one core\n",
                    wall, cpu, share);
    }
}

// ---- latency ----

std::vector<double> g_latencies;  // microseconds, filled on the main thread

void Note(uint64_t sentNs) {
    g_latencies.push_back(double(MonotonicNs() - sentNs) * 1e-3);
    if (g_latencies.size() == size_t(kSamples)) pw::PostQuitMessage(0);
}

pw::LRESULT ProbeProc(HWND hwnd, UINT message, pw::WPARAM wParam, pw::LPARAM lParam) {
    if (message == pw::WM_APP) Note(uint64_t(lParam));
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

// The server side of the loopback link: each record is the time it was written.
class LinkReader : public LinkSink {
public:
    void OnReceive(LinkConnection* link, int) override {
        uint8_t buffer[1024];
        int n = link->Receive(buffer, sizeof buffer, 0);
        for (int i = 0; i < n; ++i) {
            m_pending.push_back(buffer[i]);
            if (m_pending.size() == sizeof(uint64_t)) {
                uint64_t sent;
                std::memcpy(&sent, m_pending.data(), sizeof sent);
                m_pending.clear();
                Note(sent);
            }
        }
    }
    void OnConnect(LinkConnection*, int error) override { connected = error == 0; }
    void OnClose(LinkConnection*, int) override {}
    bool connected = false;

private:
    std::vector<uint8_t> m_pending;
};

enum class Source { Thread, Link };

void Report(benchmark::State& state, const char* system, Source source, int polling) {
    std::vector<double> l = g_latencies;
    if (l.empty()) {
        state.SkipWithError("no samples");
        return;
    }
    std::sort(l.begin(), l.end());
    double median = l[l.size() / 2];
    double worst = l.back();
    state.counters["median_us"] = median;
    state.counters["worst_us"] = worst;
    std::printf(
        "%-8s %-26s %-24s median %7.1f us, worst %7.1f us over %zu (goal median < 1000)\n", system,
        source == Source::Thread ? "post from another thread," : "bytes on a loopback link,",
        polling ? "polling with 1 ms naps:" : "waiting:", median, worst, l.size());
}

void RunLatency(benchmark::State& state, const char* system, Source source, int polling) {
    for (auto _ : state) {
        Owner owner;
        GuiKernel* root = MakeTable(state, system, &owner);
        if (!root) return;
        root->SetPolling(polling);
        g_latencies.clear();
        std::atomic<bool> stop{false};
        std::thread sender;
        int linkSource = 0;
        LinkConnection* link = nullptr;
        LinkReader reader;
        int listener = -1;
        if (source == Source::Thread) {
            pw::WNDCLASS wc;
            wc.lpfnWndProc = ProbeProc;
            wc.lpszClassName = "LatencyProbe";
            pw::RegisterClass(wc);
            // A child: no desktop window of its own, but its messages pass the same queue.
            HWND probe = pw::CreateWindowEx(0, "LatencyProbe", "probe", pw::WS_CHILD, 0, 0, 1, 1,
                                            root->GetHwnd(), nullptr);
            sender = std::thread([probe, &stop] {
                Gaps gaps;
                while (!stop.load()) {
                    usleep(useconds_t(gaps.NextMicroseconds()));
                    pw::PostMessage(probe, pw::WM_APP, 0, pw::LPARAM(MonotonicNs()));
                }
            });
        } else {
            listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t size = sizeof a;
            if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
                listen(listener, 1) != 0 ||
                getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
                state.SkipWithError("no loopback listener");
                root->Destroy();
                return;
            }
            linkSource = pw::AddPollSource([] { PumpLinks(0); }, LinkWaitDescriptors);
            link = RXNInterface(kLinkInterfaceVersion, 0);
            link->SetSink(&reader);
            link->Connect(ntohs(a.sin_port), "127.0.0.1");
            sender = std::thread([listener, &stop] {
                int peer = accept(listener, nullptr, nullptr);
                Gaps gaps;
                while (peer >= 0 && !stop.load()) {
                    usleep(useconds_t(gaps.NextMicroseconds()));
                    uint64_t now = MonotonicNs();
                    if (write(peer, &now, sizeof now) != sizeof now) break;
                }
                if (peer >= 0) close(peer);
            });
        }
        root->Run(0, 0, 30, 1);
        stop.store(true);
        sender.join();
        if (link) link->Release();
        if (linkSource) pw::RemovePollSource(linkSource);
        if (listener >= 0) close(listener);
        root->Destroy();
        Report(state, system, source, polling);
    }
}

void BM_StillWindowHeadless(benchmark::State& state) {
    RunStillWindow(state, "headless");
}
void BM_StillWindowSdl(benchmark::State& state) {
    RunStillWindow(state, "sdl");
}
void BM_LatencyHeadless(benchmark::State& state) {
    RunLatency(state, "headless", Source(state.range(0)), int(state.range(1)));
}
void BM_LatencySdl(benchmark::State& state) {
    RunLatency(state, "sdl", Source(state.range(0)), int(state.range(1)));
}

}  // namespace

BENCHMARK(BM_SleepFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_WakeFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StillWindowHeadless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StillWindowSdl)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
// Arguments: source (0 thread, 1 link), polling (0 waiting, 1 polling).
BENCHMARK(BM_LatencyHeadless)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_LatencySdl)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
