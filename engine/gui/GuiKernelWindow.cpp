// The window side of the root widget: creating its window, the handle map and
// the shared window procedure, the message table with keyboard and IME
// routing, the redraw at once on a resize, the frame loop and destruction;
// and the window services that every widget reaches through its root.
//
// Everything runs on the thread that made the window. The loop on a thread
// of its own (run mode 1) is not offered: any mode runs the loop on the
// calling thread, so widgets never need a lock of their own.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/res/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "platform/window/ChildWindows.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
using namespace platform::window;  // message numbers and flags

namespace {

constexpr const char* kDefaultClassName = "PelkGuiWindow";
constexpr const char* kDefaultCaption = "Unnamed Window.";

std::map<HWND, GuiKernel*>& WindowMap() {
    static std::map<HWND, GuiKernel*> map;
    return map;
}

UINT WindowStyle(int flags) {
    static constexpr UINT kBits[] = {WS_POPUP,   WS_CHILD,   WS_BORDER,      WS_MINIMIZE,
                                     WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX};
    UINT style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    for (int bit = 0; bit < 8; ++bit)
        if (flags & (1 << bit)) style |= kBits[bit];
    return style;
}

bool IsKeyMessage(unsigned m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_SYSKEYDOWN ||
           m == WM_SYSKEYUP || m == WM_SYSCHAR;
}

// Listed one by one: the ranges they sit in hold other numbers too.
bool IsImeMessage(unsigned m) {
    switch (m) {
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_SETCONTEXT:
        case WM_IME_NOTIFY:
        case WM_IME_CONTROL:
        case WM_IME_COMPOSITIONFULL:
        case WM_IME_SELECT:
        case WM_IME_CHAR:
        case WM_IME_REQUEST:
        case WM_IME_KEYDOWN:
        case WM_IME_KEYUP:
            return true;
        default:
            return false;
    }
}

}  // namespace

GuiKernel::GuiKernel(GuiKernelOwner* owner) : m_pOwner(owner) {}

HWND GuiKernel::CreateWindow(const char* caption, int width, int height, int style, HWND parent) {
    if (pw::IsWindow(m_hWnd)) return nullptr;
    if (parent && !pw::IsWindow(parent)) {
        WriteLog(LOG_INFO, "Parent window handle is invalid!");
        parent = nullptr;
    }
    if (!caption || !*caption) caption = kDefaultCaption;

    WndClassInfo info;
    std::snprintf(info.title, sizeof info.title, "%s", caption);
    if (!parent) {
        RECT screen;
        pw::GetScreenRect(&screen);
        info.x = (screen.right - screen.left - width) / 2;
        info.y = (screen.bottom - screen.top - height) / 2;
    }
    if (m_pOwner) m_pOwner->OnPreCreate(&info);
    if (!info.icon) info.icon = pw::LoadIcon(IDI_APPLICATION);
    if (!info.smallIcon) info.smallIcon = pw::LoadIcon(IDI_APPLICATION);
    if (!info.cursor) info.cursor = pw::LoadCursor(IDC_ARROW);

    const char* className = m_pOwner ? m_pOwner->GetWndClassName() : nullptr;
    if (!className || !*className) className = kDefaultClassName;
    WNDCLASS wc;
    wc.style = (style & (1 << 8)) ? CS_DBLCLKS : 0;
    wc.lpfnWndProc = StaticWindowProc;
    wc.hIcon = info.icon;
    wc.hIconSm = info.smallIcon;
    wc.hCursor = info.cursor;
    wc.lpszClassName = className;
    pw::RegisterClass(wc);  // a class of that name that exists already is simply used

    UINT windowStyle = WindowStyle(style);
    RECT rect{info.x, info.y, info.x + width, info.y + height};
    pw::AdjustWindowRect(&rect, windowStyle, false);
    HWND hwnd = pw::CreateWindowEx(0, className, caption, windowStyle, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, parent, this);
    if (!hwnd) {
        WriteLog(LOG_INFO, "Can't create window %s!", caption);
        return nullptr;
    }
    WNDCLASS used;
    pw::GetWindowClass(hwnd, &used);
    pw::SetCursor(used.hCursor);
    m_pPainter = CreatePainter(pw::GetWindowPresentSink(hwnd), width, height);
    if (!m_pPainter) {
        WriteLog(LOG_INFO, "Can't create painter of window %s!", caption);
        // A window without a painter could never be drawn or destroyed by its
        // root, so it goes at once.
        pw::DestroyWindow(hwnd);
        return nullptr;
    }
    AttachWindow(hwnd, m_pPainter, width, height);
    SetName(caption);
    Register(hwnd, this);
    return hwnd;
}

