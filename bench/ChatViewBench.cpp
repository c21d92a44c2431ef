// The chat view's hot path: one chat line appended to a transcript that
// holds 500 lines, laid out and redrawn, as the chat view writes it (a line
// break, the coloured text with an emotion image, the scroll to the end).
// Beside it, the cost of laying the whole page out again and redrawing it
// (what every line cost while the transcript was one litehtml document),
// and of the layout alone.
// Goal: at most 2 ms per line, so a busy chat never stalls the 30 fps table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/RecordingReporter.h"
#include "framework/browser/litehtml/LiteHtmlHost.h"
#include "platform/files/TempFolder.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/GifFiles.h"

namespace {

namespace pw = platform::window;

constexpr int kLines = 500;

pw::LRESULT FrameProc(pw::HWND h, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    return pw::DefWindowProc(h, m, w, l);
}

struct Chat {
    platform::files::TempFolder folder;
    pw::HWND frame = nullptr;
    std::unique_ptr<LiteHtmlHost> host;
    int lines = 0;

    Chat() {
        pw::headless::Use();
        folder.WriteFile("Emotion/01.gif", testsupport::MakeGif(20, 20, 0xFFCC00, 0));
        SetPageFolder(folder.Path().c_str());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "ChatBenchFrame";
        pw::RegisterClass(wc);
        frame = pw::CreateWindowEx(0, "ChatBenchFrame", "", pw::WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                   nullptr);
        Reset();
    }
    void Reset() {
        host = std::make_unique<LiteHtmlHost>();
        host->Create(frame, nullptr);
        host->Move(560, 300, 238, 280);
        host->LoadHtml("");
        host->WriteHtml("<html><body style=\"margin:2px;font-size:12px\">", 0);
        lines = 0;
        for (int i = 0; i < kLines; ++i) Append();
    }
    void Append() {
        char line[256];
        std::snprintf(line, sizeof line,
                      "<FONT COLOR=\"#%06x\">玩家%d说: 这一局打得真好, 再来一局! "
                      "<img src='Emotion\\01.gif' width=20 height=20 /></FONT>",
                      lines % 2 ? 0x07a207 : 0x000000, lines);
        if (lines) host->WriteHtml("<BR>", 0);
        host->WriteHtml(line, 0);
        host->ScrollTo(0, -1);
        host->Flush();  // what the next frame's look at the queue does
        ++lines;
    }
};

Chat& TheChat() {
    static Chat chat;
    return chat;
}

void BM_AppendChatLine(benchmark::State& state) {
    Chat& chat = TheChat();
    chat.Reset();
    for (auto _ : state) {
        chat.Append();
        // The transcript stays near 500 lines: every 100 appended it starts again.
        if (chat.lines >= kLines + 100) {
            state.PauseTiming();
            chat.Reset();
            state.ResumeTiming();
        }
    }
}

void BM_RelayoutChatPage(benchmark::State& state) {
    Chat& chat = TheChat();
    chat.Reset();
    for (auto _ : state) {
        chat.host->Relayout();
        chat.host->ScrollTo(0, -1);
        chat.host->Flush();
    }
}

void BM_RelayoutOnly(benchmark::State& state) {
    Chat& chat = TheChat();
    chat.Reset();
    for (auto _ : state) chat.host->Relayout();
}

// A new width: every line is laid out again, those off screen parsed for it.
void BM_RelayoutAtNewWidth(benchmark::State& state) {
    Chat& chat = TheChat();
    chat.Reset();
    int turn = 0;
    for (auto _ : state) {
        chat.host->Move(560, 300, ++turn % 2 ? 230 : 238, 280);
        chat.host->Relayout();
    }
}
// The worst lines a player can send, each appended, laid out and drawn, with
// the heap it keeps (goal: under 10 ms and 1 MB each).
std::string HostileLine(int which) {
    std::string nested;
    for (int i = 0; i < 21; ++i) nested += "<table><tr><td>";
    switch (which) {
        case 0:
            return "<table><tr><td colspan=2147483647>a</td></tr></table>";
        case 1:
            return "<table><tr><td colspan=10000000 rowspan=10000000>a</td></tr></table>";
        case 2:
            return nested + "a";
        default:
            return "<div style=\"margin-top:-2147483648px;width:2147483647px\">a</div>";
    }
}

void BM_AppendHostileLine(benchmark::State& state) {
    Chat& chat = TheChat();
    chat.Reset();
    const std::string line = HostileLine(static_cast<int>(state.range(0)));
    size_t heap = 0;
    int64_t appended = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        chat.host->WriteHtml("<BR>", 0);
        chat.host->WriteHtml(line.c_str(), 0);
        chat.host->ScrollTo(0, -1);
        chat.host->Flush();
        heap += mallinfo2().uordblks - before;
        ++appended;
    }
    state.counters["heap_bytes_per_line"] =
        static_cast<double>(heap) / static_cast<double>(appended);
}
// The heap a long evening's transcript keeps: 20 000 lines from an empty page.
void BM_TranscriptOf20000Lines(benchmark::State& state) {
    Chat& chat = TheChat();
    for (auto _ : state) {
        chat.host.reset();
        const size_t before = mallinfo2().uordblks;
        chat.Reset();
        for (int i = 0; i < 20000 - kLines; ++i) chat.Append();
        state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks - before) / 1e6;
    }
}
BENCHMARK(BM_TranscriptOf20000Lines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendHostileLine)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutAtNewWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendChatLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutChatPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double append = reporter.Time("BM_AppendChatLine");
    const double relayout = reporter.Time("BM_RelayoutChatPage");
    if (append > 0 && relayout > 0)
        std::printf(
            "append one line to %d lines and redraw: %.3f ms (goal 2 ms); plain re-layout "
            "and redraw: %.3f ms; ratio %.2f\n",
            kLines, append, relayout, append / relayout);
    TheChat().host.reset();
    benchmark::Shutdown();
    return 0;
}
