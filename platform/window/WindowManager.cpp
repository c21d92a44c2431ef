// The window table: every window the program made, its class, place and
// state, and the focus, capture, cursor and key state that belong to the
// program as a whole. Native windows are the backend's (WindowSystem.h).
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "platform/window/MessageQueue.h"
#include "platform/window/MessageWindow.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowInternals.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {
namespace {

// The record's name pointer leads to the string beside it, so the caller's own name need not
// outlive RegisterClass.
struct WindowClass {
    WNDCLASS wc;
    std::string name;
};

// Each window holds its own copy of the class record, so unregistering a class leaves its windows
// working. The visible, minimised and maximised states live in the flags, not in style;
// GetWindowStyle adds their bits back.
struct Window {
    std::string className;
    WNDCLASS wc;
    UINT style = 0;
    HWND parent = nullptr;
    std::string caption;
    RECT rect;         // screen coordinates; parent client coordinates for a child
    RECT restoreRect;  // the rectangle before maximising
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool topmost = false;
    bool paintDue = false;
    bool destroying = false;
    bool messageOnly = false;  // HWND_MESSAGE: no native window, never shown
    LPARAM userData = 0;
};

// A caption drag in progress, described by where cursor and window stood at the button press. A
// null hwnd means no drag.
struct SystemMove {
    HWND hwnd = nullptr;
    POINT startCursor;
    POINT startWindow;
};

std::map<std::string, WindowClass> g_classes;
// Keyed by handle value; handles count up and are never reused.
std::map<uintptr_t, Window> g_windows;
// Set with every paint marked due; cleared by a look through all windows that
// finds none, so the loop's look for a due paint costs nothing between paints.
bool g_paintMaybeDue = false;
// Counts every change of a window's existence, place, size or visibility.
uint64_t g_layoutChanges = 0;

// The two marks belong together: with only the window's own mark set, TakeDuePaint could return
// early and leave the paint undelivered.
void MarkPaintDue(Window* w) {
    w->paintDue = true;
    g_paintMaybeDue = true;
}
uintptr_t g_lastHandle = 0;
HWND g_focus = nullptr;
HWND g_capture = nullptr;
HCURSOR g_cursor = nullptr;
SystemMove g_move;
// Per virtual key: bit 0x80 down, bit 0x01 toggled.
std::array<uint8_t, 256> g_keys{};

uintptr_t Key(HWND hwnd) {
    return reinterpret_cast<uintptr_t>(hwnd);
}

// The pointer stays good while other windows come and go, since a map does not move its elements,
// but not once this window is destroyed. A sent message can do that, so look the handle up again
// after sending.
Window* Find(HWND hwnd) {
    auto it = g_windows.find(Key(hwnd));
    return it == g_windows.end() ? nullptr : &it->second;
}

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Minimised is tested first because a window can be both: minimising keeps the maximised mark for
// the later restore.
WPARAM SizeType(const Window& w) {
    return w.minimized ? SIZE_MINIMIZED : w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// The WINDOWPOS lives in this stack frame, so a procedure may read it only while it handles the
// message.
void SendPosChanged(HWND hwnd, UINT flags) {
    Window* w = Find(hwnd);
    if (!w) return;
    WINDOWPOS pos{hwnd, nullptr, w->rect.left, w->rect.top, Width(w->rect), Height(w->rect), flags};
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// A minimised window reports 0 x 0 while its rectangle keeps the real size for the restore.
void SendSize(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    int width = w->minimized ? 0 : Width(w->rect);
    int height = w->minimized ? 0 : Height(w->rect);
    SendMessage(hwnd, WM_SIZE, SizeType(*w), MAKELPARAM(width, height));
}

void SetVisible(HWND hwnd, bool visible) {
    Window* w = Find(hwnd);
    if (!w || w->visible == visible || w->messageOnly) return;
    w->visible = visible;
    ++g_layoutChanges;
    // Marked again even if a paint was already due, because TakeDuePaint may have cleared the
    // global hint while the window was hidden.
    if (visible) MarkPaintDue(w);
    ActiveWindowSystem().ShowNative(hwnd, !visible       ? NativeShow::Hidden
                                          : w->minimized ? NativeShow::Minimized
                                          : w->maximized ? NativeShow::Maximized
                                                         : NativeShow::Normal);
    // SWP_NOMOVE and SWP_NOSIZE keep the default handling from sending WM_MOVE and WM_SIZE for a
    // mere change of visibility.
    SendPosChanged(hwnd, SWP_NOMOVE | SWP_NOSIZE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Applies a new rectangle and reports it as SetWindowPos does.
void Place(HWND hwnd, const RECT& rect, UINT flags) {
    Window* w = Find(hwnd);
    if (!w) return;
    // The flags follow the real difference. Moving a 300 x 200 window from (10, 20) to (50, 20)
    // adds only SWP_NOSIZE, so the default handling sends WM_MOVE but no WM_SIZE.
    if (rect.left == w->rect.left && rect.top == w->rect.top) flags |= SWP_NOMOVE;
    if (Width(rect) == Width(w->rect) && Height(rect) == Height(w->rect)) flags |= SWP_NOSIZE;
    // With both flags set the backend is not called, which also ends the echo when the desktop
    // reports a place the program has just asked for. The message below is sent all the same.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        w->rect = rect;
        ++g_layoutChanges;
        if (!(flags & SWP_NOSIZE) && !(flags & SWP_NOREDRAW)) MarkPaintDue(w);
        if (!w->messageOnly) ActiveWindowSystem().PlaceNative(hwnd, rect);
    }
    SendPosChanged(hwnd, flags);
}

// The toggle flips only on the change from up to down, so key repeat leaves it alone. From 0x00 a
// press gives 0x81, a repeat 0x81, the release 0x01, the next press 0x80 and its release 0x00.
void UpdateKey(int vk, bool down) {
    uint8_t& k = g_keys[static_cast<size_t>(vk) & 0xFF];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = down ? (k | 0x80) : (k & ~0x80);
}

}  // namespace

uint16_t RegisterClass(const WNDCLASS& wc) {
    if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc) return 0;
    auto [it, added] = g_classes.try_emplace(wc.lpszClassName);
    if (!added) return 0;
    it->second.name = wc.lpszClassName;
    it->second.wc = wc;
    it->second.wc.lpszClassName = it->second.name.c_str();
    return static_cast<uint16_t>(g_classes.size());
}

bool UnregisterClass(const char* className) {
    return className && g_classes.erase(className) > 0;
}

HWND CreateWindowEx(UINT exStyle, const char* className, const char* caption, UINT style, int x,
                    int y, int width, int height, HWND parent, void* param) {
    if (!className) return nullptr;
    auto cls = g_classes.find(className);
    if (cls == g_classes.end()) {
        // A system class is registered on its first use. A class the program registered under the
        // same name is found first and wins.
        WNDCLASS system;
        if (!internal::FindSystemClass(className, &system)) return nullptr;
        RegisterClass(system);
        cls = g_classes.find(className);
    }
    // HWND_MESSAGE is a marker, not a window, so it is turned into a flag and a null parent before
    // the IsWindow check could refuse it.
    bool messageOnly = parent == HWND_MESSAGE;
    if (messageOnly) parent = nullptr;
    if (parent && !IsWindow(parent)) return nullptr;
    // Counting up before use makes the first handle 1, so no window gets the null handle.
    HWND hwnd = reinterpret_cast<HWND>(++g_lastHandle);
    Window& w = g_windows[Key(hwnd)];
    ++g_layoutChanges;
    w.className = className;
    w.wc = cls->second.wc;
    w.wc.lpszClassName = w.className.c_str();
    // The state bits are taken out because GetWindowStyle derives them from the flags; a
    // WS_VISIBLE left here would be reported even while the window is hidden.
    w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.parent = parent;
    w.caption = caption ? caption : "";
    // A negative size becomes 0: x = 10 with width = -5 gives left and right both 10.
    w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w.restoreRect = w.rect;
    w.minimized = (style & WS_MINIMIZE) != 0 && !messageOnly;
    w.messageOnly = messageOnly;
    HICON icon = w.wc.hIcon ? w.wc.hIcon : LoadIcon(IDI_APPLICATION);
    NativeWindowParams params{w.caption, w.style, w.wc.style, parent, icon, w.rect};
    // The native window must exist before WM_CREATE, whose handler may already place or caption
    // it. The table entry is made earlier still and is taken back when the backend refuses.
    if (!messageOnly && !ActiveWindowSystem().CreateNative(hwnd, params)) {
        g_windows.erase(Key(hwnd));
        return nullptr;
    }
    if ((exStyle & WS_EX_TOPMOST) && !parent && !messageOnly) {
        w.topmost = true;
        ActiveWindowSystem().SetNativeTopmost(hwnd, true);
    }
    internal::QueueWindowCreated(hwnd);
    internal::ChildWindowCreated(hwnd);
    CREATESTRUCT cs{param, parent, x, y, width, height, style, caption, className};
    // From here on handlers run and may destroy the window, so w is not used again and the handle
    // is checked before it is shown or returned. The CREATESTRUCT carries the caller's style and
    // size unchanged, WS_VISIBLE included.
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Sent although nothing was resized, so the procedure learns its first size before WS_VISIBLE
    // takes effect.
    SendSize(hwnd);
    if (IsWindow(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

bool DestroyWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return false;
    // A nested call from a WM_DESTROY or WM_NCDESTROY handler stops here. Without the mark it
    // would erase the entry that the outer call still uses.
    if (w->destroying) return true;
    w->destroying = true;
    // The drag is dropped before the capture, because ReleaseCapture keeps the native capture
    // while a drag is running.
    if (g_move.hwnd == hwnd) g_move = {};
    if (g_capture == hwnd) ReleaseCapture();
    if (g_focus == hwnd) g_focus = nullptr;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Children are collected after WM_DESTROY, whose handler may have destroyed or added some.
    // They go into a separate list because DestroyWindow erases from the map being walked.
    std::vector<HWND> children;
    for (auto& [key, child] : g_windows)
        if (child.parent == hwnd) children.push_back(reinterpret_cast<HWND>(key));
    for (HWND child : children) DestroyWindow(child);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // The erase comes last, so the WM_NCDESTROY handler and the child window code can still look
    // up the window and its parent.
    internal::ChildWindowDestroyed(hwnd);
    internal::QueueWindowDestroyed(hwnd);
    if (!Find(hwnd)->messageOnly) ActiveWindowSystem().DestroyNative(hwnd);
    g_windows.erase(Key(hwnd));
    ++g_layoutChanges;
    return true;
}

bool IsWindow(HWND hwnd) {
    return hwnd && Find(hwnd);
}

bool ShowWindow(HWND hwnd, int command) {
    Window* w = Find(hwnd);
    if (!w || w->messageOnly) return false;
    // Read before anything is sent, since handlers may change it or destroy the window.
    bool wasVisible = w->visible;
    switch (command) {
        case SW_HIDE:
            SetVisible(hwnd, false);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // Only asked for: the window is marked minimised (and stops being
            // drawn) when the desktop reports it, through NativeShown.
            SetVisible(hwnd, true);
            if (IsWindow(hwnd) && !Find(hwnd)->minimized)
                ActiveWindowSystem().ShowNative(hwnd, NativeShow::Minimized);
            break;
        case SW_MAXIMIZE:
            SetVisible(hwnd, true);
            // Takes the same path as a report from the desktop, so the state and messages come out
            // alike whoever asked.
            NativeShown(hwnd, NativeShow::Maximized);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            SetVisible(hwnd, true);
            NativeShown(hwnd, NativeShow::Normal);
            break;
        // The minimised and maximised states are left alone: SW_SHOW on a hidden maximised window
        // brings it back maximised.
        default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
            SetVisible(hwnd, true);
            break;
    }
    return wasVisible;
}

// A child counts as visible only while all its ancestors are; hiding a parent does not touch the
// child's own flag.
bool IsWindowVisible(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->visible && (!w->parent || IsWindowVisible(w->parent));
}

bool IsIconic(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->minimized;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(hwnd);
    if (!w) return false;
    // Starts from the present rectangle, so whatever the flags exclude is kept. With SWP_NOSIZE, a
    // 300 x 200 window sent to (50, 60) becomes (50, 60, 350, 260).
    RECT rect = w->rect;
    if (!(flags & SWP_NOMOVE)) rect = {x, y, x + Width(rect), y + Height(rect)};
    if (!(flags & SWP_NOSIZE))
        rect.right = rect.left + std::max(width, 0), rect.bottom = rect.top + std::max(height, 0);
    if (flags & SWP_SHOWWINDOW) SetVisible(hwnd, true);
    if (flags & SWP_HIDEWINDOW) SetVisible(hwnd, false);
    // Shown windows may have run handlers: the window is looked up again.
    Window* placed = Find(hwnd);
    if (!(flags & SWP_NOZORDER) && (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) &&
        placed && !placed->parent && !placed->messageOnly) {
        placed->topmost = insertAfter == HWND_TOPMOST;
        ActiveWindowSystem().SetNativeTopmost(hwnd, placed->topmost);
        ActiveWindowSystem().RaiseNative(hwnd);
    }
    // HWND_TOP is the only other place in the z-order the program asks for.
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP && placed && !placed->messageOnly) {
        // HWND_TOP is null, so a null insertAfter without SWP_NOZORDER also raises the window. The
        // order of children is kept by the child window code, not the backend.
        if (placed->parent)
            internal::ChildWindowRaised(hwnd);
        else
            ActiveWindowSystem().RaiseNative(hwnd);
    }
    // Show and hide are stripped because SetVisible has already reported them. If a handler
    // destroyed the window meanwhile, Place does nothing.
    Place(hwnd, rect, flags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW));
    return true;
}

bool AdjustWindowRect(RECT* rect, UINT style, bool menu) {
    return rect != nullptr;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !rect) return false;
    *rect = {0, 0, Width(w->rect), Height(w->rect)};
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = Find(hwnd);
    if (!w || !rect) return false;
    // A child's rectangle is relative to its parent, so the corner is found through
    // ClientToScreen.
    POINT origin;
    ClientToScreen(hwnd, &origin);
    *rect = {origin.x, origin.y, origin.x + Width(w->rect), origin.y + Height(w->rect)};
    return true;
}

bool ClientToScreen(HWND hwnd, POINT* point) {
    if (!point) return false;
    // Adds one offset per level up to the top-level window. For a child at (10, 20) in a window at
    // (100, 50), the point (1, 2) becomes (111, 72).
    for (Window* w = Find(hwnd); w; w = Find(w->parent)) {
        point->x += w->rect.left;
        point->y += w->rect.top;
        if (!w->parent) return true;
    }
    return false;
}

bool ScreenToClient(HWND hwnd, POINT* point) {
    POINT origin;
    if (!point || !ClientToScreen(hwnd, &origin)) return false;
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

HWND GetParent(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->parent : nullptr;
}

UINT GetWindowExStyle(HWND hwnd) {
    Window* w = Find(hwnd);
    return w && w->topmost ? WS_EX_TOPMOST : 0;
}

UINT GetWindowStyle(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    return w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimized ? WS_MINIMIZE : 0) |
           (w->maximized ? WS_MAXIMIZE : 0);
}

bool SetWindowText(HWND hwnd, const char* caption) {
    Window* w = Find(hwnd);
    if (!w) return false;
    w->caption = caption ? caption : "";
    if (!w->messageOnly) ActiveWindowSystem().SetNativeCaption(hwnd, w->caption);
    return true;
}

std::string GetWindowText(HWND hwnd) {
    Window* w = Find(hwnd);
    return w ? w->caption : std::string();
}

// The name pointer in the copied record leads into the window's own entry, so it is good only
// until the window is destroyed.
bool GetWindowClass(HWND hwnd, WNDCLASS* wc) {
    Window* w = Find(hwnd);
    if (!w || !wc) return false;
    *wc = w->wc;
    return true;
}

LPARAM SetWindowLongPtr(HWND hwnd, int index, LPARAM value) {
    Window* w = Find(hwnd);
    // There is a single slot. A result of 0 can mean no window, another index or a slot that held
    // 0.
    if (!w || index != GWLP_USERDATA) return 0;
    LPARAM previous = w->userData;
    w->userData = value;
    return previous;
}

LPARAM GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = Find(hwnd);
    return w && index == GWLP_USERDATA ? w->userData : 0;
}