GuiKernel* GuiKernel::FromHwnd(HWND hwnd) {
    auto it = WindowMap().find(hwnd);
    return it == WindowMap().end() ? nullptr : it->second;
}

int GuiKernel::Register(HWND hwnd, GuiKernel* root) {
    return WindowMap().emplace(hwnd, root).second ? 1 : 0;
}

LRESULT GuiKernel::StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = WindowMap().find(hwnd);
    if (it == WindowMap().end() || !it->second)
        return pw::DefWindowProc(hwnd, message, wParam, lParam);
    GuiKernel* root = it->second;
    // Raised here, not only in the root's own procedure: the hook widget may
    // handle a message itself, never passing it on, and still redraw the
    // window.
    ++root->m_dispatching;
    GUI* hook = root->GetRoleHolder(UI_ROLE_HOOK);
    LRESULT result = 0;
    if (message == WM_DESTROY) {
        root->m_running = 0;
        if (hook) hook->OnWindowDestroy();
    } else {
        result = hook ? hook->WindowProc(message, wParam, lParam)
                      : root->WindowProc(message, wParam, lParam);
    }
    // A handler may have destroyed the root with its window.
    if (FromHwnd(hwnd) == root) --root->m_dispatching;
    return result;
}

namespace {

// Raised while a window message is routed to the widgets: released widgets
// are not deleted meanwhile (see GuiKernel::IsDispatching).
struct Dispatching {
    int& depth;
    explicit Dispatching(int& d) : depth(d) { ++depth; }
    ~Dispatching() { --depth; }
    Dispatching(const Dispatching&) = delete;
    Dispatching& operator=(const Dispatching&) = delete;
};

}  // namespace

LRESULT GuiKernel::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    // Also raised here for messages handed to the root directly.
    Dispatching dispatching(m_dispatching);

    if (IsKeyMessage(message)) {
        RouteKey(message, wParam, lParam);
        return 0;
    }
    if (IsImeMessage(message)) {
        GUI* target = ImeTarget();
        if (target) target->OnImeMessage(message, wParam, lParam);
        // WM_IME_CHAR ends here; the rest keeps the input method's own windows working.
        return message == WM_IME_CHAR ? 0 : pw::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
    if (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL)
        return OnMouseMessage(message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) {
                if (pw::IsWindowVisible(m_hWnd) && m_pPainter) m_pPainter->SetVisible(1);
                SetSize(LOWORD(lParam), HIWORD(lParam));
            } else if (wParam == SIZE_MINIMIZED && m_pPainter) {
                m_pPainter->SetVisible(0);
            }
            return 0;
        case WM_ACTIVATE:
        case WM_SETCURSOR:
            return 0;
        case WM_SETFOCUS:
            OnFocusGained();
            return 0;
        case WM_KILLFOCUS:
            OnFocusLost();
            return 0;
        case WM_PAINT:
            pw::ValidateWindow(m_hWnd);
            if (m_pPainter) m_pPainter->Present(pw::GetWindowPresentSink(m_hWnd), nullptr, nullptr);
            return 0;
        case WM_CLOSE:
            if (!m_pOwner || m_pOwner->OnClose(this)) pw::DestroyWindow(m_hWnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_WINDOWPOSCHANGED: {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            UINT flags = pos ? pos->flags : 0;
            if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
                if (m_pPainter) m_pPainter->SetVisible((flags & SWP_SHOWWINDOW) ? 1 : 0);
                return 0;
            }
            return pw::DefWindowProc(m_hWnd, message, wParam, lParam);
        }
        case WM_NCLBUTTONDOWN:
            OnNonClientLButtonDown();
            pw::UpdateWindow(m_hWnd);
            return pw::DefWindowProc(m_hWnd, message, wParam, lParam);
        case WM_PARENTNOTIFY: {
            unsigned event = LOWORD(wParam);
            if (event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN)
                OnChildWindowPress();
            return 0;
        }
        default:
            return pw::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
}

