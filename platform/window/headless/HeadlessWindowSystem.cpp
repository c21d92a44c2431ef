// The headless backend: native windows are records, the screen is a fixed
// rectangle, and input comes only from what a test injects.
#include <algorithm>
#include <map>
#include <optional>

#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace platform::window {
namespace {

constexpr RECT kDefaultScreen{0, 0, 1280, 1024};
constexpr RECT kDefaultWorkArea{0, 0, 1280, 984};

// A window's sink: the painter keeps this object for the window's life, while
// the framebuffer behind it is made anew at each size.
class WindowSink final : public PresentSink {
public:
    // Sizing here means m_framebuffer is never null, which Present and Framebuffer rely on.
    explicit WindowSink(const RECT& rect) { Resize(rect); }
    bool Present(const PresentImage& image, int x, int y, int w, int h, int sx, int sy) override {
        return m_framebuffer->Present(image, x, y, w, h, sx, sy);
    }
    // A rectangle of the same size keeps the framebuffer, so a window that only moves loses
    // neither its pixels nor its list of presented rectangles.
    void Resize(const RECT& rect) {
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        if (m_framebuffer && m_framebuffer->GetWidth() == width &&
            m_framebuffer->GetHeight() == height)
            return;
        m_framebuffer = std::make_unique<HeadlessPresentSink>(width, height);
    }
    const HeadlessPresentSink& Framebuffer() const { return *m_framebuffer; }

private:
    std::unique_ptr<HeadlessPresentSink> m_framebuffer;
};

struct HeadlessWindow {
    headless::NativeState state;
    std::unique_ptr<WindowSink> sink;
};

class HeadlessWindowSystem;
// Set by the constructor and cleared by the destructor, so that the free functions below reach the
// concrete type. A switch must destroy the old object before it makes a new one, or the old
// destructor would clear the new pointer.
HeadlessWindowSystem* g_headless = nullptr;

class HeadlessWindowSystem : public WindowSystem {
public:
    HeadlessWindowSystem() { g_headless = this; }
    ~HeadlessWindowSystem() override { g_headless = nullptr; }

    const char* Name() const override { return "headless"; }

    bool CreateNative(HWND hwnd, const NativeWindowParams& params) override {
        HeadlessWindow& w = windows[hwnd];
        w.state.exists = true;
        w.state.rect = params.rect;
        w.state.caption = params.caption;
        w.state.icon = params.icon;
        w.sink = std::make_unique<WindowSink>(params.rect);
        order.push_back(hwnd);
        return true;
    }
    void DestroyNative(HWND hwnd) override {
        windows.erase(hwnd);
        std::erase(order, hwnd);
    }
    // A refused minimise returns before anything is recorded or reported, so the window keeps its
    // former show state.
    void ShowNative(HWND hwnd, NativeShow show) override {
        if (show == NativeShow::Minimized && refuseMinimize) return;
        windows[hwnd].state.show = show;
        if (show != NativeShow::Hidden) RaiseNative(hwnd);  // a shown window comes to the front
        // The simulated desktop minimises at once.
        if (show == NativeShow::Minimized) NativeShown(hwnd, NativeShow::Minimized);
    }
    // The back of the vector is the front of the screen. Erasing first keeps a handle from being
    // listed twice.
    void RaiseNative(HWND hwnd) override {
        std::erase(order, hwnd);
        order.push_back(hwnd);
    }
    void SetNativeTopmost(HWND hwnd, bool topmost) override {
        windows[hwnd].state.topmost = topmost;
    }
    bool FlashNative(HWND hwnd) override {
        auto it = windows.find(hwnd);
        if (it == windows.end()) return false;
        ++it->second.state.flashes;
        return true;
    }
    // The sink object stays the same and only its framebuffer changes, so a pointer from
    // GetPresentSink outlives a resize.
    void PlaceNative(HWND hwnd, const RECT& rect) override {
        HeadlessWindow& w = windows[hwnd];
        w.state.rect = rect;
        if (w.sink) w.sink->Resize(rect);
    }
    void SetNativeCaption(HWND hwnd, const std::string& gbk) override {
        windows[hwnd].state.caption = gbk;
    }
    PresentSink* GetPresentSink(HWND hwnd) override {
        auto it = windows.find(hwnd);
        return it == windows.end() ? nullptr : it->second.sink.get();
    }

    // The list is swapped out before posting, so it is already empty while the messages go out,
    // and anything injected meanwhile waits for the next poll. The time field of the records is
    // not passed on.
    void PollEvents() override {
        std::vector<MSG> events;
        events.swap(injected);
        for (const MSG& m : events) PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
    }

    // Injected input comes from the main thread, between waits.
    bool EventsWaiting() override { return !injected.empty(); }
    // Nothing to add: there is no descriptor to watch, and the wait need not be shortened for
    // input that cannot arrive during it.
    void AddWaitDescriptors(std::vector<pollfd>*, uint64_t*) override {}

