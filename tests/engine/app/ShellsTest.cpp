// The shells over one whole engine run (the resource manager is made once
// per process): BaseApp starts the engine, BaseWnd makes the window, builds
// what is pending with progress frames, runs the frame loop at 30 frames per
// second and is destroyed; BaseApp's release ends the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/BaseApp.h"
#include "engine/app/BaseWnd.h"
#include "engine/core/Log.h"
#include "engine/res/ResourceManager.h"
#include "platform/files/TempFolder.h"
#include "platform/link/MemoryLink.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/LogLines.h"

namespace pw = platform::window;

namespace {

// The one trace the tests compare. The app, the window and the frame counter append to it from
// their hooks, so its order is the order in which the engine called them.
std::vector<std::string> g_calls;

class TestApp : public BaseApp {
public:
    int OnInitGlobalResources() override {
        g_calls.push_back("App.InitGlobalResources");
        return 1;
    }
    void OnRelease() override { g_calls.push_back("App.Release"); }
};

// Counts the frames of the main loop: it asks for an update per frame and adds one each time.
// InitFramework attaches it, so frames drawn while loading are not in the number.
class Counter : public GUI {
public:
    Counter() {
        Create("counter", 10, 10, nullptr, 0);
        SetFrameUpdates(1);
    }
    int Update(float dt) override {
        ++updates;
        return GUI::Update(dt);
    }
    int updates = 0;
};

// Tells each frame it is drawn in, while the loading frames are watched.
bool g_countFrames = false;
class FrameCounter : public GUI {
public:
    FrameCounter() { Create("frames", 10, 10, nullptr, 0); }
    int OnDraw(int x, int y, int w, int h) override {
        if (g_countFrames) g_calls.push_back("Frame");
        return GUI::OnDraw(x, y, w, h);
    }
};

class TestWnd : public BaseWnd {
public:
    // The test's own callback runs last, after the entries are in the trace, so whatever it does
    // to the window comes after the report that triggered it.
    void OnLoadProgress(GuiKernel* root, int phase, int percent) override {
        g_calls.push_back("Progress(" + std::to_string(phase) + "," + std::to_string(percent) +
                          ")");
        if (phase == 0 && g_countFrames)
            g_calls.push_back(pw::IsWindowVisible(root->GetHwnd()) ? "shown" : "hidden");
        if (onProgress) onProgress(phase, percent);
    }
    // Leaves no entry in the trace, so a failure here shows as an empty one. The frame counter
    // goes in at this point because it must be in the tree before the first loading frame is
    // drawn.
    int LoadResources(GuiKernel* root) override {
        if (g_countFrames) root->AppendChild(new FrameCounter, 0, 0);
        return loadResult;
    }
    int InitFramework(GuiKernel* root) override {
        // Ends the watch on frames before the main loop starts; otherwise each of its frames would
        // add an entry, and the flag would stay on for later tests.
        g_countFrames = false;
        g_calls.push_back("InitFramework");
        if (!initResult) return 0;
        counter = new Counter;
        root->AppendChild(counter, 0, 0);
        return 1;
    }
    int OnInitialized(GuiKernel*) override {
        g_calls.push_back("Initialized");
        return 1;
    }
    int initResult = 1;
    int loadResult = 1;
    Counter* counter = nullptr;
    std::function<void(int, int)> onProgress;
};

// Reads the whole log from the start of the suite, including lines from earlier tests. That is why
// single tests look only at the last entries.
std::vector<std::string> LogMessages() {
    std::vector<std::string> messages;
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("ShellsTest~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    return messages;
}

// Joins the trace with spaces and empties it, so a second call returns only what was added since
// the first.
std::string Calls() {
    std::string out;
    for (const std::string& c : g_calls) out += (out.empty() ? "" : " ") + c;
    g_calls.clear();
    return out;
}

// One app and one start record serve the whole suite, since the engine and its resource manager
// are started once per process.
TestApp g_app;
EngineInitInfo g_info;

class Shells : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(pw::headless::Use());
        text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        g_info.m_szLogName = "ShellsTest";
        // The null banner makes the engine write its default line, which the suite's end checks
        // along with the default closing line.
        ASSERT_EQ(g_app.Initialize(nullptr, &g_info, nullptr), 1);
        EXPECT_EQ(Calls(), "App.InitGlobalResources");
    }
    static void TearDownTestSuite() {
        EXPECT_EQ(g_app.Release(nullptr), 1);
        EXPECT_EQ(Calls(), "App.Release");
        std::vector<std::string> messages = LogMessages();
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages[0], "PELK'S GAME ENGINE.");
        EXPECT_EQ(messages[1], "Version: 2.9.420");
        EXPECT_EQ(messages.back(), "Successful release.");
        std::remove(testsupport::LogFilePath("ShellsTest~0.log").c_str());
    }
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        // Tests that already destroyed the window are fine here: a second Destroy just returns 0.
        wnd.Destroy();
        pw::ResetWindows();
    }

    // Three animations waiting to be built, under names not used before; with
    // `broken` the second one's file is missing.
    void AddPending(bool broken = false) {
        // The resource manager outlives each test, so names must differ between calls: the first
        // gives b1a1 to b1a3, the second b2a1 to b2a3.
        static int batch = 0;
        ++batch;
        std::string list = "<resources name='ui'>";
        for (int i = 1; i <= 3; ++i) {
            std::string name = "b" + std::to_string(batch) + "a" + std::to_string(i);
            // The missing file still gets its entry in the list, so the list loads and the failure
            // appears only when the resource is built.
            if (!broken || i != 2)
                files.WriteFile(name + ".xml", "<animation><aniframe texture='none'/></animation>");
            list +=
                "<animation filename='" + (files / (name + ".xml")) + "' resname='" + name + "'/>";
        }
        list += "</resources>";
        ASSERT_EQ(LoadResourceList(list.c_str(), static_cast<uint32_t>(list.size()), nullptr, 0),
                  1);
        // Holds only if nothing was pending before. A test that stops Run early must therefore
        // build the rest itself before it ends.
        ASSERT_EQ(GetResourceManager()->GetPendingCount(), 3);
    }

    platform::files::TempFolder files;
    TestWnd wnd;
};

