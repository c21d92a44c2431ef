// The root's window side on the headless backend: creation, the message
// table and its routing, the redraw at once on a resize, Run and the frame
// loop under a manual clock, close requests and destruction.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/LogLines.h"
#include "tests/support/SoundFiles.h"

namespace pw = platform::window;
using namespace platform::window;

namespace {

// The attribute has the compiler check the arguments against the format string. It is given on a
// separate declaration ahead of the definition.
std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is built in a fixed buffer, so a result longer than 255 characters is cut rather than
// overflowing.
std::string Fmt(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// One log shared by every widget and the owner of a test.
std::vector<std::string> g_log;

// Empties the log as it reads it, so a test can call it after each step and see just what that
// step added. With nothing logged it returns an empty string.
std::string TakeLog() {
    std::string out;
    for (const std::string& line : g_log) out += (out.empty() ? "" : " ") + line;
    g_log.clear();
    return out;
}

// A widget that turns what reaches it into log lines and counters. Keys, characters, input-method
// messages and the window's destruction go to `g_log`; updates and draws are counted, and the
// function members let a test act from inside a handler.
class KeyWidget : public GUI {
public:
    explicit KeyWidget(const char* name, int w = 50, int h = 50) {
        Create(name, w, h, nullptr, 0);
        // The frame tests count calls of Update, so frame updates are switched on from the start.
        SetFrameUpdates(1);
    }
    ~KeyWidget() override {
        // Tells the test the moment the widget is really freed. The flag belongs to the test and
        // must outlive the widget.
        if (deleted) *deleted = true;
    }
    void OnKey(unsigned key, LPARAM, int down) override {
        g_log.push_back(Fmt("%s.Key(%u,%d)", GetName(), key, down));
        if (onKey) (*onKey)();
    }
    void OnChar(unsigned c, LPARAM) override { g_log.push_back(Fmt("%s.Char(%u)", GetName(), c)); }
    void OnSysKey(unsigned key, LPARAM, int down) override {
        g_log.push_back(Fmt("%s.SysKey(%u,%d)", GetName(), key, down));
    }
    void OnSysChar(unsigned c, LPARAM) override {
        g_log.push_back(Fmt("%s.SysChar(%u)", GetName(), c));
    }
    int OnImeMessage(unsigned message, WPARAM wParam, LPARAM) override {
        g_log.push_back(Fmt("%s.Ime(0x%x,%u)", GetName(), message, unsigned(wParam)));
        return 0;
    }
    // The counter and `lastDt` are set before the hook runs, so a hook that tests `updates == 2`
    // acts during the second update itself.
    int Update(float dt) override {
        ++updates;
        lastDt = dt;
        if (onUpdate) onUpdate();
        return GUI::Update(dt);
    }
    // The hook runs before the rectangle is painted, so what it does, a resize for instance,
    // happens in the middle of a frame's drawing. The solid colour is what the tests look for in
    // the framebuffer.
    int OnDraw(int x, int y, int w, int h) override {
        ++draws;
        if (onDraw) onDraw();
        GetPainter()->DrawRect(nullptr, x, y, w, h, colour, colour);
        return 1;
    }
    // WM_APP is logged to show that the widget saw a message as the hook widget. It is still
    // passed on, as the base class hands it to the root's own handling.
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_APP) g_log.push_back(Fmt("%s.Hook(0x%x)", GetName(), message));
        return GUI::WindowProc(message, wParam, lParam);
    }
    int OnWindowDestroy() override {
        g_log.push_back(Fmt("%s.WindowDestroy", GetName()));
        return GUI::OnWindowDestroy();
    }

    int updates = 0;
    int draws = 0;
    float lastDt = 0;
    uint32_t colour = 0xFF336699;
    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    // Kept outside the widget: a handler may delete the widget it runs for.
    const std::function<void()>* onKey = nullptr;
    bool* deleted = nullptr;
};

// Stands in for the application that owns the root: it names the window class, may edit the
// creation data and decides whether a close request goes through.
class Owner : public GuiKernelOwner {
public:
    const char* GetWndClassName() override { return className; }
    void OnPreCreate(WndClassInfo* info) override {
        // The proposed values are copied before `edit` changes them, so `title`, `x` and `y` show
        // what the root worked out and not what the test put in.
        title = info->title;
        x = info->x;
        y = info->y;
        if (edit) edit(info);
    }
    int OnClose(GuiKernel*) override {
        g_log.push_back("Owner.Close");
        // With 0 the window survives a close request; with 1 it is destroyed.
        return allowClose;
    }
    const char* className = nullptr;
    std::string title;
    // A value that a centred or parented window does not get here, so a test can tell that the
    // hook has run.
    int x = -1, y = -1;
    int allowClose = 1;
    std::function<void(WndClassInfo*)> edit;
};

// Gives each test a fresh headless desktop, a manual clock and an owner. The members are built
// before SetUp and destroyed after TearDown, so the owner and the clock are still there while
// TearDown destroys the roots.
class GuiKernelWindow : public ::testing::Test {
protected:
    // Painters need the handle pools and a font.
    static void SetUpTestSuite() {
        // A static local, so the pools are initialised once per process even if the suite is set
        // up again; later calls test the stored result.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
        text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    }
    void SetUp() override {
        ASSERT_TRUE(headless::Use());
        // The expected centred positions are worked out from this screen size.
        headless::SetScreenRect({0, 0, 1280, 1024});
        g_log.clear();
    }
    void TearDown() override {
        // The roots go first, while the windows they belong to still exist; resetting the window
        // system afterwards clears what is left.
        GuiKernel::DestroyAll();
        pw::ResetWindows();
    }

    // A root of 400 x 300 with one widget that covers its top-left corner.
    GuiKernel* MakeRoot(int style = 353) {
        root = new GuiKernel(&owner);
        // The default style 353 is 1 + 32 + 64 + 256: popup, system menu, minimise box and, with
        // bit 8, double clicks. A repeated call overwrites `root`, `hwnd` and `widget`, so the
        // earlier root should be destroyed first.
        hwnd = root->CreateWindow("root", 400, 300, style, nullptr);
        EXPECT_NE(hwnd, nullptr);
        widget = new KeyWidget("w", 100, 100);
        root->AppendChild(widget, 0, 0);
        return root;
    }

    // Runs the loop under a manual clock until `ms` have passed, then quits.
    // A wait between frames ends at that moment too, as if the quit had been
    // posted then.
    void RunFor(uint64_t ms, int fps, int sleep = 1) {
        // The end is in milliseconds from the clock's present reading, so consecutive calls follow
        // on from each other. The wait hook compares in microseconds and therefore multiplies it
        // by 1000.
        uint64_t end = clock.Milliseconds() + ms;
        int id = pw::AddPollSource([&] {
            if (clock.Milliseconds() >= end) pw::PostQuitMessage(0);
        });
        // Cuts a wait at the end of the run. With 50 ms at 30 frames a second from 1000000, the
        // first wait of 33334 passes whole and the second is shortened to 16666, landing on
        // 1050000. Past the end a wait passes in full, so the clock cannot stand still.
        clock.SetWaitHook([&](uint64_t microseconds) {
            const uint64_t now = clock.Counter();
            const uint64_t stop = end * 1000;
            clock.AdvanceMicroseconds(now < stop ? std::min(microseconds, stop - now)
                                                 : microseconds);
        });
        EXPECT_EQ(root->Run(0, 0, fps, sleep), 1);
        // The hook and the poll source both refer to locals of this method, so both are taken away
        // before it returns.
        clock.SetWaitHook(nullptr);
        pw::RemovePollSource(id);
    }