    POINT CursorPos() override { return cursor; }
    bool LeftButtonDown() override { return leftDown; }
    // An override answers for every point, even when it holds null. Otherwise the walk goes from
    // front to back over visible top-level windows. The right and bottom edges are exclusive: a
    // window from 0 to 1280 covers x = 0 to 1279.
    HWND WindowAt(POINT p) override {
        if (underCursor) return *underCursor;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const headless::NativeState& n = windows[*it].state;
            if (GetParent(*it) || n.show == NativeShow::Hidden || n.show == NativeShow::Minimized)
                continue;
            if (p.x >= n.rect.left && p.x < n.rect.right && p.y >= n.rect.top &&
                p.y < n.rect.bottom)
                return *it;
        }
        return nullptr;
    }
    RECT ScreenRect() override { return screen; }
    RECT WorkArea() override { return workArea; }
    void ShowCursorShape(int id) override { cursorShape = id; }
    void CaptureMouse(bool on) override { captured = on; }

    bool SetClipboard(std::string_view gbk) override {
        clipboard.assign(gbk);
        return true;
    }
    bool GetClipboard(std::string* gbk) override {
        // An empty clipboard counts as having no text, and the caller's string is left untouched.
        if (clipboard.empty()) return false;
        *gbk = clipboard;
        return true;
    }
    void SetImeArea(HWND hwnd, const RECT& area) override { windows[hwnd].state.imeArea = area; }

    std::map<HWND, HeadlessWindow> windows;
    std::vector<HWND> order;  // back to front
    std::vector<MSG> injected;
    POINT cursor;
    bool leftDown = false;
    // Three cases: empty means search by position, null means no window of ours, and a handle
    // means that window everywhere.
    std::optional<HWND> underCursor;
    RECT screen = kDefaultScreen;
    RECT workArea = kDefaultWorkArea;
    int cursorShape = 0;
    bool captured = false;
    bool refuseMinimize = false;
    std::string clipboard;
};

// Calling any of the test functions that go through here while another backend runs switches to
// this one, which destroys the windows that exist.
HeadlessWindowSystem& Headless() {
    if (!g_headless) headless::Use();
    return *g_headless;
}

}  // namespace

std::unique_ptr<WindowSystem> CreateHeadlessWindowSystem() {
    return std::make_unique<HeadlessWindowSystem>();
}

namespace headless {

// When this backend already runs, SelectWindowSystem keeps the object and only resets the windows,
// so the fields below still hold the last test's values and must be put back by hand.
bool Use() {
    if (!SelectWindowSystem("headless")) return false;
    // What one test made of the outside world does not reach the next; only
    // the pointer stays where it was, as a real one does.
    HeadlessWindowSystem& h = *g_headless;
    // These messages name windows that have just been destroyed.
    h.injected.clear();
    h.leftDown = false;
    h.underCursor.reset();
    h.screen = kDefaultScreen;
    h.workArea = kDefaultWorkArea;
    h.clipboard.clear();
    h.refuseMinimize = false;
    return true;
}

void InjectMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Headless().injected.push_back({hwnd, message, wParam, lParam, 0});
}

// The cursor and button state change at once, while the message waits for the next poll. With the
// client origin at (100, 50), a move at (10, 20) puts the cursor at (110, 70) and carries (10,
// 20).
void InjectMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys) {
    POINT screen{x, y};
    ClientToScreen(hwnd, &screen);
    HeadlessWindowSystem& h = Headless();
    h.cursor = screen;
    h.leftDown = (keys & MK_LBUTTON) != 0;
    // Wheel messages carry screen coordinates, the other mouse messages client ones, so the wheel
    // in the example above would carry (110, 70).
    LPARAM where = message == WM_MOUSEWHEEL ? MAKELPARAM(screen.x, screen.y) : MAKELPARAM(x, y);
    h.injected.push_back({hwnd, message, keys, where, 0});
}

void SetCursorPos(POINT screen) {
    Headless().cursor = screen;
}
void SetLeftButtonDown(bool down) {
    Headless().leftDown = down;
}
void SetWindowUnderCursor(HWND hwnd) {
    Headless().underCursor = hwnd;
}
void ClearWindowUnderCursor() {
    Headless().underCursor.reset();
}
void SetMinimizeRefused(bool refused) {
    Headless().refuseMinimize = refused;
}
void SetScreenRect(const RECT& rect) {
    Headless().screen = rect;
}
void SetWorkArea(const RECT& rect) {
    Headless().workArea = rect;
}

// Returns a copy, so a test can compare it with a later state. Destroying a window erases its
// record, and a default state with `exists` false comes back.
NativeState GetNativeState(HWND hwnd) {
    auto& windows = Headless().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? NativeState{} : it->second.state;
}

// The pointer is good only until the window is destroyed or changes size, since both free the
// framebuffer it points to.
const HeadlessPresentSink* GetFramebuffer(HWND hwnd) {
    auto& windows = Headless().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second.sink->Framebuffer();
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
    const HeadlessPresentSink* framebuffer = GetFramebuffer(hwnd);
    return framebuffer && framebuffer->SavePng(path);
}

int ShownCursorShape() {
    return Headless().cursorShape;
}
bool IsMouseCaptured() {
    return Headless().captured;
}

}  // namespace headless
}  // namespace platform::window
