// The window layer on the headless backend: windows, the messages their
// changes send, the queue, timers, focus, capture, key state and the system
// move. Window procedures record what they receive, and whole sequences are
// compared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/AppIcon.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Clock.h"
#include "platform/window/ImeComposition.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/PngFiles.h"

using namespace platform::window;

namespace {

// Includes the handle, because several tests check the order in which different windows are told.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

// Filled by RecordingProc for all windows of a test, in the order of arrival. Make and Expect
// empty it.
std::vector<Received> g_received;
void* g_createParam = nullptr;

// Records every message except the creation ones, which carry pointers.
LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The creation parameter is taken out here because the structure is reached through a pointer
    // meant for this call. Returning 0 lets the creation go on.
    if (message == WM_CREATE) {
        g_createParam = reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams;
        return 0;
    }
    LPARAM recorded = lParam;
    // The lParam is a pointer that could not be compared later, so the flags are recorded in its
    // place. DefWindowProc still gets the original pointer.
    if (message == WM_WINDOWPOSCHANGED)
        recorded = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
    // Recorded before the default handling runs, so messages sent from inside it come later in the
    // list than the message that caused them.
    g_received.push_back({hwnd, message, wParam, recorded});
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Describe(const std::vector<Received>& list) {
    std::string out;
    for (const Received& r : list)
        out += "{" + std::to_string(reinterpret_cast<uintptr_t>(r.hwnd)) + " 0x" +
               std::to_string(r.message) + " " + std::to_string(r.wParam) + " " +
               std::to_string(r.lParam) + "} ";
    return out;
}

// Runs the window layer on the headless backend with one recording window class. Most tests create
// windows with Make, let Pump dispatch what waits and compare the record with Expect.
class WindowLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless::Use());
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "Recorder";
        ASSERT_NE(RegisterClass(wc), 0);
        g_received.clear();
    }
    void TearDown() override { ResetWindows(); }

    // Creates a hidden window, as a child if a parent is given. It drops everything recorded so
    // far, not only its own creation messages, so check earlier messages with Expect before
    // calling it.
    HWND Make(int x = 100, int y = 50, int w = 320, int h = 200, HWND parent = nullptr) {
        HWND hwnd = CreateWindowEx(0, "Recorder", "caption", parent ? WS_CHILD : WS_POPUP, x, y, w,
                                   h, parent, nullptr);
        g_received.clear();
        return hwnd;
    }

    // Pumps as a frame loop does: every waiting message is dispatched.
    std::vector<UINT> Pump() {
        std::vector<UINT> seen;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            seen.push_back(msg.message);
            // The quit belongs to no window and is not dispatched. The loop stops there and leaves
            // whatever is still due to the next Pump.
            if (msg.message == WM_QUIT) break;
            DispatchMessage(&msg);
        }
        return seen;
    }

    // Compares the full sequence and then empties it, so each call covers only what happened since
    // the previous one.
    void Expect(const std::vector<Received>& expected) {
        EXPECT_EQ(g_received, expected)
            << "got " << Describe(g_received) << "\nwanted " << Describe(expected);
        g_received.clear();
    }
};

TEST_F(WindowLayer, CreationIsHiddenCarriesTheParameterAndHandlesAreNeverReused) {
    int marker = 0;
    HWND first = CreateWindowEx(0, "Recorder", "one", WS_POPUP, 10, 20, 300, 200, nullptr, &marker);
    ASSERT_NE(first, nullptr);
    // The pointer must come through unchanged, so its address is compared and not the value behind
    // it.
    EXPECT_EQ(g_createParam, &marker);
    // WM_SIZE follows WM_CREATE, as windows report their first size.
    Expect({{first, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)}});
    EXPECT_FALSE(IsWindowVisible(first));
    // The native window exists from creation on, although it is not shown yet.
    EXPECT_TRUE(headless::GetNativeState(first).exists);
    EXPECT_EQ(headless::GetNativeState(first).show, NativeShow::Hidden);
    RECT client;
    ASSERT_TRUE(GetClientRect(first, &client));
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_FALSE(IsWindow(first));
    // Made after the first was destroyed: the old handle must neither return nor start to name the
    // new window.
    HWND second = Make();
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr), nullptr);
    // The parent was destroyed above, so the child cannot be created.
    EXPECT_EQ(CreateWindowEx(0, "Recorder", "", WS_CHILD, 0, 0, 1, 1, first, nullptr), nullptr);
}