    // Looks the framebuffer up by `hwnd` at each call. The window must exist, as the pointer is
    // dereferenced unchecked.
    const HeadlessPresentSink& Screen() { return *headless::GetFramebuffer(hwnd); }

    // Starts at 1000 ms, which is 1000000 on the microsecond counter; the times expected in the
    // tests count from there.
    pw::ManualClock clock{1000};
    // Declared after `clock`, so it is destroyed before the clock it refers to.
    pw::ScopedClock useClock{clock};
    Owner owner;
    GuiKernel* root = nullptr;
    HWND hwnd = nullptr;
    KeyWidget* widget = nullptr;
};

TEST_F(GuiKernelWindow, CreationCentresTheWindowAndRegistersItHidden) {
    // Longer than the creation data holds: the hook sees 255 characters, while the window itself
    // gets all 300.
    std::string caption(300, 'c');
    root = new GuiKernel(&owner);
    hwnd = root->CreateWindow(caption.c_str(), 400, 300, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(owner.title, std::string(255, 'c'));
    EXPECT_EQ(pw::GetWindowText(hwnd), caption);
    // Centred on the 1280 x 1024 screen: (1280 - 400) / 2 is 440 and (1024 - 300) / 2 is 362.
    EXPECT_EQ(owner.x, 440);
    EXPECT_EQ(owner.y, 362);
    EXPECT_FALSE(pw::IsWindowVisible(hwnd));
    EXPECT_EQ(GuiKernel::FromHwnd(hwnd), root);
    EXPECT_EQ(root->GetWidth(), 400);
    // WS_CAPTION is in the mask but not in the expected value, so the check also proves that the
    // window has no caption.
    UINT style = pw::GetWindowStyle(hwnd);
    EXPECT_EQ(style & (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION),
              WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX);
    WNDCLASS wc;
    ASSERT_TRUE(pw::GetWindowClass(hwnd, &wc));
    EXPECT_STREQ(wc.lpszClassName, "PelkGuiWindow");
    EXPECT_EQ(wc.style, CS_DBLCLKS);
    // A root makes one window. A second request returns null and leaves the first window alone.
    EXPECT_EQ(root->CreateWindow("again", 10, 10, 0, nullptr), nullptr);
    EXPECT_EQ(GuiKernel::Register(hwnd, root), 0);  // registered once only

    // A second root with an empty caption and a parent that is no window.
    GuiKernel* other = new GuiKernel(&owner);
    // The handle 77777 names no window. Creation goes on regardless and the window ends up without
    // a parent; the empty caption is replaced by a default one.
    HWND second = other->CreateWindow("", 100, 100, 1, reinterpret_cast<HWND>(uintptr_t{77777}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pw::GetWindowText(second), "Unnamed Window.");
    EXPECT_EQ(pw::GetParent(second), nullptr);
}

TEST_F(GuiKernelWindow, TheOwnerNamesTheWindowClass) {
    owner.className = "GameWindowClass";
    root = new GuiKernel(&owner);
    hwnd = root->CreateWindow("named", 100, 100, 1, nullptr);
    ASSERT_NE(hwnd, nullptr);
    WNDCLASS wc;
    ASSERT_TRUE(pw::GetWindowClass(hwnd, &wc));
    EXPECT_STREQ(wc.lpszClassName, "GameWindowClass");
    EXPECT_EQ(wc.style, 0u);  // style bit 8 clear: no double clicks
    EXPECT_EQ(wc.hCursor, pw::LoadCursor(IDC_ARROW));
    EXPECT_EQ(pw::GetCursor(), wc.hCursor);
}

TEST_F(GuiKernelWindow, ThePreCreationHookPlacesTheWindowAndChoosesItsCursor) {
    // The hook's values must win over the centred position and the default arrow. The size is left
    // alone, and a popup without a frame has an outer size equal to its client size.
    owner.edit = [](WndClassInfo* info) {
        info->x = 15;
        info->y = 25;
        info->cursor = pw::LoadCursor(IDC_HAND);
    };
    root = new GuiKernel(&owner);
    hwnd = root->CreateWindow("placed", 100, 80, 1, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT rect;
    pw::GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 15);
    EXPECT_EQ(rect.top, 25);
    EXPECT_EQ(rect.right - rect.left, 100);  // the client size
    EXPECT_EQ(rect.bottom - rect.top, 80);
    WNDCLASS wc;
    ASSERT_TRUE(pw::GetWindowClass(hwnd, &wc));
    EXPECT_EQ(wc.hCursor, pw::LoadCursor(IDC_HAND));
    EXPECT_EQ(wc.hIcon, pw::LoadIcon(IDI_APPLICATION));  // null icons get the default
    EXPECT_EQ(wc.hIconSm, pw::LoadIcon(IDI_APPLICATION));
    EXPECT_EQ(pw::GetCursor(), wc.hCursor);
    EXPECT_EQ(root->GetWindowCursor(), wc.hCursor);
}

TEST_F(GuiKernelWindow, AMutedRootPlaysNoEffect) {
    // Set before the module is loaded, so that the test needs no sound hardware.
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    ASSERT_EQ(LoadSoundModule("Sound.dll", 44100), 1);
    const std::vector<uint8_t> wav = testsupport::MakeWav(1, 22050, testsupport::Ramp(16));
    ASSERT_EQ(AddResource(RESTYPE_EFFECT, "click", wav.data(), static_cast<uint32_t>(wav.size())),
              1);
    MakeRoot();
    // Shows that the effect plays at all. Without this, the 0 expected further down could come
    // from a missing sound and not from muting.
    EXPECT_NE(widget->PlayEffect("click", 100, 0, 1.0f, 0), 0u);
    // The expected result is the state just set: 0 here, and 1 when the sound is enabled again.
    EXPECT_EQ(widget->EnableSound(0), 0);
    EXPECT_EQ(widget->IsSoundMuted(), 1);
    EXPECT_EQ(widget->PlayEffect("click", 100, 0, 1.0f, 0), 0u);
    EXPECT_EQ(widget->EnableSound(1), 1);
    EXPECT_NE(widget->PlayEffect("click", 100, 0, 1.0f, 0), 0u);
    EXPECT_EQ(widget->PlayEffect("no.such.effect", 100, 0, 1.0f, 0), 0u);
    // Without a root nothing is muted: the effect plays.
    KeyWidget loose("loose");
    EXPECT_NE(loose.PlayEffect("click", 100, 0, 1.0f, 0), 0u);
    UnloadSoundModule();
}

TEST_F(GuiKernelWindow, PainterFailureDestroysTheNewWindow) {
    root = new GuiKernel(&owner);
    HWND probe = root->CreateWindow("probe", 10, 10, 1, nullptr);
    ASSERT_NE(probe, nullptr);
    GuiKernel* failing = new GuiKernel(&owner);
    // An empty client area lets the window be created but not the painter, so this reaches the
    // step where a window that already exists has to be taken down again.
    EXPECT_EQ(failing->CreateWindow("empty", 0, 0, 1, nullptr), nullptr);
    delete failing;
    // Handles count up: the failed window had the next one, and it is gone.
    HWND failed = reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(probe) + 1);
    EXPECT_FALSE(pw::IsWindow(failed));
}

TEST_F(GuiKernelWindow, KeysGoToTheFocusOrTheExclusiveWidgetAndAltF4ReachesNobody) {
    MakeRoot();
    auto* dialog = new KeyWidget("dialog");
    auto* inside = new KeyWidget("inside");
    root->AppendChild(dialog, 100, 100);
    dialog->AppendChild(inside, 0, 0);
    // One message sent under a given focus and exclusive widget. An empty `expected` means that no
    // widget may receive it.
    struct Case {
        GUI* focus;
        GUI* exclusive;
        UINT message;
        WPARAM wParam;
        const char* expected;
    };
    // Keys go to the focus widget unless an exclusive widget is set and the focus lies outside it.
    // With `dialog` exclusive, focus on `widget` sends the key to `dialog`, while focus on its
    // child `inside` keeps it. Input-method messages differ: they go to `dialog` even when
    // `inside` has the focus.
    const Case cases[] = {
        {widget, nullptr, WM_KEYDOWN, VK_RETURN, "w.Key(13,1)"},
        {widget, nullptr, WM_KEYUP, 'A', "w.Key(65,0)"},
        {widget, nullptr, WM_CHAR, 'a', "w.Char(97)"},
        {widget, nullptr, WM_SYSKEYDOWN, 'X', "w.SysKey(88,1)"},
        {widget, nullptr, WM_SYSKEYUP, VK_F4, "w.SysKey(115,0)"},
        {widget, nullptr, WM_SYSCHAR, 'x', "w.SysChar(120)"},
        {widget, nullptr, WM_SYSKEYDOWN, VK_F4, ""},      // Alt+F4
        {widget, nullptr, WM_SYSKEYDOWN, VK_RETURN, ""},  // Alt+Enter
        {nullptr, nullptr, WM_KEYDOWN, 'A', ""},
        {widget, dialog, WM_KEYDOWN, 'A', "dialog.Key(65,1)"},
        {nullptr, dialog, WM_CHAR, 'a', "dialog.Char(97)"},
        {inside, dialog, WM_KEYDOWN, 'A', "inside.Key(65,1)"},
        {inside, dialog, WM_IME_CHAR, 0xD6D0, "dialog.Ime(0x286,54992)"},
        {inside, nullptr, WM_IME_COMPOSITION, 0, "inside.Ime(0x10f,0)"},
        {widget, nullptr, WM_IME_STARTCOMPOSITION, 0, "w.Ime(0x10d,0)"},
    };
    for (const Case& c : cases) {
        root->SetFocusWidget(c.focus);
        root->SetExclusiveWidget(c.exclusive);
        // Cleared after the two setters, so that the comparison covers the message alone.
        g_log.clear();
        EXPECT_EQ(pw::SendMessage(hwnd, c.message, c.wParam, 0), 0);
        EXPECT_EQ(TakeLog(), c.expected)
            << "message 0x" << std::hex << c.message << " wParam " << c.wParam;
    }
    // A hidden exclusive widget does not take anything.
    root->SetFocusWidget(widget);
    root->SetExclusiveWidget(dialog);
    // Hiding the dialog is enough to lift its claim; it is still set as the exclusive widget while
    // both messages go to the focus widget.
    dialog->Show(0);
    g_log.clear();
    pw::SendMessage(hwnd, WM_KEYDOWN, 'B', 0);
    pw::SendMessage(hwnd, WM_IME_CHAR, 0xB0A1, 0);
    EXPECT_EQ(TakeLog(), "w.Key(66,1) w.Ime(0x286,45217)");
    EXPECT_TRUE(pw::IsWindow(hwnd));
}

TEST_F(GuiKernelWindow, WindowEventsOfTheTableReachTheirHandlers) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    // A result of 1 tells the window system that the background has been dealt with, so no default
    // erase follows.
    EXPECT_EQ(pw::SendMessage(hwnd, WM_ERASEBKGND, 0, 0), 1);
    // Activation and cursor requests change nothing: the engine sets cursors itself.
    root->SetFocusWidget(widget);
    // With no active widget the role falls to the root. That WM_ACTIVATE leaves it there, although
    // a visible focus widget exists, is the point of the check below.
    root->SetActiveWidget(nullptr);
    pw::SetCursor(pw::LoadCursor(IDC_HAND));
    EXPECT_EQ(pw::SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0), 0);
    EXPECT_EQ(pw::SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), HTCLIENT), 0);
    EXPECT_EQ(pw::GetCursor(), pw::LoadCursor(IDC_HAND));
    EXPECT_EQ(root->GetRoleHolder(UI_ROLE_ACTIVE), root);
    root->SetFocusWidget(nullptr);

    // A child window's press and the loss of the focus both hide the popup menu.
    auto* menu = new KeyWidget("menu");
    root->AppendChild(menu, 200, 200);
    for (UINT message : {WM_PARENTNOTIFY, WM_KILLFOCUS}) {
        // Shown again on each pass, because the pass before has hidden it.
        menu->Show(1);
        root->SetPopupMenu(menu);
        // WM_PARENTNOTIFY carries the child's event in wParam, and a button press there closes the
        // menu. WM_KILLFOCUS needs no such value.
        pw::SendMessage(hwnd, message, message == WM_PARENTNOTIFY ? WM_LBUTTONDOWN : 0, 0);
        EXPECT_FALSE(menu->IsVisible()) << message;
    }
    // Other child-window events leave it shown.
    menu->Show(1);
    root->SetPopupMenu(menu);
    pw::SendMessage(hwnd, WM_PARENTNOTIFY, WM_CREATE, 0);
    EXPECT_TRUE(menu->IsVisible());
    // The focus loss also cancels a held capture.
    root->SetLButtonCapture(widget, 1);
    pw::SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(root->GetLCapture(), nullptr);

    // Mouse messages go to the widget under the point.
    headless::InjectMouse(hwnd, WM_LBUTTONDOWN, 10, 10, MK_LBUTTON);
    MSG msg;
    while (pw::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) pw::DispatchMessage(&msg);
    EXPECT_EQ(root->GetLCapture(), widget);
}

