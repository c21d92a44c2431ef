// The window system behind the window layer: the part of windows, input,
// cursors and the clipboard that differs between a desktop (sdl/) and a
// process without one (headless/). The window layer keeps windows, messages,
// focus, capture and timers itself and asks a WindowSystem only for what the
// outside world holds.
//
// Backends are listed in one table, in the order they are tried;
// CLIENT_WINDOW_BACKEND (Backend.h) names one, and a backend that cannot
// start gives way to the next, so a run without a display ends up headless.
#pragma once

#include <poll.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/PresentSink.h"
#include "platform/window/WindowTypes.h"

namespace platform::window {

enum class NativeShow { Hidden, Normal, Minimized, Maximized };

struct NativeWindowParams {
    std::string caption;  // GBK
    UINT style = 0;
    UINT classStyle = 0;
    HWND parent = nullptr;
    HICON icon = nullptr;  // what the desktop shows for the window (GetIconImage)
    RECT rect;  // client rectangle, in screen coordinates (parent client ones for a child)
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual const char* Name() const = 0;

    virtual bool CreateNative(HWND hwnd, const NativeWindowParams& params) = 0;
    virtual void DestroyNative(HWND hwnd) = 0;
    // Minimising is a request: the desktop may refuse it (no window manager,
    // or one that declines), so the backend reports NativeShown(Minimized)
    // only when the window really is minimised.
    virtual void ShowNative(HWND hwnd, NativeShow show) = 0;
    virtual void PlaceNative(HWND hwnd, const RECT& rect) = 0;
    // Brings a top-level window in front of the others.
    virtual void RaiseNative(HWND hwnd) = 0;
    // Keeps a top-level window above the others (or no longer).
    virtual void SetNativeTopmost(HWND hwnd, bool topmost) = 0;
    // Draws the user's attention to a top-level window (a blinking taskbar
    // entry); false where the desktop has no such thing.
    virtual bool FlashNative(HWND /*hwnd*/) { return false; }
    virtual void SetNativeCaption(HWND hwnd, const std::string& gbk) = 0;
    // Where the window's back buffer is presented; null for a window without
    // one (a child window on the desktop). Stays the same while the window lives.
    virtual PresentSink* GetPresentSink(HWND hwnd) = 0;

    // Turns what happened since the last call into messages (PostMessage) and
    // reports (the Native* functions below).
    virtual void PollEvents() = 0;
    // For WaitMessage: whether events are waiting to be turned into messages
    // now (a backend may read the desktop's connection to know), and what to
    // wait on for the next ones: descriptors added to `fds`, or, for a backend
    // without one, a shorter `microseconds` so that it is looked at in time.
    virtual bool EventsWaiting() = 0;
    virtual void AddWaitDescriptors(std::vector<pollfd>* fds, uint64_t* microseconds) = 0;

    virtual POINT CursorPos() = 0;
    virtual bool LeftButtonDown() = 0;
    // The top-level window at a screen point; null for none of ours.
    virtual HWND WindowAt(POINT screen) = 0;
    virtual RECT ScreenRect() = 0;
    virtual RECT WorkArea() = 0;
    // Shows the cursor of IDC_ARROW or IDC_HAND; 0 hides it.
    virtual void ShowCursorShape(int id) = 0;
    virtual void CaptureMouse(bool on) = 0;

    virtual bool SetClipboard(std::string_view gbk) = 0;
    virtual bool GetClipboard(std::string* gbk) = 0;
    virtual void SetImeArea(HWND hwnd, const RECT& screen) = 0;
    // Shows a modal message box (MessageBox.h types, GBK texts) and puts the
    // answer in `answer`; false for a system without real boxes, whose boxes
    // are recorded instead.
    virtual bool ShowBox(const char* /*text*/, const char* /*caption*/, unsigned /*type*/,
                         int* /*answer*/) {
        return false;
    }
};

struct WindowSystemEntry {
    const char* name;
    const char* description;
    std::unique_ptr<WindowSystem> (*create)();  // null when it cannot start
};

std::unique_ptr<WindowSystem> CreateSdlWindowSystem();
std::unique_ptr<WindowSystem> CreateHeadlessWindowSystem();

// The running backend, started on first use.
WindowSystem& ActiveWindowSystem();
// Starts the named backend in place of the running one, after every window
// has been destroyed and the queue emptied. False for an unknown name or a
// backend that cannot start (the running one then stays).
bool SelectWindowSystem(const char* name);
// Destroys every window, empties the queue and stops every timer.
void ResetWindows();

// Reports from a backend about its native windows. Each sends the messages
// the change causes before it returns.
void NativeMoved(HWND hwnd, int x, int y);
void NativeResized(HWND hwnd, int width, int height);
void NativeShown(HWND hwnd, NativeShow show);
void NativeFocus(HWND hwnd, bool gained);
// True while a caption drag moves a window (mouse input is not delivered then).
bool IsSystemMoveActive();

}  // namespace platform::window