// Keys go to the focus widget, unless a visible exclusive widget is set and
// the focus lies outside it. Alt+Enter and Alt+F4 reach nobody, and no key
// reaches the default handling: Alt opens no menu and Alt+F4 closes nothing.
void GuiKernel::RouteKey(unsigned message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSKEYDOWN && (wParam == VK_RETURN || wParam == VK_F4)) return;
    GUI* target = GetRoleHolder(UI_ROLE_FOCUS);
    GUI* exclusive = GetRoleHolder(UI_ROLE_EXCLUSIVE);
    if (exclusive && exclusive->IsVisible() && !(target && exclusive->HasChild(target, 1)))
        target = exclusive;
    if (!target) return;
    auto key = static_cast<unsigned>(wParam);
    switch (message) {
        case WM_KEYDOWN:
            target->OnKey(key, lParam, 1);
            break;
        case WM_KEYUP:
            target->OnKey(key, lParam, 0);
            break;
        case WM_CHAR:
            target->OnChar(key, lParam);
            break;
        case WM_SYSKEYDOWN:
            target->OnSysKey(key, lParam, 1);
            break;
        case WM_SYSKEYUP:
            target->OnSysKey(key, lParam, 0);
            break;
        case WM_SYSCHAR:
            target->OnSysChar(key, lParam);
            break;
        default:
            break;
    }
}

// The input method talks to the exclusive widget whenever one is shown, even
// with the focus inside it.
GUI* GuiKernel::ImeTarget() const {
    GUI* exclusive = GetRoleHolder(UI_ROLE_EXCLUSIVE);
    if (exclusive && exclusive->IsVisible()) return exclusive;
    return GetRoleHolder(UI_ROLE_FOCUS);
}

void GuiKernel::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    if (!m_pPainter) return;
    // Inside a frame's drawing (a nested pump resized the window) the back
    // buffer must not change under the scene: the redraw follows the frame.
    if (m_inScene) {
        m_resizePending = 1;
        return;
    }
    RedrawAtSize(width, height);
}

void GuiKernel::RedrawAtSize(int width, int height) {
    std::lock_guard lock(m_renderLock);
    m_suspended = 1;
    if (m_pPainter->CreateBackBuffer(width, height) && m_pPainter->BeginScene(0)) {
        Draw();
        m_pPainter->EndScene(1);
    }
    m_suspended = 0;
}

int GuiKernel::SetWindowPos(int x, int y, int width, int height, int redraw, int clientArea) {
    RECT rect{x, y, x + width, y + height};
    if (clientArea) pw::AdjustWindowRect(&rect, pw::GetWindowStyle(m_hWnd), false);
    return pw::SetWindowPos(m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, redraw ? 0 : SWP_NOREDRAW)
               ? 1
               : 0;
}

int GuiKernel::Run(int mode, uint32_t clearColour, int framesPerSecond, int sleep) {
    if (!pw::IsWindow(m_hWnd) || m_running) return 0;
    m_running = 1;
    SetSize(0, 0);  // keeps the size and sends OnSize: the back buffer and a first frame
    pw::UpdateWindow(m_hWnd);
    m_clearColour = clearColour;
    auto fps = static_cast<unsigned>(framesPerSecond);
    m_framesPerSecond = fps == 0 ? 30 : fps > 1000 ? 1000 : static_cast<int>(fps);
    m_sleep = sleep;
    FrameLoop();
    return 1;
}

int GuiKernel::SetPolling(int polling) {
    return std::exchange(m_polling, polling ? 1 : 0);
}

int GuiKernel::FrameLoop() {
    const float period = 1000.0f / static_cast<float>(m_framesPerSecond);
    const float ticksPerMs = static_cast<float>(pw::PerformanceFrequency() / 1000);
    const float msPerTick = 1.0f / ticksPerMs;
    uint64_t last = pw::PerformanceCounter();
    if (!m_pPainter) return 0;
    const bool topLevel = pw::GetParent(m_hWnd) == nullptr;
    // The rest of the period, cut short by anything a pump would find.
    const auto waitRest = [&](float elapsed) {
        pw::WaitMessage(static_cast<uint64_t>(std::ceil((period - elapsed) * 1000.0f)));
    };
    while (m_running) {
        if (topLevel) {
            MSG msg;
            while (pw::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    m_running = 0;
                    break;
                }
                pw::DispatchMessage(&msg);
            }
        }
        // A handler may have destroyed the window; its sink is gone with it.
        if (!pw::IsWindow(m_hWnd)) {
            m_running = 0;
            break;
        }
        uint64_t now = pw::PerformanceCounter();
        float elapsed = static_cast<float>(now - last) * msPerTick;
        if (elapsed < period) {
            // A child's loop does not pump, so messages would end its waits at once.
            // A quit taken in this pass ends the loop without waiting a period.
            if (m_polling || !topLevel)
                pw::Sleep(static_cast<uint32_t>(m_sleep));
            else if (m_running)
                waitRest(elapsed);
            continue;
        }
        last = now;
        float dt = elapsed * 0.001f;
        if (dt > 0.2f) dt = period * 0.001f;  // a stall is reported as one period
        CheckHover();
        UpdateFrame(dt);
        // An update handler may have destroyed the window as well.
        if (!m_suspended && pw::IsWindow(m_hWnd)) {
            std::lock_guard lock(m_renderLock);
            m_inScene = 1;
            DrawFrame();
            m_inScene = 0;
            if (m_resizePending && pw::IsWindow(m_hWnd)) {
                m_resizePending = 0;
                RedrawAtSize(GetWidth(), GetHeight());
            }
        }
        // With the next frame not due yet, straight to the wait: it ends at
        // once for anything a pump would find now (a posted message or quit, a
        // due timer or paint, queued desktop events, a ready descriptor or
        // source), and the pump follows it. A frame that ran late pumps first.
        if (topLevel && !m_polling && m_running && pw::IsWindow(m_hWnd)) {
            elapsed = static_cast<float>(pw::PerformanceCounter() - last) * msPerTick;
            if (elapsed < period) waitRest(elapsed);
        }
    }
    return 0;
}