TEST_F(GuiKernelWindow, TheHookWidgetSeesMessagesFirstAndHearsOfTheDestruction) {
    MakeRoot();
    root->SetHookWidget(widget);
    pw::SendMessage(hwnd, WM_APP, 0, 0);
    EXPECT_EQ(TakeLog(), "w.Hook(0x8000)");
    // Forwarded by the hook's default to the root: a close asks the owner.
    owner.allowClose = 0;
    pw::SendMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(TakeLog(), "Owner.Close");
    EXPECT_TRUE(pw::IsWindow(hwnd));
    owner.allowClose = 1;
    pw::SendMessage(hwnd, WM_CLOSE, 0, 0);
    // The order matters: the owner is asked first, and the hook widget hears of the destruction
    // after the owner has agreed.
    EXPECT_EQ(TakeLog(), "Owner.Close w.WindowDestroy");
    EXPECT_FALSE(pw::IsWindow(hwnd));
}

TEST_F(GuiKernelWindow, MessagesDuringCreationGetOnlyTheDefaultHandling) {
    // Notes each message that reaches the root's own procedure. The list must still be empty when
    // CreateWindow returns, so a derived root is not called while its window is half made.
    class Recorder : public GuiKernel {
    public:
        using GuiKernel::GuiKernel;
        LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override {
            seen.push_back(message);
            return GuiKernel::WindowProc(message, wParam, lParam);
        }
        std::vector<unsigned> seen;
    };
    auto* recorder = new Recorder(&owner);
    root = recorder;
    hwnd = recorder->CreateWindow("rec", 50, 50, 1, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(recorder->seen.empty());
    // The new client size travels in lParam, width in the low word and height in the high word, so
    // 60 x 40 gives a width of 60.
    pw::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(60, 40));
    EXPECT_EQ(recorder->seen, std::vector<unsigned>{WM_SIZE});
    EXPECT_EQ(recorder->GetWidth(), 60);
}

