// The desktop backend: one SDL2 window per top-level window, SDL events
// turned into the messages the engine was written for, and the back buffer
// copied to the window surface rectangle by rectangle.
//
// Child windows have no SDL window of their own; their parent's loop draws
// them. What each SDL event becomes is SdlEventTranslator's business.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/text/GbkText.h"
#include "platform/window/AppIcon.h"
#include "platform/window/ImeComposition.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/sdl/SdlEventTranslator.h"
#include "platform/window/sdl/SdlMessageBox.h"
#include "platform/window/sdl/SdlPresentSink.h"

namespace platform::window {
namespace {

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct CursorDeleter {
    void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

// The video subsystem, shared by reference count with the other SDL users
// (audio, message boxes).
class VideoSubsystem {
public:
    VideoSubsystem() : m_started(Start()) {}
    ~VideoSubsystem() {
        if (m_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool Started() const { return m_started; }

private:
    static bool Start() {
        // SDL would turn SIGINT and SIGTERM into a quit event that nothing here
        // asks for, so the program could be neither interrupted nor terminated:
        // the signals keep their default action.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Set before the input method is connected, which reads them then.
        // Input methods that can show the unfinished text themselves (IBus,
        // Fcitx) do so; the rest send it as SDL_TEXTEDITING, which the edit
        // control draws at its caret.
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
        SDL_SetHint(SDL_HINT_IME_INTERNAL_EDITING, "1");
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }

    bool m_started;
};

constexpr Uint64 kPumpIntervalMs = 5;
// With nothing arriving from the desktop, SDL is still pumped this often for
// its own periodic work (the screen saver, the input method's bus).
constexpr Uint64 kQuietPumpIntervalMs = 100;

class SdlWindowSystem : public WindowSystem, private SdlEventTarget {
public:
    bool Start() {
        if (!m_video.Started()) return false;
        // The window surface is written by the program's own painter; a GL
        // texture behind it (llvmpipe's threads on a machine without a GPU)
        // would only add cost.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_StartTextInput();
        m_arrow.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
        m_hand.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
        return true;
    }
    ~SdlWindowSystem() override {
        m_windows.clear();
        m_arrow.reset();
        m_hand.reset();
        if (m_video.Started()) SDL_StopTextInput();
    }

    const char* Name() const override { return "sdl"; }

    bool CreateNative(HWND hwnd, const NativeWindowParams& params) override {
        if (params.style & WS_CHILD) return true;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((params.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
        if (params.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        std::string caption = text::GbkToUtf8(params.caption);
        WindowPtr window(SDL_CreateWindow(caption.c_str(), params.rect.left, params.rect.top,
                                          std::max(params.rect.right - params.rect.left, 1),
                                          std::max(params.rect.bottom - params.rect.top, 1),
                                          flags));
        if (!window) return false;
        SetIcon(window.get(), params.icon);
        if (m_desktopFd < 0) m_desktopFd = DesktopFd(window.get());
        Native& n = m_windows[hwnd];
        n.id = SDL_GetWindowID(window.get());
        n.sink = std::make_unique<SdlPresentSink>(window.get());
        n.window = std::move(window);
        n.doubleClicks = (params.classStyle & CS_DBLCLKS) != 0;
        m_byId[n.id] = hwnd;
        return true;
    }
    void DestroyNative(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return;
        m_byId.erase(it->second.id);
        m_windows.erase(it);
        m_translator.Forget(hwnd);
    }
    void ShowNative(HWND hwnd, NativeShow show) override {
        SDL_Window* w = Window(hwnd);
        if (!w) return;
        switch (show) {
            case NativeShow::Hidden:
                SDL_HideWindow(w);
                break;
            case NativeShow::Normal:
                SDL_ShowWindow(w);
                if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
                    SDL_RestoreWindow(w);
                break;
            case NativeShow::Minimized:
                SDL_ShowWindow(w);
                SDL_MinimizeWindow(w);
                break;
            case NativeShow::Maximized:
                SDL_ShowWindow(w);
                SDL_MaximizeWindow(w);
                break;
        }
    }
    void PlaceNative(HWND hwnd, const RECT& rect) override {
        SDL_Window* w = Window(hwnd);
        if (!w) return;
        int x, y, width, height;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        if (x != rect.left || y != rect.top) SDL_SetWindowPosition(w, rect.left, rect.top);
        // A maximised window takes the size the window manager gives it.
        bool maximized = SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED;
        int newWidth = std::max(rect.right - rect.left, 1);
        int newHeight = std::max(rect.bottom - rect.top, 1);
        if (!maximized && (width != newWidth || height != newHeight))
            SDL_SetWindowSize(w, newWidth, newHeight);
    }
    void RaiseNative(HWND hwnd) override {
        if (SDL_Window* w = Window(hwnd)) SDL_RaiseWindow(w);
    }
    void SetNativeTopmost(HWND hwnd, bool topmost) override {
        if (SDL_Window* w = Window(hwnd))
            SDL_SetWindowAlwaysOnTop(w, topmost ? SDL_TRUE : SDL_FALSE);
    }
    bool FlashNative(HWND hwnd) override {
#if SDL_VERSION_ATLEAST(2, 0, 16)
        if (SDL_Window* w = Window(hwnd)) return SDL_FlashWindow(w, SDL_FLASH_UNTIL_FOCUSED) == 0;
#endif
        return false;
    }
    void SetNativeCaption(HWND hwnd, const std::string& gbk) override {
        if (SDL_Window* w = Window(hwnd)) SDL_SetWindowTitle(w, text::GbkToUtf8(gbk).c_str());
    }
    PresentSink* GetPresentSink(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second.sink.get();
    }

    // A loop that polls looks at the queue about a thousand times a second;
    // asking the X server that often costs more than the still window itself,
    // so the desktop is asked at most every kPumpIntervalMs (input then waits
    // at most that long, well inside a frame). Events already in SDL's queue
    // (pushed ones, or those a pump or EventsWaiting brought) are taken at
    // every look.
    void PollEvents() override {
        Uint64 now = SDL_GetTicks64();
        // A pump with nothing arrived reads the connection in vain several
        // times: the desktop is asked only when its connection or Xlib's
        // queue has something, or when the quiet interval ran out.
        m_lookDeferred = now - m_lastPump < kPumpIntervalMs;
        if (!m_lookDeferred && PumpDue(now)) {
            m_lastPump = now;
            SDL_PumpEvents();
        }
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            m_translator.Translate(e);
    }

    // Before the wait: what reaches the X connection after the last look ends
    // the wait's poll at once, so the connection itself is read here only
    // when the last look left it unread; what Xlib has already buffered
    // (which the descriptor would not show) and the quiet interval always
    // make a pump.
    bool EventsWaiting() override {
        const Uint64 now = SDL_GetTicks64();
        if (now - m_lastPump >= kQuietPumpIntervalMs || DesktopBuffered() ||
            (m_lookDeferred && DesktopHasInput())) {
            SDL_PumpEvents();
            m_lastPump = now;
            m_lookDeferred = false;
        }
        return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
    }
    void AddWaitDescriptors(std::vector<pollfd>* fds, uint64_t* microseconds) override {
        if (m_desktopFd >= 0)
            fds->push_back({m_desktopFd, POLLIN, 0});
        else
            *microseconds = std::min<uint64_t>(*microseconds, kPumpIntervalMs * 1000);
    }

    // Over one of our windows SDL knows the pointer from its motion events;
    // only elsewhere, or while a caption drag carries a window, is the X
    // server asked, which is a round trip (the frame loop asks every frame).
    POINT CursorPos() override {
        int x = 0, y = 0;
        SDL_Window* focus = SDL_GetMouseFocus();
        if (focus && !IsSystemMoveActive()) {
            int left = 0, top = 0;
            SDL_GetMouseState(&x, &y);
            SDL_GetWindowPosition(focus, &left, &top);
            return {left + x, top + y};
        }
        SDL_GetGlobalMouseState(&x, &y);
        return {x, y};
    }
    bool LeftButtonDown() override {
        return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
    }
    HWND WindowAt(POINT p) override {
        SDL_Window* focus = SDL_GetMouseFocus();
        if (!focus) return nullptr;
        auto it = m_byId.find(SDL_GetWindowID(focus));
        if (it == m_byId.end()) return nullptr;
        RECT r;
        GetWindowRect(it->second, &r);
        bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
        return inside ? it->second : nullptr;
    }
    RECT ScreenRect() override {
        SDL_Rect r{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &r);
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    }
    RECT WorkArea() override {
        SDL_Rect r{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
        return {r.x, r.y, r.x + r.w, r.y + r.h};
    }
    void ShowCursorShape(int id) override {
        if (id == 0) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_Cursor* c = id == IDC_HAND ? m_hand.get() : m_arrow.get();
        if (c) SDL_SetCursor(c);
        SDL_ShowCursor(SDL_ENABLE);
    }
    void CaptureMouse(bool on) override {
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    }

    bool SetClipboard(std::string_view gbk) override {
        return SDL_SetClipboardText(text::GbkToUtf8(gbk).c_str()) == 0;
    }
    bool GetClipboard(std::string* gbk) override {
        if (!SDL_HasClipboardText()) return false;
        char* utf8 = SDL_GetClipboardText();
        if (!utf8) return false;
        *gbk = text::Utf8ToGbk(utf8);
        SDL_free(utf8);
        return !gbk->empty();
    }
    void SetImeArea(HWND hwnd, const RECT& screen) override {
        HWND top = hwnd;
        while (GetParent(top)) top = GetParent(top);
        RECT window;
        if (!GetWindowRect(top, &window)) return;
        SDL_Rect r{screen.left - window.left, screen.top - window.top, screen.right - screen.left,
                   screen.bottom - screen.top};
        SDL_SetTextInputRect(&r);
    }
    bool ShowBox(const char* text, const char* caption, unsigned type, int* answer) override {
        *answer = ShowSdlMessageBox(text, caption, type);
        return true;
    }

private:
    // The connection to the X server, whose events SDL reads: waiting on it
    // lets the loop sleep until input arrives. -1 elsewhere (Wayland), where
    // a wait is cut into short looks instead.
    int DesktopFd(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (info.subsystem == SDL_SYSWM_X11) {
            m_display = info.info.x11.display;
            return ConnectionNumber(info.info.x11.display);
        }
#endif
        return -1;
    }

    // Whether the desktop has sent something SDL has not taken: bytes on the
    // connection, or events Xlib already read into its queue (which the
    // descriptor would not show). Always true without a connection to watch.
    // Events Xlib has read from the connection and not handed out yet (no I/O).
    bool DesktopBuffered() const {
        if (m_desktopFd < 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (m_display && XEventsQueued(m_display, QueuedAlready) > 0) return true;
#endif
        return false;
    }

    bool DesktopHasInput() const {
        if (DesktopBuffered()) return true;
        pollfd fd{m_desktopFd, POLLIN, 0};
        return ::poll(&fd, 1, 0) > 0;
    }

    bool PumpDue(Uint64 now) const {
        return now - m_lastPump >= kQuietPumpIntervalMs || DesktopHasInput();
    }

    static void SetIcon(SDL_Window* window, HICON icon) {
        IconImage image = GetIconImage(icon);
        if (image.argb.empty()) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image.argb.data(), image.width, image.height, 32,
                                               image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return;
        SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
        SDL_FreeSurface(surface);
    }

    struct Native {
        WindowPtr window;
        std::unique_ptr<SdlPresentSink> sink;
        Uint32 id = 0;
        bool doubleClicks = false;
    };

    SDL_Window* Window(HWND hwnd) {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second.window.get();
    }
    // What the event translator asks and reports, answered by the window layer.
    HWND WindowOf(Uint32 windowId) override {
        auto it = m_byId.find(windowId);
        return it == m_byId.end() ? nullptr : it->second;
    }
    bool WantsDoubleClicks(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        return it != m_windows.end() && it->second.doubleClicks;
    }
    HWND Focus() override {
        return GetFocus();
    }
    HWND Capture() override {
        return GetCapture();
    }
    HWND Parent(HWND hwnd) override {
        return GetParent(hwnd);
    }
    POINT MapPoint(HWND from, HWND to, POINT point) override {
        ClientToScreen(from, &point);
        ScreenToClient(to, &point);
        return point;
    }
    Uint16 Modifiers() override {
        return static_cast<Uint16>(SDL_GetModState());
    }
    bool SystemMoveActive() override {
        return IsSystemMoveActive();
    }
    void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        PostMessage(hwnd, message, wParam, lParam);
    }
    void Compose(HWND hwnd, const std::string& gbk, int caret) override {
        SetImeComposition(hwnd, gbk, caret);
    }
    void Invalidate(HWND hwnd) override {
        InvalidateWindow(hwnd);
    }
    void Moved(HWND hwnd, int x, int y) override {
        NativeMoved(hwnd, x, y);
    }
    void Resized(HWND hwnd, int width, int height) override {
        NativeResized(hwnd, width, height);
    }
    void Shown(HWND hwnd, NativeShow show) override {
        NativeShown(hwnd, show);
    }
    void Focused(HWND hwnd, bool gained) override {
        NativeFocus(hwnd, gained);
    }

    VideoSubsystem m_video;
    CursorPtr m_arrow;
    CursorPtr m_hand;
    std::map<HWND, Native> m_windows;
    std::map<Uint32, HWND> m_byId;
    SdlEventTranslator m_translator{*this};
    Uint64 m_lastPump = 0;
    // The last look came within kPumpIntervalMs of a pump and left the
    // connection unread.
    bool m_lookDeferred = true;
    int m_desktopFd = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* m_display = nullptr;
#endif  // EventsWaiting pumped; no look at the queue since
};

}  // namespace

std::unique_ptr<WindowSystem> CreateSdlWindowSystem() {
    auto system = std::make_unique<SdlWindowSystem>();
    if (!system->Start()) return nullptr;
    return system;
}

}  // namespace platform::window