TEST_F(WindowLayer, DestroySendsDestroyAtOnceParentFirstAndDropsQueuedMessages) {
    HWND parent = Make();
    HWND child = Make(5, 5, 50, 50, parent);
    // Two posts and a timer are left pending on purpose. The empty Pump at the end shows that they
    // went away with their windows.
    ASSERT_TRUE(PostMessage(parent, WM_APP, 1, 2));
    ASSERT_TRUE(PostMessage(child, WM_APP, 3, 4));
    ASSERT_TRUE(SetTimer(child, 7, 10));
    ASSERT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes from the parent down and WM_NCDESTROY from the child up, so a parent gets
    // its last message after its children are gone.
    Expect({{parent, WM_DESTROY, 0, 0},
            {child, WM_DESTROY, 0, 0},
            {child, WM_NCDESTROY, 0, 0},
            {parent, WM_NCDESTROY, 0, 0}});
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(PostMessage(parent, WM_APP, 0, 0));
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowLayer, ShowAndPlacementSendTheirMessagesBeforeReturning) {
    HWND hwnd = Make();
    // ShowWindow returns whether the window was visible before, here false; the hide at the end of
    // this test returns true.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));
    Expect({{hwnd, WM_WINDOWPOSCHANGED, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW}});
    EXPECT_EQ(headless::GetNativeState(hwnd).show, NativeShow::Normal);

    // From 100, 50 at 320 by 200 to 0, 0 at 640 by 480: both position and size change, so the
    // flags stay 0 and both WM_MOVE and WM_SIZE follow.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, 0));
    Expect({{hwnd, WM_WINDOWPOSCHANGED, 0, 0},
            {hwnd, WM_MOVE, 0, MAKELPARAM(0, 0)},
            {hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)}});
    EXPECT_EQ(headless::GetNativeState(hwnd).rect.right, 640);

    // The same rectangle again: the layer adds SWP_NOMOVE and SWP_NOSIZE to the flags itself, and
    // no WM_MOVE or WM_SIZE follows.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOP, 0, 0, 640, 480, SWP_NOREDRAW));
    Expect({{hwnd, WM_WINDOWPOSCHANGED, 0, SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE}});

    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    // Minimising reports a size of 0 and sends no WM_WINDOWPOSCHANGED. The restore that follows
    // brings back the 640 by 480 from before.
    Expect({{hwnd, WM_SIZE, SIZE_MINIMIZED, 0}});
    ShowWindow(hwnd, SW_RESTORE);
    Expect({{hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)}});

    // Must be set before maximising, as the window takes its maximised size from the work area.
    // The window already stands at 0, 0, so the flags say that it did not move.
    headless::SetWorkArea({0, 0, 1024, 560});
    ShowWindow(hwnd, SW_MAXIMIZE);
    Expect({{hwnd, WM_WINDOWPOSCHANGED, 0, SWP_NOZORDER | SWP_NOMOVE},
            {hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 560)}});

    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    Expect({{hwnd, WM_WINDOWPOSCHANGED, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW}});
    RECT area;
    ASSERT_TRUE(GetWorkArea(&area));
    EXPECT_EQ(area.bottom, 560);
}

TEST_F(WindowLayer, AMinimiseIsMarkedOnlyWhenTheDesktopDoesIt) {
    HWND hwnd = Make();
    ShowWindow(hwnd, SW_SHOW);
    g_received.clear();
    // A desktop without a window manager never minimises: the window stays
    // restored, gets no SIZE_MINIMIZED, and so keeps being drawn.
    headless::SetMinimizeRefused(true);
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_FALSE(IsIconic(hwnd));
    EXPECT_EQ(GetWindowStyle(hwnd) & WS_MINIMIZE, 0u);
    EXPECT_EQ(headless::GetNativeState(hwnd).show, NativeShow::Normal);
    // A refused minimise sends nothing at all.
    Expect({});
    // The same call succeeds once the desktop allows it, so the refusal leaves nothing behind in
    // the window.
    headless::SetMinimizeRefused(false);
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    Expect({{hwnd, WM_SIZE, SIZE_MINIMIZED, 0}});
    // A hidden window asked to minimise is shown first.
    HWND hidden = Make();
    ShowWindow(hidden, SW_MINIMIZE);
    EXPECT_TRUE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsIconic(hidden));
    EXPECT_EQ(headless::GetNativeState(hidden).show, NativeShow::Minimized);
}