TEST_F(GuiKernelWindow, ResizingRedrawsAtOnceInsideTheSizeMessage) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    // Run is not active here, so the one extra draw expected below can only come from the resize.
    int before = widget->draws;
    ASSERT_EQ(root->SetWindowPos(0, 0, 500, 350, 1, 1), 1);
    EXPECT_EQ(root->GetWidth(), 500);
    EXPECT_EQ(widget->draws, before + 1);
    const HeadlessPresentSink& screen = Screen();
    ASSERT_EQ(screen.GetWidth(), 500);
    ASSERT_FALSE(screen.Presented().empty());
    EXPECT_EQ(screen.Pixel(10, 10), 0xFF336699u);
    EXPECT_EQ(root->GetKernelPainter()->GetWidth(), 500);
    // Restoring from a minimised window sizes the root again at once.
    pw::ShowWindow(hwnd, SW_MINIMIZE);
    // Puts a wrong size in on purpose. Without it the root would still hold 500 x 350 and the
    // restore would prove nothing.
    root->SetSize(10, 10);
    pw::ShowWindow(hwnd, SW_RESTORE);
    EXPECT_EQ(root->GetWidth(), 500);
    EXPECT_EQ(root->GetHeight(), 350);
}

TEST_F(GuiKernelWindow, AWidgetReleasedByItsOwnKeyHandlerOutlivesTheHandler) {
    // The handler releases its own widget, then has the window redrawn at once
    // (a resize does) and goes on using the widget: it may only be deleted once
    // the message has been handled, at the next frame.
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    // Keeps the root from being left without children once `widget` is detached.
    root->AppendChild(new KeyWidget("keep", 10, 10), 200, 200);
    bool deleted = false;
    bool aliveAfterRedraw = false;
    widget->deleted = &deleted;
    KeyWidget* self = widget;
    // Lives in the test and not in the widget, so the running function would survive even if the
    // widget were freed too early.
    const std::function<void()> handler = [&] {
        self->Detach(1);
        root->SetWindowPos(0, 0, 500, 350, 1, 1);
        aliveAfterRedraw = !deleted;
        if (!deleted) g_log.push_back(Fmt("%s.StillThere", self->GetName()));
    };
    self->onKey = &handler;
    root->SetFocusWidget(widget);
    pw::SendMessage(hwnd, WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(aliveAfterRedraw);
    EXPECT_EQ(TakeLog(), "w.Key(65,1) w.StillThere");
    EXPECT_EQ(root->GetWidth(), 500);
    // The frames that follow free the widget, so the fixture's pointer is cleared before it
    // dangles.
    widget = nullptr;
    RunFor(100, 30);
    EXPECT_TRUE(deleted);
}

// The same with a message that the hook widget (the main frame) handles itself,
// never passing it to the root: the root's own procedure does not run, yet
// nothing released may be freed before the message has been handled.
TEST_F(GuiKernelWindow, AWidgetReleasedInAMessageTheHookHandlesItselfOutlivesTheMessage) {
    // Answers the two messages itself with 0 and does not call the base class for them, so the
    // root's default procedure has no part in handling them. Other messages go on as usual.
    class Hook : public KeyWidget {
    public:
        using KeyWidget::KeyWidget;
        LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_APP && onApp) {
                onApp();
                return 0;
            }
            if (message == WM_SIZE && handleSize) {
                // Does by hand what the root would do with the message: low word width, high word
                // height.
                GetRoot()->SetSize(LOWORD(lParam), HIWORD(lParam));
                return 0;
            }
            return KeyWidget::WindowProc(message, wParam, lParam);
        }
        std::function<void()> onApp;
        bool handleSize = false;
    };
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    auto* hook = new Hook("hook", 10, 10);
    root->AppendChild(hook, 200, 200);  // the root keeps a child, so it synchronises
    root->SetHookWidget(hook);
    struct Case {
        const char* name;
        std::function<void()> redraw;
    };
    const Case cases[] = {
        {"the root sized again", [&] { root->SetSize(0, 0); }},
        {"a size message that the hook handles itself",
         [&] {
             // On for this one message; other size messages take the usual path to the root.
             hook->handleSize = true;
             pw::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 350));
             hook->handleSize = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh widget for each case, since the one before was freed by the frames at the end of
        // its pass.
        auto* released = new KeyWidget("released", 20, 20);
        root->AppendChild(released, 0, 0);
        bool deleted = false;
        released->deleted = &deleted;
        bool alive = false;
        hook->onApp = [&] {
            released->Detach(1);
            c.redraw();
            alive = !deleted;
        };
        pw::SendMessage(hwnd, WM_APP, 0, 0);
        EXPECT_TRUE(alive);
        // The function refers to locals of this pass, so it is dropped before they go out of
        // scope.
        hook->onApp = nullptr;
        RunFor(100, 30);
        EXPECT_TRUE(deleted);
    }
    // The first case leaves the root at 0 x 0, so this width comes from the second case's size
    // message.
    EXPECT_EQ(root->GetWidth(), 500);
}