PresentSink* GetWindowPresentSink(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->messageOnly) return nullptr;
    PresentSink* sink = ActiveWindowSystem().GetPresentSink(hwnd);
    // A top-level frame shows its children over it.
    return sink && !w->parent ? internal::ComposedPresentSink(hwnd) : sink;
}

void InvalidateWindow(HWND hwnd) {
    if (Window* w = Find(hwnd)) MarkPaintDue(w);
}

void UpdateWindow(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !w->paintDue || !w->visible) return;
    // Cleared before the message goes out, so a procedure that invalidates the window while
    // painting keeps its new mark.
    w->paintDue = false;
    SendMessage(hwnd, WM_PAINT, 0, 0);
}

void ValidateWindow(HWND hwnd) {
    if (Window* w = Find(hwnd)) w->paintDue = false;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The procedure may destroy the window, so w must not be used once it returns.
    Window* w = Find(hwnd);
    return w ? w->wc.lpfnWndProc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!pos) return 0;
            if (!(pos->flags & SWP_NOMOVE))
                SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
            if (!(pos->flags & SWP_NOSIZE)) SendSize(hwnd);
            return 0;
        }
        case WM_PAINT:
            // Also covers a WM_PAINT sent directly, for which neither UpdateWindow nor
            // TakeDuePaint has cleared the mark.
            ValidateWindow(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCLBUTTONDOWN: {
            Window* w = Find(hwnd);
            if (wParam != HTCAPTION || !w || w->parent) return 0;
            // The system move: the window follows the cursor until the left
            // button is released (ContinueSystemMove, on every look at the queue).
            g_move = {hwnd, ActiveWindowSystem().CursorPos(), {w->rect.left, w->rect.top}};
            // Only the native capture is taken: g_capture stays as it is and no WM_CAPTURECHANGED
            // is sent.
            ActiveWindowSystem().CaptureMouse(true);
            return 0;
        }
        default:
            return 0;
    }
}