TEST_F(WindowLayer, EveryTopLevelWindowShowsTheProgramsIcon) {
    HWND hwnd = Make();
    HICON application = LoadIcon(IDI_APPLICATION);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(headless::GetNativeState(hwnd).icon, application);  // the class has none
    IconImage icon = GetIconImage(application);
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    ASSERT_EQ(icon.argb.size(), 32u * 32u);
    // Opaque cards on a clear ground, with the red of the heart among them.
    auto opaque = std::count_if(icon.argb.begin(), icon.argb.end(),
                                [](uint32_t p) { return (p >> 24) == 0xFF; });
    // Bounds instead of an exact count: more than 300 of the 1024 pixels are opaque, but not all
    // of them.
    EXPECT_GT(opaque, 300);
    EXPECT_LT(opaque, 32 * 32);
    EXPECT_EQ(icon.argb[0], 0u);
    EXPECT_NE(std::find(icon.argb.begin(), icon.argb.end(), 0xFFD01818u), icon.argb.end());
    // No icon and an unknown handle both give an empty image.
    EXPECT_TRUE(GetIconImage(nullptr).argb.empty());
    EXPECT_TRUE(GetIconImage(reinterpret_cast<HICON>(uintptr_t{77})).argb.empty());
}

TEST_F(WindowLayer, QueueOrderFiltersQuitTimersAndPaint) {
    // Time moves only when the test advances it, and the scoped clock puts this one in use for the
    // length of the test.
    ManualClock clock(1000);
    ScopedClock useClock(clock);
    HWND a = Make();
    HWND b = Make();
    ShowWindow(a, SW_SHOW);  // a paint is due now
    g_received.clear();
    // Set at 1000 ms with a period of 100 ms, so it is first due at 1100.
    ASSERT_TRUE(SetTimer(b, 5, 100));
    PostMessage(a, WM_APP, 1, 0);
    PostMessage(b, WM_APP, 2, 0);
    PostMessage(a, WM_APP, 3, 0);
    PostQuitMessage(9);

    MSG msg;
    // The window filter reaches past the older message of the other window and takes number 2.
    // Number 1 keeps its place at the head.
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // PM_NOREMOVE only looks, so this message appears again in the Pump below.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    clock.Advance(100);
    // Posted messages first, then the quit, then the timer, then the paint.
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_APP, WM_APP, WM_QUIT}));
    // The first Pump ended at the quit. The timer and the paint were already due then but had to
    // wait for this second one.
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER, WM_PAINT}));
    Expect({{a, WM_APP, 1, 0}, {a, WM_APP, 3, 0}, {b, WM_TIMER, 5, 0}, {a, WM_PAINT, 0, 0}});
    // One WM_TIMER per look, however late; then nothing until the next period.
    clock.Advance(1000);
    // The clock stands at 2100, many periods later, yet the missed ones are not made up for. The
    // next message comes at 2200, so 99 ms are too few and one more is enough.
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER}));
    EXPECT_TRUE(Pump().empty());
    clock.Advance(99);
    EXPECT_TRUE(Pump().empty());
    clock.Advance(1);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_TIMER}));
    ASSERT_TRUE(KillTimer(b, 5));
    // The timer is already gone, which the return value reports.
    EXPECT_FALSE(KillTimer(b, 5));
    clock.Advance(500);
    EXPECT_TRUE(Pump().empty());
}

TEST_F(WindowLayer, PostsFromOtherThreadsAllArriveInTheirOrder) {
    HWND hwnd = Make();
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([hwnd, t] {
            // The message number tells the thread and wParam the position within it, so the order
            // can be checked per thread afterwards.
            for (int i = 0; i < kPerThread; ++i) PostMessage(hwnd, WM_APP + t, i, 0);
        });
    // All threads finish before the pump, so the 2000 messages are in the queue when it starts.
    for (auto& thread : threads) thread.join();
    Pump();
    std::vector<int> next(4, 0);
    for (const Received& r : g_received) {
        int t = static_cast<int>(r.message - WM_APP);
        // Messages of different threads may interleave freely, but within one thread the numbers
        // must rise without a gap.
        ASSERT_EQ(static_cast<int>(r.wParam), next[t]) << "thread " << t;
        ++next[t];
    }
    EXPECT_EQ(next, std::vector<int>(4, kPerThread));
}