TEST_F(GuiKernelWindow, AResizeWhileTheLoopRunsRedrawsAtOnceAndTheNextFrameDrawsNormally) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    std::vector<std::string> events;
    widget->onDraw = [&] {
        // The update count in the line tells which frame a draw belongs to; `draw@0` comes before
        // any update.
        events.push_back(Fmt("draw@%d", widget->updates));
        root->GetKernelPainter()->InvalidateAll();  // every frame draws the widget
    };
    widget->onUpdate = [&] {
        if (widget->updates != 2) return;
        root->SetWindowPos(0, 0, 450, 320, 1, 1);
        events.push_back(Fmt("resized %dx%d", Screen().GetWidth(), Screen().GetHeight()));
    };
    // Frames fall due about 33 and 67 ms in. The third would come at 100 ms, after the quit.
    RunFor(80, 30);  // two frames
    // Run's first frame at once, frame 1, the redraw inside the resize during
    // frame 2's update, then frame 2's own drawing.
    EXPECT_EQ(events, (std::vector<std::string>{"draw@0", "draw@1", "draw@2", "resized 450x320",
                                                "draw@2"}));
    EXPECT_EQ(Screen().Pixel(10, 10), 0xFF336699u);
}

TEST_F(GuiKernelWindow, RunClampsTheFrameRate) {
    MakeRoot();
    // A rate of 0 is taken as 30. At 33334 microseconds a frame, a second holds 29 whole periods,
    // which the bounds of 28 and 30 enclose.
    RunFor(1000, 0);
    EXPECT_GE(widget->updates, 28);
    EXPECT_LE(widget->updates, 30);
    EXPECT_EQ(root->GetFramesPerSecond(), 30);

    // Above 1000 (and negative) becomes 1000. Each frame costs a quarter of a
    // millisecond here, so 5000 would give one frame per 0.25 ms. Waiting for
    // the next frame keeps the rate; polling with 1 ms naps gives one frame
    // per 1.25 ms.
    struct Case {
        int polling;
        int fewest, most;
    };
    // Waiting takes the quarter millisecond of work out of the wait, so about 1000 frames fit into
    // a second. Polling adds the 1 ms nap to it: 1000 / 1.25 is about 800 frames.
    for (Case c : {Case{0, 990, 1000}, Case{1, 700, 850}}) {
        root->SetPolling(c.polling);
        for (int fps : {5000, -1}) {
            // The widget is shared by all the passes, so its count starts again for each.
            widget->updates = 0;
            widget->onUpdate = [&] { clock.AdvanceMicroseconds(250); };
            RunFor(1000, fps);
            EXPECT_EQ(root->GetFramesPerSecond(), 1000) << fps;
            EXPECT_GE(widget->updates, c.fewest) << fps << " polling " << c.polling;
            EXPECT_LE(widget->updates, c.most) << fps << " polling " << c.polling;
        }
    }
}

TEST_F(GuiKernelWindow, ALongStallIsReportedAsOnePeriod) {
    // Waiting, a frame comes exactly one period after the last; polling with
    // 1 ms naps, at the first nap past it (34 ms at 30 frames a second).
    const float period = (1000.0f / 30.0f) * 0.001f;
    struct Case {
        int polling;
        float step;
    };
    for (Case c : {Case{0, period}, Case{1, 0.034f}}) {
        MakeRoot();
        root->SetPolling(c.polling);
        std::vector<float> steps;
        widget->onUpdate = [&] {
            steps.push_back(widget->lastDt);
            // The third update stalls the clock for three seconds. The fourth step, `steps[3]`,
            // must still read one period, and the fifth shows that normal timing has resumed.
            if (steps.size() == 3) clock.Advance(3000);
            if (steps.size() == 5) pw::PostQuitMessage(0);
        };
        ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
        ASSERT_EQ(steps.size(), 5u);
        EXPECT_NEAR(steps[1], c.step, 0.00001f) << c.polling;
        EXPECT_FLOAT_EQ(steps[3], period) << c.polling;
        EXPECT_NEAR(steps[4], c.step, 0.00001f) << c.polling;
        // The next case makes a new root through the same fixture members, so this one is
        // destroyed first.
        root->Destroy();
    }
}

// A plain window beside the root whose messages say when they were handled.
std::vector<std::string> g_probe;

// Logs the message kind, its wParam (the timer's id, or the number a test posted) and the time of
// handling in milliseconds. Both messages still go to the default procedure.
LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP || message == WM_TIMER)
        g_probe.push_back(Fmt("%s %u @%llu", message == WM_APP ? "app" : "timer",
                              static_cast<unsigned>(wParam),
                              static_cast<unsigned long long>(pw::TickCount())));
    return pw::DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeProbe() {
    WNDCLASS wc;
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "Probe";
    pw::RegisterClass(wc);
    // Clears lines left by an earlier test, as the log is global.
    g_probe.clear();
    return pw::CreateWindowEx(0, "Probe", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
}

TEST_F(GuiKernelWindow, BetweenFramesTheLoopWaitsOnceForTheNextFrame) {
    MakeRoot();
    std::vector<uint64_t> waits;
    std::vector<uint64_t> frames;
    // The hook must move the clock itself, otherwise no time would pass and the next frame would
    // never fall due.
    clock.SetWaitHook([&](uint64_t microseconds) {
        waits.push_back(microseconds);
        clock.AdvanceMicroseconds(microseconds);
    });
    widget->onUpdate = [&] {
        frames.push_back(clock.Counter());
        if (frames.size() == 3) pw::PostQuitMessage(0);
    };
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    clock.SetWaitHook(nullptr);
    // One wait per frame, to the microsecond the frame is due; no naps.
    EXPECT_EQ(waits, (std::vector<uint64_t>{33334, 33334, 33334}));
    EXPECT_EQ(frames, (std::vector<uint64_t>{1033334, 1066668, 1100002}));
}

TEST_F(GuiKernelWindow, AMessagePostedDuringTheWaitIsHandledAtOnceBeforeTheNextFrame) {
    MakeRoot();
    HWND probe = MakeProbe();
    std::vector<uint64_t> waits;
    clock.SetWaitHook([&](uint64_t microseconds) {
        waits.push_back(microseconds);
        // The second wait is the one after frame 1. Returning after 5 ms without using up the
        // period stands for a wait that the posted message has cut short.
        if (waits.size() == 2) {
            // 5 ms into the wait after the first frame, a thread posts.
            clock.Advance(5);
            pw::PostMessage(probe, WM_APP, 7, 0);
            return;
        }
        clock.AdvanceMicroseconds(microseconds);
    });
    widget->onUpdate = [&] {
        g_probe.push_back(Fmt("frame %d @%llu", widget->updates,
                              static_cast<unsigned long long>(pw::TickCount())));
        if (widget->updates == 2) pw::PostQuitMessage(0);
    };
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    clock.SetWaitHook(nullptr);
    // The times are whole milliseconds: frame 1 at 1033334 microseconds reads 1033, the message 5
    // ms later 1038, and frame 2 at 1066668 reads 1066. The message has not pushed the frame back.
    EXPECT_EQ(g_probe, (std::vector<std::string>{"frame 1 @1033", "app 7 @1038", "frame 2 @1066"}));
    // The wait after the message is what was left of the period.
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[1], 33334u);
    // 33334 less the 5000 microseconds already spent.
    EXPECT_EQ(waits[2], 28334u);
}

