// The desktop backend: one SDL2 window per top-level window, SDL events
// turned into the messages the engine was written for, and the back buffer
// copied to the window surface rectangle by rectangle.
//
// Child windows have no SDL window of their own; their parent's loop draws
// them. Key messages carry virtual-key codes; the characters that SDL's text
// input leaves out (Backspace, Tab, Enter, Escape and Ctrl+letter) are made
// here, as the original system's key translation made them.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/text/GbkText.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"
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
    VideoSubsystem() : m_started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        if (m_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool Started() const { return m_started; }

private:
    bool m_started;
};

constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr Uint64 kPumpIntervalMs = 5;

int VirtualKey(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (sym - SDLK_KP_1);
    switch (sym) {
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_PAUSE:
            return VK_PAUSE;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LGUI:
            return VK_LWIN;
        case SDLK_RGUI:
            return VK_RWIN;
        case SDLK_APPLICATION:
            return VK_APPS;
        case SDLK_KP_0:
            return VK_NUMPAD0;
        case SDLK_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDLK_KP_PLUS:
            return VK_ADD;
        case SDLK_KP_MINUS:
            return VK_SUBTRACT;
        case SDLK_KP_PERIOD:
            return VK_DECIMAL;
        case SDLK_KP_DIVIDE:
            return VK_DIVIDE;
        case SDLK_NUMLOCKCLEAR:
            return VK_NUMLOCK;
        case SDLK_SCROLLLOCK:
            return VK_SCROLL;
        case SDLK_SEMICOLON:
            return VK_OEM_1;
        case SDLK_EQUALS:
            return VK_OEM_PLUS;
        case SDLK_COMMA:
            return VK_OEM_COMMA;
        case SDLK_MINUS:
            return VK_OEM_MINUS;
        case SDLK_PERIOD:
            return VK_OEM_PERIOD;
        case SDLK_SLASH:
            return VK_OEM_2;
        case SDLK_BACKQUOTE:
            return VK_OEM_3;
        case SDLK_LEFTBRACKET:
            return VK_OEM_4;
        case SDLK_BACKSLASH:
            return VK_OEM_5;
        case SDLK_RIGHTBRACKET:
            return VK_OEM_6;
        case SDLK_QUOTE:
            return VK_OEM_7;
        default:
            return 0;
    }
}

// The character the key gives when SDL's text input gives none.
int ControlCharacter(int vk, Uint16 mod) {
    if ((mod & KMOD_CTRL) && vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return 9;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        default:
            return 0;
    }
}