HWND SetFocus(HWND hwnd) {
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    HWND previous = g_focus;
    if (previous == hwnd) return previous;
    // Set before either message, so handlers that call GetFocus see the new window. If the
    // WM_KILLFOCUS handler moves the focus elsewhere, the check below skips a WM_SETFOCUS that no
    // longer holds.
    g_focus = hwnd;
    if (IsWindow(previous)) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && g_focus == hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    return g_focus;
}

HWND SetCapture(HWND hwnd) {
    // A null or dead handle leaves the present capture alone; ReleaseCapture is the way to give it
    // up.
    if (!IsWindow(hwnd)) return nullptr;
    HWND previous = g_capture;
    g_capture = hwnd;
    ActiveWindowSystem().CaptureMouse(true);
    if (previous && previous != hwnd)
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

bool ReleaseCapture() {
    HWND previous = g_capture;
    g_capture = nullptr;
    // A caption drag relies on the same native capture, so that stays until ContinueSystemMove
    // sees the button released.
    if (!g_move.hwnd) ActiveWindowSystem().CaptureMouse(false);
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() {
    return g_capture;
}

HCURSOR LoadCursor(int id) {
    if (id != IDC_ARROW && id != IDC_HAND) return nullptr;
    // The handle is the id itself, which lets SetCursor turn it back into a number for the
    // backend; a null cursor becomes 0.
    return reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id));
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = g_cursor;
    if (cursor != previous)
        ActiveWindowSystem().ShowCursorShape(static_cast<int>(reinterpret_cast<uintptr_t>(cursor)));
    g_cursor = cursor;
    return previous;
}