TEST_F(Shells, CreateTwiceGivesTheSameWindow) {
    HWND hwnd = wnd.Create("游戏", 800, 600, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The second title and size are ignored; the first window's handle comes back.
    EXPECT_EQ(wnd.Create("other", 10, 10, 1, nullptr), hwnd);
    EXPECT_EQ(pw::GetWindowText(hwnd), "游戏");
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(pw::IsWindow(hwnd));
    EXPECT_EQ(wnd.Destroy(), 0);
}

TEST_F(Shells, RunBuildsPendingResourcesWithProgressThenRunsTheLoopAt30Fps) {
    AddPending();
    HWND hwnd = wnd.Create("main", 800, 600, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    pw::ManualClock clock(5000);
    pw::ScopedClock useClock(clock);
    // Ends the loop after one second of the manual clock, 5000 to 6000. The test never advances
    // the clock itself, so the run has to. At 30 frames per second that is about 30 updates, hence
    // the bounds of 28 and 30.
    int source = pw::AddPollSource([&] {
        if (clock.Milliseconds() >= 6000) pw::PostQuitMessage(0);
    });
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    // The callback refers to the local clock, so it must not outlive this test.
    pw::RemovePollSource(source);
    // Phase 0 comes once before building, phase 2 after each resource, phase 1 once all are built.
    // The percentage is rounded down: 1 of 3 gives 33, 2 of 3 gives 66.
    EXPECT_EQ(Calls(),
              "Progress(0,0) Progress(2,33) Progress(2,66) Progress(2,100) Progress(1,0) "
              "InitFramework Initialized");
    EXPECT_EQ(GetResourceManager()->GetPendingCount(), 0);
    EXPECT_TRUE(pw::IsWindowVisible(hwnd));
    ASSERT_NE(wnd.counter, nullptr);
    EXPECT_GE(wnd.counter->updates, 28);
    EXPECT_LE(wnd.counter->updates, 30);
    // The loop ended through WM_QUIT; the window is still there until Destroy.
    EXPECT_TRUE(pw::IsWindow(hwnd));
    EXPECT_EQ(wnd.Destroy(), 1);
    EXPECT_FALSE(pw::IsWindow(hwnd));
}

TEST_F(Shells, NothingPendingMeansNoProgressAndAQuitWhileLoadingEndsRunEarly) {
    ASSERT_NE(wnd.Create("main", 200, 100, 353, nullptr), nullptr);
    // With nothing to load, the quit is noticed only after the framework is set up, so both hooks
    // still run.
    pw::PostQuitMessage(0);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_EQ(Calls(), "InitFramework Initialized");
    wnd.Destroy();

    TestWnd loading;
    AddPending();
    ASSERT_NE(loading.Create("loading", 200, 100, 353, nullptr), nullptr);
    // Here the loading loop meets the quit first: no resource is built and InitFramework is
    // skipped, yet Run returns 1, as a quit is not a failure.
    pw::PostQuitMessage(0);
    EXPECT_EQ(loading.Run(0, 0, 30, 1), 1);
    EXPECT_EQ(Calls(), "Progress(0,0)");
    EXPECT_EQ(GetResourceManager()->GetPendingCount(), 3);
    // Builds the three left over, so that the next batch again counts exactly three.
    ASSERT_EQ(BuildResources(0, 0), 1);
    loading.Destroy();
}

TEST_F(Shells, AFailedFrameworkStepEndsRunWithItsLogLine) {
    ASSERT_NE(wnd.Create("main", 200, 100, 353, nullptr), nullptr);
    wnd.initResult = 0;
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    EXPECT_EQ(Calls(), "InitFramework");
    EXPECT_EQ(LogMessages().back(), "Can't initialize framework!");
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);  // refused again, the loop never ran
    TestWnd none;
    EXPECT_EQ(none.Run(0, 0, 30, 1), 0);  // no window
    // This entry comes from the second Run on the first window; the one without a window adds
    // nothing.
    EXPECT_EQ(Calls(), "InitFramework");
}

TEST_F(Shells, EveryMessagePumpServicesTheLinks) {
    struct Reports final : LinkSink {
        void OnReceive(LinkConnection*, int error) override { seen.push_back("receive"); }
        void OnConnect(LinkConnection*, int error) override {
            seen.push_back("connect " + std::to_string(error));
        }
        void OnClose(LinkConnection*, int error) override { seen.push_back("close"); }
        std::vector<std::string> seen;
    } reports;
    LinkConnection* link = MemoryLink::Create(kLinkInterfaceVersion, 0);
    ASSERT_NE(link, nullptr);
    link->SetSink(&reports);
    link->Connect(4000, "127.0.0.1");
    // Completing the connect does not call the sink yet. The report waits until the message pump
    // runs, even though no window or message is involved.
    MemoryLink::LastCreated()->CompleteConnect(0);
    EXPECT_TRUE(reports.seen.empty());
    pw::MSG msg;
    pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE);
    EXPECT_EQ(reports.seen, std::vector<std::string>{"connect 0"});
    link->Release();
}