WPARAM ModifierKeys() {
    SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

WPARAM ButtonKeys(Uint32 state) {
    return ((state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
           ((state & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) |
           ((state & SDL_BUTTON_MMASK) ? MK_MBUTTON : 0) | ModifierKeys();
}

Uint32 ButtonMask(Uint8 button) {
    return button == SDL_BUTTON_LEFT     ? SDL_BUTTON_LMASK
           : button == SDL_BUTTON_RIGHT  ? SDL_BUTTON_RMASK
           : button == SDL_BUTTON_MIDDLE ? SDL_BUTTON_MMASK
                                         : 0;
}

class SdlWindowSystem : public WindowSystem {
public:
    bool Start() {
        if (!m_video.Started()) return false;
        SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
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

    bool CreateNative(HWND hwnd, const NativeWindowSpec& spec) override {
        if (spec.style & WS_CHILD) return true;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if ((spec.style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
        if (spec.style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        std::string caption = text::GbkToUtf8(spec.caption);
        WindowPtr window(SDL_CreateWindow(caption.c_str(), spec.rect.left, spec.rect.top,
                                          std::max(spec.rect.right - spec.rect.left, 1),
                                          std::max(spec.rect.bottom - spec.rect.top, 1), flags));
        if (!window) return false;
        Native& n = m_windows[hwnd];
        n.id = SDL_GetWindowID(window.get());
        n.sink = std::make_unique<SdlPresentSink>(window.get());
        n.window = std::move(window);
        n.doubleClicks = (spec.classStyle & CS_DBLCLKS) != 0;
        m_byId[n.id] = hwnd;
        return true;
    }
    void DestroyNative(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) return;
        m_byId.erase(it->second.id);
        m_windows.erase(it);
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
    void SetNativeCaption(HWND hwnd, const std::string& gbk) override {
        if (SDL_Window* w = Window(hwnd)) SDL_SetWindowTitle(w, text::GbkToUtf8(gbk).c_str());
    }
    PresentSink* GetPresentSink(HWND hwnd) override {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second.sink.get();
    }

    // The frame loop looks at the queue about a thousand times a second; asking
    // the X server that often costs more than the still window itself, so the
    // desktop is asked at most every kPumpIntervalMs (input then waits at most
    // that long, well inside a frame). Events already in SDL's queue (pushed
    // ones, or those a pump brought) are taken at every look.
    void PollEvents() override {
        Uint64 now = SDL_GetTicks64();
        if (now - m_lastPump >= kPumpIntervalMs) {
            m_lastPump = now;
            SDL_PumpEvents();
        }
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e);
    }

    POINT CursorPos() override {
        int x = 0, y = 0;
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
    void CaptureMouse(bool on) override { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); }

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

private:
    struct Native {
        WindowPtr window;
        std::unique_ptr<SdlPresentSink> sink;
        Uint32 id = 0;
        bool doubleClicks = false;
        bool composing = false;
    };

    SDL_Window* Window(HWND hwnd) {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? nullptr : it->second.window.get();
    }
    HWND FromId(Uint32 id) {
        auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }
    // Keyboard input goes to the focus window when it lies in the window that
    // SDL reports the event for.
    HWND KeyTarget(HWND window) {
        for (HWND f = GetFocus(); f; f = GetParent(f))
            if (f == window) return GetFocus();
        return window;
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_WINDOWEVENT:
                TranslateWindowEvent(e.window);
                break;
            case SDL_MOUSEMOTION:
                PostMouse(e.motion.windowID, WM_MOUSEMOVE, e.motion.x, e.motion.y,
                          ButtonKeys(e.motion.state));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                TranslateButton(e.button);
                break;
            case SDL_MOUSEWHEEL:
                TranslateWheel(e.wheel);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                TranslateKey(e.key);
                break;
            case SDL_TEXTINPUT:
                TranslateText(e.text);
                break;
            case SDL_TEXTEDITING:
                TranslateEditing(e.edit);
                break;
            default:
                break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& e) {
        HWND hwnd = FromId(e.windowID);
        if (!hwnd) return;
        switch (e.event) {
            case SDL_WINDOWEVENT_EXPOSED:
                InvalidateWindow(hwnd);
                break;
            case SDL_WINDOWEVENT_MOVED:
                NativeMoved(hwnd, e.data1, e.data2);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                NativeResized(hwnd, e.data1, e.data2);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                NativeShown(hwnd, NativeShow::Minimized);
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                NativeShown(hwnd, NativeShow::Maximized);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                NativeShown(hwnd, NativeShow::Normal);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                NativeFocus(hwnd, true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                NativeFocus(hwnd, false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                PostMessage(hwnd, WM_CLOSE, 0, 0);
                break;
            default:
                break;
        }
    }

    // (x, y) are relative to the SDL window; the message goes to the capture
    // window when there is one, in its client coordinates.
    void PostMouse(Uint32 windowId, UINT message, int x, int y, WPARAM wParam) {
        if (IsSystemMoveActive()) return;
        HWND window = FromId(windowId);
        HWND target = GetCapture() ? GetCapture() : window;
        if (!target) return;
        POINT p{x, y};
        if (window && target != window) {
            ClientToScreen(window, &p);
            ScreenToClient(target, &p);
        }
        PostMessage(target, message, wParam, MAKELPARAM(p.x, p.y));
    }

    void TranslateButton(const SDL_MouseButtonEvent& e) {
        Uint32 mask = ButtonMask(e.button);
        if (!mask) return;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        m_buttons = down ? (m_buttons | mask) : (m_buttons & ~mask);
        UINT base = e.button == SDL_BUTTON_LEFT    ? WM_LBUTTONDOWN
                    : e.button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN
                                                   : WM_MBUTTONDOWN;
        HWND window = FromId(e.windowID);
        auto it = m_windows.find(window);
        bool doubleClick = down && e.clicks >= 2 && e.clicks % 2 == 0 && it != m_windows.end() &&
                           it->second.doubleClicks;
        UINT message = !down ? base + 1 : doubleClick ? base + 2 : base;
        PostMouse(e.windowID, message, e.x, e.y, ButtonKeys(m_buttons));
    }

    void TranslateWheel(const SDL_MouseWheelEvent& e) {
        HWND window = FromId(e.windowID);
        if (!window || IsSystemMoveActive()) return;
        int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
        POINT screen = CursorPos();
        HWND target = GetCapture() ? GetCapture() : KeyTarget(window);
        int16_t delta = static_cast<int16_t>(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
        WPARAM wParam = static_cast<WPARAM>(
            MAKELONG(static_cast<uint16_t>(ButtonKeys(m_buttons)), static_cast<uint16_t>(delta)));
        for (int i = 0; i < std::abs(notches); ++i)
            PostMessage(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(screen.x, screen.y));
    }

    void TranslateKey(const SDL_KeyboardEvent& e) {
        HWND window = FromId(e.windowID);
        int vk = VirtualKey(e.keysym);
        if (!window || !vk) return;
        bool down = e.type == SDL_KEYDOWN;
        bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
        bool system = alt || vk == VK_F10;
        UINT message =
            down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        LPARAM lParam = 1 | (LPARAM{e.keysym.scancode & 0xFF} << 16);
        if (alt && !(vk == VK_MENU && !down)) lParam |= KF_ALTDOWN_BIT;
        if (e.repeat) lParam |= KF_REPEAT_BIT;
        if (!down) lParam |= KF_REPEAT_BIT | KF_UP_BIT;
        HWND target = KeyTarget(window);
        PostMessage(target, message, static_cast<WPARAM>(vk), lParam);
        if (down && !alt) {
            if (int c = ControlCharacter(vk, e.keysym.mod)) PostMessage(target, WM_CHAR, c, lParam);
        }
    }

    void TranslateText(const SDL_TextInputEvent& e) {
        HWND window = FromId(e.windowID);
        if (!window) return;
        HWND target = KeyTarget(window);
        bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
        std::string gbk = text::Utf8ToGbk(e.text);
        for (size_t i = 0; i < gbk.size(); ++i) {
            auto c = static_cast<unsigned char>(gbk[i]);
            if (c < 0x80) {
                PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, c, 1);
            } else if (i + 1 < gbk.size()) {
                auto trail = static_cast<unsigned char>(gbk[++i]);
                PostMessage(target, WM_IME_CHAR, (WPARAM{c} << 8) | trail, 1);
            }
        }
        auto it = m_windows.find(window);
        if (it != m_windows.end() && it->second.composing) {
            it->second.composing = false;
            PostMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
        }
    }

    void TranslateEditing(const SDL_TextEditingEvent& e) {
        HWND window = FromId(e.windowID);
        auto it = m_windows.find(window);
        if (it == m_windows.end()) return;
        HWND target = KeyTarget(window);
        bool composing = e.text[0] != '\0';
        if (composing && !it->second.composing) PostMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
        if (composing) PostMessage(target, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
        if (!composing && it->second.composing) PostMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
        it->second.composing = composing;
    }

    VideoSubsystem m_video;
    CursorPtr m_arrow;
    CursorPtr m_hand;
    std::map<HWND, Native> m_windows;
    std::map<Uint32, HWND> m_byId;
    Uint32 m_buttons = 0;
    Uint64 m_lastPump = 0;
};

}  // namespace

std::unique_ptr<WindowSystem> CreateSdlWindowSystem() {
    auto system = std::make_unique<SdlWindowSystem>();
    if (!system->Start()) return nullptr;
    return system;
}

}  // namespace platform::window