HCURSOR GetCursor() {
    return g_cursor;
}

HICON LoadIcon(int id) {
    return id == IDI_APPLICATION ? reinterpret_cast<HICON>(static_cast<uintptr_t>(id)) : nullptr;
}

bool GetCursorPos(POINT* point) {
    if (!point) return false;
    *point = ActiveWindowSystem().CursorPos();
    return true;
}

HWND WindowFromPoint(POINT screen) {
    return ActiveWindowSystem().WindowAt(screen);
}

int16_t GetKeyState(int virtualKey) {
    uint8_t k = g_keys[static_cast<size_t>(virtualKey) & 0xFF];
    // 0x8000 lands in the sign bit of the int16_t. A key that is down and toggled, 0x81, gives
    // 0x8001, which is negative, so callers can test for < 0.
    return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

bool GetScreenRect(RECT* rect) {
    if (!rect) return false;
    *rect = ActiveWindowSystem().ScreenRect();
    return true;
}

bool GetWorkArea(RECT* rect) {
    if (!rect) return false;
    *rect = ActiveWindowSystem().WorkArea();
    return true;
}

void NativeMoved(HWND hwnd, int x, int y) {
    Window* w = Find(hwnd);
    if (!w) return;
    Place(hwnd, {x, y, x + Width(w->rect), y + Height(w->rect)}, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeResized(HWND hwnd, int width, int height) {
    Window* w = Find(hwnd);
    // A size reported while minimised is ignored, so the rectangle keeps the size to come back to.
    if (!w || w->minimized) return;
    RECT rect{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height};
    Place(hwnd, rect, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeShown(HWND hwnd, NativeShow show) {
    Window* w = Find(hwnd);
    if (!w) return;
    switch (show) {
        case NativeShow::Hidden:
            SetVisible(hwnd, false);
            break;
        case NativeShow::Minimized:
            // A repeated report is dropped, so each minimising sends one WM_SIZE. The visible flag
            // is untouched: a minimised window still counts as visible.
            if (w->minimized) return;
            w->minimized = true;
            SendSize(hwnd);
            break;
        case NativeShow::Maximized: {
            w->minimized = false;
            // The rectangle is saved only on the change to maximised; a second report would
            // otherwise overwrite it with the work area.
            if (!w->maximized) {
                w->maximized = true;
                w->restoreRect = w->rect;
                ActiveWindowSystem().ShowNative(hwnd, NativeShow::Maximized);
            }
            RECT area = ActiveWindowSystem().WorkArea();
            // Place lets WM_SIZE follow only when the size differs. For a window that already
            // measures 1920 x 1040 in a work area of that size, the change to SIZE_MAXIMIZED would
            // go unreported, so it is sent here.
            if (Width(area) == Width(w->rect) && Height(area) == Height(w->rect)) SendSize(hwnd);
            Place(hwnd, area, SWP_NOZORDER);
            break;
        }
        case NativeShow::Normal:
            // One call undoes one state. A window minimised while maximised first comes back with
            // SIZE_MAXIMIZED; a second call returns it to restoreRect.
            if (w->minimized) {
                w->minimized = false;
                if (w->visible) ActiveWindowSystem().ShowNative(hwnd, NativeShow::Normal);
                MarkPaintDue(w);
                SendSize(hwnd);
            } else if (w->maximized) {
                // Cleared before Place, so that the WM_SIZE it leads to carries SIZE_RESTORED.
                w->maximized = false;
                ActiveWindowSystem().ShowNative(hwnd, NativeShow::Normal);
                Place(hwnd, w->restoreRect, SWP_NOZORDER);
            }
            break;
    }
}

void NativeFocus(HWND hwnd, bool gained) {
    if (!IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_ACTIVATE, gained ? WA_ACTIVE : WA_INACTIVE, 0);
    if (gained) {
        // Keep the focus on a child of this window when one has it.
        for (HWND f = g_focus; f; f = GetParent(f))
            if (f == hwnd) return;
        SetFocus(hwnd);
    } else if (g_focus) {
        // With no focus window left, GetForegroundWindow answers null while the program is in the
        // background.
        SetFocus(nullptr);
    }
}

bool IsSystemMoveActive() {
    return g_move.hwnd != nullptr;
}

void ResetWindows() {
    // Roots are listed first because destroying erases from the map; children go with their
    // parents. The handle counter is not reset, so an old handle never names a later window.
    std::vector<HWND> roots;
    for (auto& [key, w] : g_windows)
        if (!w.parent) roots.push_back(reinterpret_cast<HWND>(key));
    for (HWND hwnd : roots) DestroyWindow(hwnd);
    g_classes.clear();
    g_focus = g_capture = nullptr;
    g_cursor = nullptr;
    g_move = {};
    g_keys.fill(0);
    internal::ClearQueue();
}

namespace internal {

uint64_t WindowLayoutChanges() {
    return g_layoutChanges;
}

bool TakeDuePaint(HWND filter, MSG* msg, bool remove) {
    // The hint spares the walk when nothing is due. A filtered look that finds nothing leaves it
    // set, since other windows may still be waiting.
    if (!g_paintMaybeDue) return false;
    for (auto& [key, w] : g_windows) {
        HWND hwnd = reinterpret_cast<HWND>(key);
        if (!w.paintDue || !w.visible || (filter && filter != hwnd)) continue;
        // Without remove the mark stays, and the next look finds the same paint again.
        if (remove) w.paintDue = false;
        *msg = {hwnd, WM_PAINT, 0, 0, 0};
        return true;
    }
    // A hidden window's paint waits for it to show, which marks it again.
    if (!filter) g_paintMaybeDue = false;
    return false;
}

void NoteInput(const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            UpdateKey(static_cast<int>(msg.wParam), down);
            // Alt is held exactly when the message says so.
            if (msg.wParam != VK_MENU) UpdateKey(VK_MENU, (msg.lParam & KF_ALTDOWN_BIT) != 0);
            break;
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
            // The buttons follow the flags, not the message number, so a plain WM_MOUSEMOVE also
            // corrects a button whose release was never seen.
            UpdateKey(VK_LBUTTON, (msg.wParam & MK_LBUTTON) != 0);
            UpdateKey(VK_RBUTTON, (msg.wParam & MK_RBUTTON) != 0);
            UpdateKey(VK_MBUTTON, (msg.wParam & MK_MBUTTON) != 0);
            break;
        default:
            break;
    }
}

void ContinueSystemMove() {
    // A copy, because Place sends messages whose handlers may destroy the window and reset g_move.
    SystemMove move = g_move;
    if (!move.hwnd) return;
    WindowSystem& system = ActiveWindowSystem();
    POINT cursor = system.CursorPos();
    if (Window* w = Find(move.hwnd)) {
        // Measured from the start of the drag, so steps do not add up errors. With the window at
        // (100, 50) and the cursor going from (300, 60) to (320, 55), the window goes to (120,
        // 45).
        int x = move.startWindow.x + cursor.x - move.startCursor.x;
        int y = move.startWindow.y + cursor.y - move.startCursor.y;
        if (x != w->rect.left || y != w->rect.top)
            Place(move.hwnd, {x, y, x + Width(w->rect), y + Height(w->rect)}, SWP_NOZORDER);
    }
    // Tested after placing, so the last cursor position still counts. The native capture is kept
    // if a window holds the capture through SetCapture.
    if (!system.LeftButtonDown()) {
        g_move = {};
        if (!g_capture) system.CaptureMouse(false);
    }
}

}  // namespace internal
}  // namespace platform::window