bool GuiKernel::DrawFrame() {
    InvalidateChildWindows();
    Rect dirty;
    m_pPainter->GetDirtyRect(&dirty);
    // Taken before the walk: a widget that asks during its own drawing is
    // drawn again in the next frame.
    if (!std::exchange(m_pImpl->drawWanted, false) && Rect::IsEmpty(&dirty)) return false;
    m_pPainter->BeginScene(0);
    if (m_clearColour) m_pPainter->Clear(m_clearColour);
    Draw();
    m_pPainter->EndScene(1);
    return true;
}

// What the window's child windows changed since the last frame is drawn
// again, so the frame shows where one went and the composition lays the
// others over it as the frame is presented.
void GuiKernel::InvalidateChildWindows() {
    RECT dirt;
    if (pw::TakeChildWindowDirt(m_hWnd, &dirt))
        m_pPainter->InvalidateXYWH(dirt.left, dirt.top, dirt.right - dirt.left,
                                   dirt.bottom - dirt.top);
}

int GuiKernel::Destroy() {
    // Also after the loop ended through WM_QUIT: the window goes, so WM_DESTROY
    // and its handlers run.
    if (pw::IsWindow(m_hWnd)) pw::DestroyWindow(m_hWnd);
    if (m_hWnd) {
        WindowMap().erase(m_hWnd);
        m_hWnd = nullptr;
    }
    ReleasePainter(&m_pPainter);
    delete this;
    return 1;
}

int GuiKernel::DestroyAll() {
    // Each root leaves the map itself, after its WM_DESTROY found it there.
    std::map<HWND, GuiKernel*> roots = WindowMap();
    for (auto& [hwnd, root] : roots)
        if (root) root->Destroy();
    WindowMap().clear();
    return 1;
}

// ---- window services of every widget ----

HWND GUI::GetHwnd() const {
    return GetRoot() ? GetRoot()->GuiKernel::GetHwnd() : nullptr;
}

void GUI::StartWindowDrag() {
    if (!GetRoot()) return;
    // The caption move starts from where the cursor really is, in screen
    // coordinates, as a non-client press reports it.
    pw::ReleaseCapture();
    POINT cursor;
    pw::GetCursorPos(&cursor);
    pw::PostMessage(GetHwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(cursor.x, cursor.y));
}

void GUI::SetWindowPos(int x, int y, int width, int height, int clientArea) {
    if (GuiKernel* root = GetRoot()) root->SetWindowPos(x, y, width, height, 1, clientArea);
}

void GUI::MinimizeWindow() {
    if (GetRoot()) pw::ShowWindow(GetHwnd(), SW_MINIMIZE);
}

void GUI::DestroyWindow() {
    if (GetRoot()) pw::DestroyWindow(GetHwnd());
}

void GUI::CloseWindow() {
    if (GetRoot()) pw::PostMessage(GetHwnd(), WM_CLOSE, 0, 0);
}

int GUI::IsSoundMuted() const {
    return GetRoot() ? GetRoot()->GuiKernel::IsSoundMuted() : 0;
}

int GUI::EnableSound(int on) {
    return GetRoot() ? GetRoot()->GuiKernel::EnableSound(on) : 0;
}

uint32_t GUI::PlayEffect(const char* name, int volume, int pan, float factor, int loop) {
    if (IsSoundMuted()) return 0;
    auto effect = static_cast<uint32_t>(GetResource(RESTYPE_EFFECT, name));
    return effect ? PlayEffectEx(effect, volume, pan, factor, loop) : 0;
}