TEST_F(GuiKernelWindow, AWindowTimerFiresOnTimeWhileTheLoopWaits) {
    MakeRoot();
    HWND probe = MakeProbe();
    ASSERT_TRUE(pw::SetTimer(probe, 3, 50));
    RunFor(400, 7);  // a frame every 143 ms: the timer falls between frames
    ASSERT_GE(g_probe.size(), 7u);
    // The run may deliver a further tick near its end, so just the first seven are compared.
    g_probe.resize(7);
    EXPECT_EQ(g_probe, (std::vector<std::string>{"timer 3 @1050", "timer 3 @1100", "timer 3 @1150",
                                                 "timer 3 @1200", "timer 3 @1250", "timer 3 @1300",
                                                 "timer 3 @1350"}));
    // At 7 frames a second a third frame would be due near 429 ms, past the 400 ms of the run.
    EXPECT_EQ(widget->updates, 2);  // at 143 and 286 ms
}

TEST_F(GuiKernelWindow, PollingNapsTheSleepBetweenTestsOfTheFrameTimer) {
    MakeRoot();
    root->SetPolling(1);
    int waits = 0;
    // Counts waits without moving the clock. The count must stay at 0, since naps do not go
    // through the wait hook.
    clock.SetWaitHook([&](uint64_t) { ++waits; });
    std::vector<uint64_t> frames;
    widget->onUpdate = [&] {
        frames.push_back(clock.Milliseconds());
        if (frames.size() == 2) pw::PostQuitMessage(0);
    };
    ASSERT_EQ(root->Run(0, 0, 30, 5), 1);  // 5 ms naps: a frame at the seventh, 35 ms on
    clock.SetWaitHook(nullptr);
    EXPECT_EQ(waits, 0);
    // Seven naps of 5 ms are the first to pass 33.3 ms. The second frame is timed from the first,
    // at 1035, and so comes at 1070.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1035, 1070}));
    // The return value is the setting before the call, here the 1 set at the top.
    EXPECT_EQ(root->SetPolling(0), 1);
}

TEST_F(GuiKernelWindow, SecondRunWhileRunningIsRefusedAndFramesAreDrawnUnderTheLock) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    int nested = -1;
    bool resized = false;
    widget->onUpdate = [&] {
        // Tried once, from inside the running loop. The refused call must return 0 and leave the
        // outer loop going, which the later checks depend on.
        if (nested < 0) nested = root->Run(0, 0, 30, 1);
    };
    // A resize from inside a frame's drawing (as a nested pump does) takes
    // the render lock again; the redraw at the new size follows the frame.
    widget->onDraw = [&] {
        // Skips the draw that comes before the first update. The flag is raised before the resize,
        // because the redraw it causes enters this hook again.
        if (widget->updates > 0 && !resized) {
            resized = true;
            root->SetWindowPos(0, 0, 420, 310, 1, 1);
        }
    };
    RunFor(200, 30);
    EXPECT_EQ(nested, 0);
    EXPECT_TRUE(resized);
    EXPECT_EQ(Screen().GetWidth(), 420);
    EXPECT_EQ(root->GetPainter()->GetWidth(), 420);
    EXPECT_EQ(Screen().Pixel(10, 10), 0xFF336699u);
    EXPECT_FALSE(root->IsRunning());
}

TEST_F(GuiKernelWindow, QuitBeforeTheStartEndsTheLoopAndDestroyStillDestroysTheWindow) {
    MakeRoot();
    root->SetHookWidget(widget);
    // The quit is already queued when Run starts, so the loop ends without an update yet reports
    // success. The window is left for Destroy to take down.
    pw::PostQuitMessage(0);
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(widget->updates, 0);
    EXPECT_TRUE(pw::IsWindow(hwnd));
    g_log.clear();
    EXPECT_EQ(root->Destroy(), 1);
    EXPECT_EQ(TakeLog(), "w.WindowDestroy");
    EXPECT_FALSE(pw::IsWindow(hwnd));
    EXPECT_EQ(GuiKernel::FromHwnd(hwnd), nullptr);
}

TEST_F(GuiKernelWindow, DestroyAllDestroysEveryWindowWithItsHandlers) {
    MakeRoot();
    root->SetHookWidget(widget);
    GuiKernel* second = new GuiKernel(&owner);
    HWND other = second->CreateWindow("second", 50, 50, 1, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GuiKernel::DestroyAll(), 1);
    // One line for two windows, since a hook widget was set on the first root alone.
    EXPECT_EQ(TakeLog(), "w.WindowDestroy");
    EXPECT_FALSE(pw::IsWindow(hwnd));
    EXPECT_FALSE(pw::IsWindow(other));
    EXPECT_EQ(GuiKernel::FromHwnd(other), nullptr);
}

TEST_F(GuiKernelWindow, DestroyingTheWindowFromAHandlerEndsTheLoop) {
    MakeRoot();
    widget->onUpdate = [&] {
        if (widget->updates == 2) widget->CloseWindow();
    };
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(widget->updates, 2);
    // CloseWindow goes by way of the owner. No destruction line follows, because this test sets no
    // hook widget.
    EXPECT_EQ(TakeLog(), "Owner.Close");
    EXPECT_FALSE(pw::IsWindow(hwnd));
    EXPECT_EQ(root->Run(0, 0, 30, 1), 0);  // a destroyed window does not run again
}

TEST_F(GuiKernelWindow, PaintPresentsTheBackBufferAndDragStartsFromTheRealCursor) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    RunFor(50, 30);
    ASSERT_EQ(Screen().Pixel(5, 5), 0xFF336699u);
    // Counted before the message, so that exactly one more present can be put down to WM_PAINT.
    size_t presented = Screen().Presented().size();
    pw::SendMessage(hwnd, WM_PAINT, 0, 0);
    ASSERT_EQ(Screen().Presented().size(), presented + 1);
    EXPECT_EQ(Screen().Presented().back(), (PresentedRect{0, 0, 400, 300}));

    RECT before;
    pw::GetWindowRect(hwnd, &before);
    headless::SetCursorPos({before.left + 20, before.top + 10});
    headless::SetLeftButtonDown(true);
    // Taken so that the check below can show the drag giving the capture up.
    pw::SetCapture(hwnd);
    widget->StartWindowDrag();
    EXPECT_EQ(pw::GetCapture(), nullptr);
    MSG msg;
    // The press on the caption is posted and not sent, so it has to be fetched and dispatched
    // before the drag begins. Its lParam holds the cursor in screen coordinates.
    ASSERT_TRUE(pw::PeekMessage(&msg, hwnd, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(msg.wParam, HTCAPTION);
    EXPECT_EQ(msg.lParam, MAKELPARAM(before.left + 20, before.top + 10));
    pw::DispatchMessage(&msg);
    EXPECT_EQ(root->GetLCapture(), root);
    // From +20,+10 to +70,+40 the cursor moves by 50 and 30, which is how far the window has to
    // follow.
    headless::SetCursorPos({before.left + 70, before.top + 40});
    headless::SetLeftButtonDown(false);
    // Takes nothing from the queue; it gives the window system a turn before the window is
    // measured.
    pw::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    RECT after;
    pw::GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.left, before.left + 50);
    EXPECT_EQ(after.top, before.top + 30);
}