TEST_F(WindowLayer, PollSourcesRunWhenTheQueueIsEmptyAndMayPost) {
    HWND hwnd = Make();
    int polls = 0;
    int id = AddPollSource([&] {
        // Posts on the first poll only. A source that posted each time would keep Pump from ever
        // finding the queue empty.
        if (++polls == 1) PostMessage(hwnd, WM_APP, 42, 0);
    });
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_APP}));
    EXPECT_EQ(polls, 2);  // once to find the report, once to find nothing more
    RemovePollSource(id);
    Pump();
    EXPECT_EQ(polls, 2);
}

// A source that removes others, itself or adds one while the sources are
// polled: a removed source runs no more, not even later in the same look, an
// added one runs from the next look on, and a pump from inside a source
// polls the others without running the list twice over.
TEST_F(WindowLayer, PollSourcesMayChangeTheListWhileTheyRun) {
    std::string ran;
    // Declared before the sources because the lambdas use the ids by reference, and an id is known
    // only once AddPollSource has returned.
    int first = 0, second = 0, third = 0, added = 0, firstRuns = 0;
    MSG m;
    first = AddPollSource([&] {
        ran += 'a';
        // The counter limits the changes and the nested look to the first run; without it each
        // look would start another one.
        if (++firstRuns == 1) {
            RemovePollSource(second);
            added = AddPollSource([&] { ran += 'd'; });
            PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // a nested look
        }
    });
    second = AddPollSource([&] { ran += 'b'; });
    third = AddPollSource([&] {
        ran += 'c';
        RemovePollSource(third);
    });
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    // The nested look ran the first (not again into a third look) and the third,
    // which removed itself; the outer look then found the second and the third gone.
    EXPECT_EQ(ran, "aacd");
    ran.clear();
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    // The first and the added source are left, in the order in which they were added.
    EXPECT_EQ(ran, "ad");
    RemovePollSource(first);
    RemovePollSource(added);
    ran.clear();
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(ran, "");
}

// A paint marked while the window is hidden waits until it shows; the look
// for due paints that found none meanwhile does not lose it.
TEST_F(WindowLayer, APaintOfAHiddenWindowComesWhenItShows) {
    HWND hwnd = Make();
    InvalidateWindow(hwnd);
    // The window is hidden, so no paint is handed out, but the mark has to survive this look.
    EXPECT_EQ(Pump(), (std::vector<UINT>{}));
    ShowWindow(hwnd, SW_SHOW);
    // Showing a window makes a paint due by itself. Together with the earlier mark it still gives
    // one message, and none is left for the next Pump.
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_PAINT}));
    EXPECT_EQ(Pump(), (std::vector<UINT>{}));
    InvalidateWindow(hwnd);
    EXPECT_EQ(Pump(), (std::vector<UINT>{WM_PAINT}));
}

TEST_F(WindowLayer, AWaitEndsAtOnceWhenSomethingIsWaitingAndRunsOutOtherwise) {
    ManualClock clock(1000);
    ScopedClock useClock(clock);
    std::vector<uint64_t> waits;
    // Stands in for sleeping: the hook notes the length of the wait and moves the clock on by it,
    // so the test takes no real time.
    clock.SetWaitHook([&](uint64_t us) {
        waits.push_back(us);
        clock.AdvanceMicroseconds(us);
    });
    HWND hwnd = Make();
    EXPECT_FALSE(WaitMessage(20000));  // nothing: the whole wait
    // The clock started at 1000 ms, which is 1000000 microseconds; the full wait of 20000 was
    // added.
    EXPECT_EQ(clock.Counter(), 1020000u);
    PostMessage(hwnd, WM_APP, 1, 0);
    EXPECT_TRUE(WaitMessage(20000));  // a posted message: no wait
    Pump();
    PostQuitMessage(0);
    EXPECT_TRUE(WaitMessage(20000));
    Pump();
    ShowWindow(hwnd, SW_SHOW);  // a paint is due
    EXPECT_TRUE(WaitMessage(20000));
    Pump();
    headless::InjectMessage(hwnd, WM_KEYDOWN, 'A', 0);  // an event of the window system
    EXPECT_TRUE(WaitMessage(20000));
    Pump();
    // Still only the first wait: the post, the quit, the paint and the injected key each ended
    // theirs before it began.
    EXPECT_EQ(waits, (std::vector<uint64_t>{20000}));
    // A timer cuts the wait short at the moment it is due.
    ASSERT_TRUE(SetTimer(hwnd, 4, 15));
    clock.AdvanceMicroseconds(400);
    EXPECT_FALSE(WaitMessage(1000000));
    // The timer is due after 15000 microseconds and 400 have passed, so 14600 of the requested
    // 1000000 are waited. That call returns false as nothing was waiting when it began; the next
    // one finds the timer due and returns true.
    EXPECT_EQ(waits.back(), 14600u);
    EXPECT_TRUE(WaitMessage(1000000));
    g_received.clear();
    Pump();
    Expect({{hwnd, WM_TIMER, 4, 0}});
    // The hook refers to local variables of this test, so it is taken out before they go.
    clock.SetWaitHook(nullptr);
}