TEST_F(Shells, TheLoadingLoopShowsTheWindowAndDrawsAFrameAfterEachResource) {
    AddPending();
    ASSERT_NE(wnd.Create("main", 200, 100, 353, nullptr), nullptr);
    // Must be set before Run, because LoadResources adds the frame counter only when it is on.
    g_countFrames = true;
    wnd.initResult = 0;  // ends Run once loading is over
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    // The window is visible by the first report, and each frame follows its own report, so a frame
    // can already show the new percentage.
    EXPECT_EQ(Calls(),
              "Progress(0,0) shown Progress(2,33) Frame Progress(2,66) Frame Progress(2,100) Frame "
              "Progress(1,0) InitFramework");
}

TEST_F(Shells, ClosingTheWindowWhileLoadingEndsRunWithoutDrawingIntoIt) {
    AddPending();
    HWND hwnd = wnd.Create("main", 200, 100, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    wnd.onProgress = [&](int phase, int) {
        // The close is posted after the first resource, and the loop handles it before the second
        // one is reported. The trace therefore stops at 33.
        if (phase == 2) pw::PostMessage(hwnd, pw::WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 1);
    EXPECT_EQ(Calls(), "Progress(0,0) Progress(2,33)");
    EXPECT_FALSE(pw::IsWindow(hwnd));
    // Clears what the closed window left pending.
    ASSERT_EQ(BuildResources(0, 0), 1);
}

TEST_F(Shells, FailuresOfCreateAndOfLoadingAreLogged) {
    EXPECT_EQ(wnd.Create("tiny", 0, 0, 353, nullptr), nullptr);  // no painter for no pixels
    EXPECT_EQ(wnd.GetHwnd(), nullptr);
    std::vector<std::string> messages = LogMessages();
    ASSERT_GE(messages.size(), 2u);
    // One failed Create writes two lines, the painter's first and then the window's.
    EXPECT_EQ(messages[messages.size() - 2], "Can't create painter of window tiny!");
    EXPECT_EQ(messages.back(), "Can't create framework interfaces!");

    ASSERT_NE(wnd.Create("main", 200, 100, 353, nullptr), nullptr);
    wnd.loadResult = 0;
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    EXPECT_EQ(LogMessages().back(), "Can't load framework resources!");
    // Loading comes before the first progress report, so its failure leaves no trace.
    EXPECT_EQ(Calls(), "");

    wnd.loadResult = 1;
    AddPending(true);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    EXPECT_EQ(LogMessages().back(), "Can't build framework resources!");
    // The first resource is built and reported, the second fails on its missing file. The third is
    // not left pending either, so the failed batch does not reach a later test.
    EXPECT_EQ(Calls(), "Progress(0,0) Progress(2,33)");
    EXPECT_EQ(GetResourceManager()->GetPendingCount(), 0);
}

}  // namespace