TEST_F(GuiKernelWindow, FocusMessagesMoveTheActiveRoleAndWindowServicesReachTheWindow) {
    MakeRoot();
    root->SetFocusWidget(widget);
    // Clears the active role first, so that the widget can only have got it through the focus
    // message.
    root->SetActiveWidget(nullptr);
    pw::SetFocus(hwnd);
    EXPECT_EQ(root->GetRoleHolder(UI_ROLE_ACTIVE), widget);
    // A hidden focus widget does not become active.
    widget->Show(0);
    root->SetActiveWidget(nullptr);
    ASSERT_EQ(root->GetRoleHolder(UI_ROLE_FOCUS), widget);
    // The window already has the focus, so the message is sent directly. The hidden widget keeps
    // the focus role, but the active role goes to the root.
    pw::SendMessage(hwnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(root->GetRoleHolder(UI_ROLE_ACTIVE), root);
    widget->Show(1);
    EXPECT_EQ(widget->GetHwnd(), hwnd);
    // Called on the widget, yet it moves and sizes the whole window: left 10 plus width 300 gives
    // right 310.
    widget->SetWindowPos(10, 20, 300, 200, 1);
    RECT rect;
    pw::GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 310);
    EXPECT_EQ(root->GetWidth(), 300);
    widget->MinimizeWindow();
    EXPECT_TRUE(pw::IsIconic(hwnd));
    KeyWidget loose("loose");
    EXPECT_EQ(loose.GetHwnd(), nullptr);
    loose.CloseWindow();  // no root: nothing
    widget->DestroyWindow();
    EXPECT_FALSE(pw::IsWindow(hwnd));
}

TEST_F(GuiKernelWindow, StyleBitsBecomeWindowStylesWithClippingAlwaysAdded) {
    struct Case {
        int flags;
        UINT style;
    };
    // One style bit per row, so a wrong mapping shows by itself. The last row sets bits 9 and 12,
    // which must add nothing to the window style.
    const Case cases[] = {
        {1 << 0, WS_POPUP},       {1 << 1, WS_CHILD},       {1 << 2, WS_BORDER},
        {1 << 3, WS_MINIMIZE},    {1 << 4, WS_CAPTION},     {1 << 5, WS_SYSMENU},
        {1 << 6, WS_MINIMIZEBOX}, {1 << 7, WS_MAXIMIZEBOX}, {1 << 9 | 1 << 12, 0},
    };
    // The mask holds all the styles under test as well as WS_VISIBLE, so an unwanted extra bit
    // fails the comparison too.
    const UINT kAll = WS_POPUP | WS_CHILD | WS_BORDER | WS_MINIMIZE | WS_CAPTION | WS_SYSMENU |
                      WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                      WS_VISIBLE;
    for (const Case& c : cases) {
        auto* r = new GuiKernel(&owner);
        HWND h = r->CreateWindow("styled", 40, 30, c.flags, nullptr);
        ASSERT_NE(h, nullptr) << c.flags;
        EXPECT_EQ(pw::GetWindowStyle(h) & kAll, c.style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)
            << "flags " << c.flags;  // and never visible: windows are made hidden
        WNDCLASS wc;
        ASSERT_TRUE(pw::GetWindowClass(h, &wc));
        EXPECT_EQ(wc.style, 0u) << c.flags;
        r->Destroy();
    }
}

TEST_F(GuiKernelWindow, EveryMessageOfTheMouseRangeReachesTheMousePath) {
    MakeRoot();
    for (UINT m = WM_MOUSEMOVE; m <= WM_MOUSEWHEEL; ++m) {
        // The x value differs for each message, so a position left over from the one before cannot
        // pass for the new one.
        const LPARAM where = MAKELPARAM(static_cast<int>(m - WM_MOUSEMOVE), 7);
        EXPECT_EQ(pw::SendMessage(hwnd, m, 0, where), 0);
        EXPECT_EQ(root->GetMouseMessage().message, m);
        EXPECT_EQ(root->GetMouseMessage().lParam, where) << std::hex << m;
    }
    // Neighbours of the range are not mouse messages.
    for (UINT m : {WM_MOUSEMOVE - 1, WM_PARENTNOTIFY, WM_MOUSEWHEEL + 1}) {
        // WM_CREATE as wParam keeps WM_PARENTNOTIFY from counting as a child's press. The stored
        // message must still be the wheel message that ended the loop above.
        pw::SendMessage(hwnd, m, WM_CREATE, MAKELPARAM(99, 99));
        EXPECT_EQ(root->GetMouseMessage().message, WM_MOUSEWHEEL) << std::hex << m;
    }
}

TEST_F(GuiKernelWindow, EveryImeMessageGoesToTheImeTargetAndNoOtherNumberDoes) {
    MakeRoot();
    root->SetFocusWidget(widget);
    const UINT ime[] = {WM_IME_STARTCOMPOSITION, WM_IME_ENDCOMPOSITION, WM_IME_COMPOSITION,
                        WM_IME_SETCONTEXT,       WM_IME_NOTIFY,         WM_IME_CONTROL,
                        WM_IME_COMPOSITIONFULL,  WM_IME_SELECT,         WM_IME_CHAR,
                        WM_IME_REQUEST,          WM_IME_KEYDOWN,        WM_IME_KEYUP};
    std::string expected;
    // The expected text grows in step with the sending, so the order is checked along with the
    // numbers.
    for (UINT m : ime) {
        pw::SendMessage(hwnd, m, 1, 0);
        expected += Fmt("%sw.Ime(0x%x,1)", expected.empty() ? "" : " ", m);
    }
    EXPECT_EQ(TakeLog(), expected);
    // The numbers between and around them are not input-method messages.
    for (UINT m : {0x10Cu, 0x280u, 0x287u, 0x289u, 0x28Fu, 0x292u}) pw::SendMessage(hwnd, m, 1, 0);
    EXPECT_EQ(TakeLog(), "");
}

// Marks the whole back buffer dirty and draws one frame as the loop does;
// how many rectangles reached the window.
size_t FramePresents(GuiKernel* root, HWND hwnd) {
    size_t before = headless::GetFramebuffer(hwnd)->Presented().size();
    Painter* painter = root->GetKernelPainter();
    painter->InvalidateAll();
    painter->BeginScene(0);
    // Drawn between BeginScene and EndScene, as the presents are counted once the scene has ended.
    // Taking the difference leaves out whatever was presented earlier.
    root->Draw();
    painter->EndScene(1);
    return headless::GetFramebuffer(hwnd)->Presented().size() - before;
}