TEST_F(WindowLayer, APostFromAnotherThreadOrAReadySourceEndsTheWait) {
    // The real clock: the waits would last ten seconds if nothing ended them.
    HWND hwnd = Make();
    std::thread poster([hwnd] {
        // The delay of 20 ms gives the main thread time to enter its wait, so the post has to wake
        // it.
        usleep(20000);
        PostMessage(hwnd, WM_APP, 5, 0);
    });
    EXPECT_TRUE(WaitMessage(10000000));
    poster.join();
    Pump();
    Expect({{hwnd, WM_APP, 5, 0}});

    int pipeFds[2];
    // The source reads on each poll, even when nothing was written. On a blocking pipe that read
    // would hang the pump.
    ASSERT_EQ(pipe2(pipeFds, O_NONBLOCK), 0);
    int polls = 0;
    bool due = false;
    int id = AddPollSource(
        [&] {
            char c;
            if (read(pipeFds[0], &c, 1) == 1) PostMessage(hwnd, WM_APP, static_cast<WPARAM>(c), 0);
            ++polls;
        },
        [&](std::vector<pollfd>* fds) {
            // Adds the read end to what the wait watches, so data in the pipe can end it. The
            // return value says whether the source has work due already.
            fds->push_back({pipeFds[0], POLLIN, 0});
            return due;
        });
    std::thread writer([&] {
        usleep(20000);
        ASSERT_EQ(write(pipeFds[1], "x", 1), 1);
    });
    EXPECT_TRUE(WaitMessage(10000000));
    writer.join();
    Pump();
    Expect({{hwnd, WM_APP, 'x', 0}});
    due = true;  // work due: no wait at all
    // The pipe is empty again, so only the source's own answer can end this wait.
    EXPECT_TRUE(WaitMessage(10000000));
    // The source goes before the pipe is closed, so no later look reads from a closed descriptor.
    RemovePollSource(id);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(WindowLayer, FocusAndCaptureTellBothWindows) {
    HWND a = Make();
    HWND b = Make();
    // Both SetFocus and SetCapture return the previous holder, null if there was none.
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_TRUE(headless::IsMouseCaptured());
    EXPECT_EQ(SetCapture(b), a);
    ReleaseCapture();
    EXPECT_FALSE(headless::IsMouseCaptured());
    // The window that loses the focus is told first, and each side learns the other's handle.
    // Taking a free capture sends nothing; losing it names the new holder, or 0 after a plain
    // release.
    Expect({{a, WM_SETFOCUS, 0, 0},
            {a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0},
            {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0},
            {a, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b)},
            {b, WM_CAPTURECHANGED, 0, 0}});
    DestroyWindow(b);
    // Destroying the window that has the focus leaves no window with it.
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowLayer, KeyStateFollowsTheMessagesTakenFromTheQueue) {
    HWND hwnd = Make();
    headless::InjectMessage(hwnd, WM_SYSKEYDOWN, 'X', KF_ALTDOWN_BIT);
    Pump();
    EXPECT_NE(GetKeyState('X') & 0x8000, 0);
    // No message for the Alt key itself was injected: its state comes from the Alt bit of the
    // other key's message.
    EXPECT_NE(GetKeyState(VK_MENU) & 0x8000, 0);
    // The low bit is the toggle state, which is set after an odd number of presses.
    EXPECT_EQ(GetKeyState('X') & 1, 1);
    headless::InjectMessage(hwnd, WM_KEYUP, 'X', KF_UP_BIT);
    headless::InjectMouse(hwnd, WM_LBUTTONDOWN, 3, 4, MK_LBUTTON);
    Pump();
    EXPECT_EQ(GetKeyState('X') & 0x8000, 0);
    // The key up message came without the Alt bit, so Alt counts as released too.
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
    EXPECT_NE(GetKeyState(VK_LBUTTON) & 0x8000, 0);
    POINT cursor;
    GetCursorPos(&cursor);
    // The mouse message carries client coordinates: 3, 4 inside a window at 100, 50 is 103, 54 on
    // the screen.
    EXPECT_EQ(cursor.x, 103);
    EXPECT_EQ(cursor.y, 54);
}