TEST_F(GuiKernelWindow, ThePainterFollowsShowHideMinimiseAndRestore) {
    MakeRoot();
    const LPARAM size = MAKELPARAM(400, 300);
    pw::ShowWindow(hwnd, SW_SHOW);  // WM_WINDOWPOSCHANGED with SWP_SHOWWINDOW
    EXPECT_EQ(FramePresents(root, hwnd), 1u);
    pw::ShowWindow(hwnd, SW_HIDE);  // SWP_HIDEWINDOW: one last frame, then nothing
    FramePresents(root, hwnd);
    EXPECT_EQ(FramePresents(root, hwnd), 0u);
    // Restored while the window is hidden: the painter stays off.
    pw::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, size);
    EXPECT_EQ(FramePresents(root, hwnd), 0u);
    pw::ShowWindow(hwnd, SW_SHOW);
    EXPECT_EQ(FramePresents(root, hwnd), 1u);
    pw::SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    FramePresents(root, hwnd);
    EXPECT_EQ(FramePresents(root, hwnd), 0u);
    // Other size types change nothing.
    pw::SendMessage(hwnd, WM_SIZE, 4, size);
    EXPECT_EQ(FramePresents(root, hwnd), 0u);
    // Ends the minimised state just as a restore would, and the root keeps its 400 x 300.
    pw::SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED, size);
    EXPECT_EQ(FramePresents(root, hwnd), 1u);
    EXPECT_EQ(root->GetWidth(), 400);
}

TEST_F(GuiKernelWindow, FocusChangesMarkTheWholeBackBufferDirty) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    Painter* painter = root->GetKernelPainter();
    auto dirty = [&] {
        Rect r;
        painter->GetDirtyRect(&r);
        return Fmt("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    };
    // Drawing a frame empties the dirty rectangle, so the full one seen next is the work of the
    // focus message.
    FramePresents(root, hwnd);
    ASSERT_EQ(dirty(), "0,0,0,0");
    pw::SendMessage(hwnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(dirty(), "0,0,400,300");
    FramePresents(root, hwnd);
    ASSERT_EQ(dirty(), "0,0,0,0");
    pw::SendMessage(hwnd, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(dirty(), "0,0,400,300");
}

TEST_F(GuiKernelWindow, AQuitFoundInAnElapsedPassStillUpdatesAndDrawsOnce) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    int drawsAtQuit = 0;
    widget->onUpdate = [&] {
        if (widget->updates == 1) {
            pw::PostQuitMessage(0);
            // 40 ms exceeds the period of 33.3 ms, so the next pass finds the quit and a frame
            // that is due together.
            clock.Advance(40);  // the next pass finds its period over
            // Read during the update, before this frame is drawn, so the current frame still
            // counts as one of the two draws expected below.
            drawsAtQuit = widget->draws;
        }
        root->GetKernelPainter()->InvalidateAll();
    };
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(widget->updates, 2);
    EXPECT_EQ(widget->draws, drawsAtQuit + 2);  // this frame's and the last one's
}

TEST_F(GuiKernelWindow, AChildWindowsLoopDoesNotPump) {
    MakeRoot();
    auto* child = new GuiKernel(&owner);
    // Bit 1 is the child style, and a real parent is given.
    HWND childWindow = child->CreateWindow("child", 100, 80, 1 << 1, hwnd);
    ASSERT_NE(childWindow, nullptr);
    EXPECT_EQ(pw::GetParent(childWindow), hwnd);
    EXPECT_EQ(owner.x, 0);  // a window with a parent is not centred
    EXPECT_EQ(owner.y, 0);
    auto* inside = new KeyWidget("inside");
    child->AppendChild(inside, 0, 0);
    // This message and the quit after it are bait: both must still be in the queue when the
    // child's loop has ended.
    ASSERT_TRUE(pw::PostMessage(childWindow, WM_APP, 5, 0));
    pw::PostQuitMessage(0);
    bool stillQueued = false;
    inside->onUpdate = [&] {
        // Lets three updates go by, so the loop has had several passes in which it could have
        // taken the messages.
        if (inside->updates < 3) return;
        MSG msg;
        stillQueued = pw::PeekMessage(&msg, childWindow, WM_APP, WM_APP, PM_NOREMOVE);
        inside->DestroyWindow();  // the only way out of a loop that does not pump
    };
    ASSERT_EQ(child->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(inside->updates, 3);
    EXPECT_TRUE(stillQueued);
    MSG msg;
    EXPECT_TRUE(pw::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);  // the quit was the parent's to take
    child->Destroy();
}

TEST_F(GuiKernelWindow, DestroyingTheWindowFromAnUpdateDrawsNothingMore) {
    MakeRoot();
    pw::ShowWindow(hwnd, SW_SHOW);
    int drawsThen = -1;
    widget->onUpdate = [&] {
        // Marks everything dirty on each update, so a frame drawn after the destruction would show
        // up in the count.
        root->GetKernelPainter()->InvalidateAll();
        if (widget->updates == 2) {
            // Taken just before the window goes. An equal count after Run shows that frame 2 was
            // updated but not drawn.
            drawsThen = widget->draws;
            widget->DestroyWindow();
        }
    };
    ASSERT_EQ(root->Run(0, 0, 30, 1), 1);
    EXPECT_EQ(widget->updates, 2);
    EXPECT_EQ(widget->draws, drawsThen);
    EXPECT_FALSE(pw::IsWindow(hwnd));
}

// A result of -1 to WM_CREATE makes the creation of the window fail; all else gets the default
// handling.
LRESULT RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_CREATE ? -1 : pw::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(GuiKernelWindow, CreationFailuresAreLoggedWithTheCaption) {
    ASSERT_EQ(CreateLog("GuiKernelWindowTest", 0, false), 1);
    root = new GuiKernel(&owner);
    // An invalid parent is logged but is no failure: the window is still made.
    hwnd = root->CreateWindow("lost parent", 60, 40, 1, reinterpret_cast<HWND>(uintptr_t{88888}));
    ASSERT_NE(hwnd, nullptr);
    GuiKernel* empty = new GuiKernel(&owner);
    EXPECT_EQ(empty->CreateWindow("empty", 0, 0, 1, nullptr), nullptr);
    delete empty;
    // A class of that name exists already and is simply used: its procedure
    // refuses the window.
    WNDCLASS wc;
    wc.lpfnWndProc = RefuseCreation;
    wc.lpszClassName = "Refusing";
    ASSERT_NE(pw::RegisterClass(wc), 0);
    // The root now asks for a class name that is taken, so the registered procedure with its
    // refusal is the one that runs.
    owner.className = "Refusing";
    GuiKernel* refused = new GuiKernel(&owner);
    EXPECT_EQ(refused->CreateWindow("refused", 60, 40, 1, nullptr), nullptr);
    delete refused;
    // The log is closed before its file is read back.
    ReleaseLog();
    std::vector<std::string> messages;
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("GuiKernelWindowTest~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    // One line per attempt, in order. The two failed creations name the caption, while the line
    // about the parent does not.
    EXPECT_EQ(messages, (std::vector<std::string>{"Parent window handle is invalid!",
                                                  "Can't create painter of window empty!",
                                                  "Can't create window refused!"}));
    // Removes the file so that it is not left behind for a later run.
    std::remove(testsupport::LogFilePath("GuiKernelWindowTest~0.log").c_str());
}

}  // namespace