TEST_F(WindowLayer, WindowUnderTheCursorIsTheFrontMostShownOne) {
    HWND back = Make(0, 0, 200, 200);
    HWND front = Make(100, 100, 200, 200);
    ShowWindow(front, SW_SHOW);
    // Shown last, so this window ends up in front of the other whatever its name says. Both cover
    // 150, 150, but 250, 250 lies only in the other one.
    ShowWindow(back, SW_SHOW);
    EXPECT_EQ(WindowFromPoint({150, 150}), back);
    EXPECT_EQ(WindowFromPoint({250, 250}), front);
    EXPECT_EQ(WindowFromPoint({500, 500}), nullptr);
    ShowWindow(back, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({150, 150}), front);
    // The backend can dictate the answer: with null set, even a point inside a shown window finds
    // nothing.
    headless::SetWindowUnderCursor(nullptr);
    EXPECT_EQ(WindowFromPoint({150, 150}), nullptr);
}

TEST_F(WindowLayer, SetWindowPosBringsTheWindowToTheTopUnlessToldNotTo) {
    HWND lower = Make(0, 0, 200, 200);
    HWND upper = Make(100, 100, 200, 200);
    ShowWindow(lower, SW_SHOW);
    ShowWindow(upper, SW_SHOW);
    const POINT overlap{150, 150};
    ASSERT_EQ(WindowFromPoint(overlap), upper);
    // SWP_NOZORDER wins over HWND_TOP, so the order stays. The next call leaves the flag out and
    // does raise the window.
    ASSERT_TRUE(SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(WindowFromPoint(overlap), upper);
    ASSERT_TRUE(SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(WindowFromPoint(overlap), lower);
    // SWP_NOREDRAW does not hold the window back. After the move to 5, 5 it still covers the test
    // point.
    ASSERT_TRUE(SetWindowPos(upper, HWND_TOP, 5, 5, 200, 200, SWP_NOREDRAW));
    EXPECT_EQ(WindowFromPoint(overlap), upper);
}

TEST_F(WindowLayer, TopmostIsKeptUntilNoTopmostAndOnlyForTopLevelWindows) {
    HWND top = Make();
    HWND child = Make(0, 0, 10, 10, top);
    // Checks on each use that the style bit and the native window agree, so the two cannot drift
    // apart unnoticed.
    auto topmost = [](HWND hwnd) {
        const bool layer = (GetWindowExStyle(hwnd) & WS_EX_TOPMOST) != 0;
        EXPECT_EQ(layer, headless::GetNativeState(hwnd).topmost);
        return layer;
    };
    EXPECT_FALSE(topmost(top));
    ASSERT_TRUE(SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(topmost(top));
    // Raising, moving and an order change that is not asked for keep it.
    ASSERT_TRUE(SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    // SWP_NOZORDER makes the layer ignore HWND_NOTOPMOST, while the move to 7, 8 is still carried
    // out.
    ASSERT_TRUE(SetWindowPos(top, HWND_NOTOPMOST, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_TRUE(topmost(top));
    RECT rect;
    ASSERT_TRUE(GetWindowRect(top, &rect));
    EXPECT_EQ(7, rect.left);
    ASSERT_TRUE(SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(topmost(top));
    // A child window stays in its parent's order.
    ASSERT_TRUE(SetWindowPos(child, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(topmost(child));
    // Made topmost from the start.
    HWND made = CreateWindowEx(WS_EX_TOPMOST, "Recorder", "on top", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr);
    // The style given at creation must reach the native window without a later SetWindowPos.
    EXPECT_TRUE(topmost(made));
    EXPECT_EQ(0u, GetWindowExStyle(nullptr));
}

TEST_F(WindowLayer, CaptionDragMovesTheWindowWithTheCursorUntilRelease) {
    HWND hwnd = Make(100, 100, 200, 100);
    ShowWindow(hwnd, SW_SHOW);
    // The cursor and the button are set before the message, so the move starts with the button
    // held. The grab point lies 50, 10 inside the window and should stay under the cursor.
    headless::SetCursorPos({150, 110});
    headless::SetLeftButtonDown(true);
    DefWindowProc(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(150, 110));
    EXPECT_TRUE(IsSystemMoveActive());
    headless::SetCursorPos({170, 140});
    Pump();
    RECT rect;
    GetWindowRect(hwnd, &rect);
    // The cursor went 20 right and 30 down, so the window goes from 100, 100 to 120, 130. The move
    // is carried out while pumping, not when the cursor is set.
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 130);
    headless::SetCursorPos({180, 150});
    // Released at a new position before the next pump: this last step still counts and brings the
    // window to 130, 140. The jump to 400, 400 afterwards must not move it.
    headless::SetLeftButtonDown(false);
    Pump();
    EXPECT_FALSE(IsSystemMoveActive());
    headless::SetCursorPos({400, 400});
    Pump();
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 130);
    EXPECT_EQ(rect.top, 140);
}

TEST_F(WindowLayer, AWindowKeepsItsPixelsAtItsSizeAndSavesThemAsPng) {
    HWND hwnd = Make(0, 0, 20, 10);
    std::vector<uint32_t> pixels(20 * 10, 0xFF102030);
    // The second value is the length of a row in bytes, 20 pixels of 4 bytes each.
    PresentImage image{pixels.data(), 20 * 4, 20, 10};
    ASSERT_TRUE(GetWindowPresentSink(hwnd)->Present(image, 0, 0, 20, 10, 0, 0));
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("window-layer-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(headless::SaveWindowPng(hwnd, path.string()));
    testsupport::PngPixels png;
    ASSERT_TRUE(testsupport::ReadPng(path.string(), &png));
    EXPECT_EQ(png.width, 20u);
    EXPECT_EQ(png.height, 10u);
    EXPECT_EQ(png.At(7, 5), 0xFF102030u);
    std::filesystem::remove(path);

    // A new size starts a new, black framebuffer with nothing presented yet.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOP, 0, 0, 30, 12, SWP_NOMOVE));
    // Asked for after the resize, so that it is the framebuffer of the new size.
    const HeadlessPresentSink* framebuffer = headless::GetFramebuffer(hwnd);
    ASSERT_NE(framebuffer, nullptr);
    EXPECT_EQ(framebuffer->GetWidth(), 30);
    EXPECT_EQ(framebuffer->GetHeight(), 12);
    EXPECT_TRUE(framebuffer->Presented().empty());
    EXPECT_EQ(framebuffer->Pixel(5, 5), 0u);
    EXPECT_FALSE(headless::SaveWindowPng(reinterpret_cast<HWND>(uintptr_t{999999}), path.string()));
}

TEST_F(WindowLayer, ClipboardAndImeAreaAreKept) {
    HWND hwnd = Make(100, 50);
    std::string text;
    // Nothing has been copied yet, so there is no text to return.
    EXPECT_FALSE(GetClipboardText(&text));
    ASSERT_TRUE(SetClipboardText("中文 text"));
    ASSERT_TRUE(GetClipboardText(&text));
    EXPECT_EQ(text, "中文 text");
    ASSERT_TRUE(SetImeCompositionArea(hwnd, {10, 20, 11, 32}));
    RECT area = headless::GetNativeState(hwnd).imeArea;
    // The area is given relative to the window and kept in screen coordinates: 100 + 10 is 110, 50
    // + 20 is 70 and 50 + 32 is 82.
    EXPECT_EQ(area.left, 110);
    EXPECT_EQ(area.top, 70);
    EXPECT_EQ(area.bottom, 82);
    EXPECT_FALSE(SetImeCompositionArea(reinterpret_cast<HWND>(uintptr_t{999999}), {}));
}

TEST_F(WindowLayer, CursorsAreTheArrowAndTheHand) {
    HCURSOR arrow = LoadCursor(IDC_ARROW);
    HCURSOR hand = LoadCursor(IDC_HAND);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(hand, nullptr);
    // An id without a cursor gives null instead of falling back to the arrow.
    EXPECT_EQ(LoadCursor(12345), nullptr);
    SetCursor(hand);
    // SetCursor returns the cursor it replaces, so the hand set just before comes back.
    EXPECT_EQ(SetCursor(arrow), hand);
    EXPECT_EQ(headless::ShownCursorShape(), IDC_ARROW);
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
