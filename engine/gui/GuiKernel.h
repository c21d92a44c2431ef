// GuiKernel: the root widget of one window. It lives in two files:
//   GuiKernel.cpp       - what the widget tree needs of its root: the input
//                         state (roles, hover, tooltip, per-button captures,
//                         dragging, the last mouse message), CheckHover, the
//                         mouse-message path, forgetting removed widgets and the
//                         window events that touch the input state;
//   GuiKernelWindow.cpp - the window side: creating the window and its painter
//                         (which AttachWindow then binds), the handle map,
//                         StaticWindowProc and the message table, Run, FrameLoop,
//                         the render lock, Destroy and the widgets' window services.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/gui/GUI.h"
#include "platform/window/Messages.h"

struct GuiMouseMessage {
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint64_t tick = 0;
    Point point;
};

// What the owner's pre-creation hook may change before the window class is
// registered (the caption is for information; the window gets the caller's).
struct WndClassInfo {
    char title[256] = {};
    int x = 0;  // preset to centre the window on the screen; (0, 0) with a parent
    int y = 0;
    platform::window::HICON icon = nullptr;  // null: the application icon
    platform::window::HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;  // null: the arrow
};

// The window shell that a root belongs to (BaseWnd): the class name, the
// pre-creation hook and the close decision.
class GuiKernelOwner {
public:
    virtual ~GuiKernelOwner() = default;
    // Null or empty: the engine's "PelkGuiWindow".
    virtual const char* GetWndClassName() = 0;
    virtual void OnPreCreate(WndClassInfo* info) = 0;
    // Nonzero lets WM_CLOSE destroy the window.
    virtual int OnClose(GuiKernel* root) = 0;
};

class GuiKernel : public GUI {
public:
    static const GuiClassInfo classInfo;

    GuiKernel();
    explicit GuiKernel(GuiKernelOwner* owner);
    ~GuiKernel() override;
    const GuiClassInfo* GetClassInfo() const override;
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // Binds the root to its window and painter (owned by the window side) with
    // the client size; the cursor shown now becomes the window's cursor. The
    // root becomes the root of its subtree and the active widget.
    void AttachWindow(HWND window, Painter* painter, int width, int height);
    HWND GetHwnd() const { return m_hWnd; }
    Painter* GetKernelPainter() const { return m_pPainter; }

    // ---- the window (GuiKernelWindow.cpp) ----
    // Style bits: 0 popup, 1 child, 2 border, 3 minimised, 4 caption, 5 system
    // menu, 6 minimise box, 7 maximise box, 8 double clicks. Created hidden.
    HWND CreateWindow(const char* caption, int width, int height, int style, HWND parent);
    // Runs the frame loop on the calling thread until WM_QUIT or the window's
    // destruction; 0 without a window or while running already. Frames per
    // second: 0 gives 30, above 1000 (or negative) 1000.
    int Run(int mode, uint32_t clearColour, int framesPerSecond, int sleep);
    // Between frames the loop of a top-level window waits for the next frame
    // or the next message, whichever comes first (WaitMessage). With polling
    // asked for (SetPolling(1)) it naps `sleep` ms between tests of the frame
    // timer instead. Returns the previous setting.
    int SetPolling(int polling);
    int FrameLoop();
    // One frame's drawing as the loop does it: what the child windows changed
    // is marked dirty, then the tree is drawn and the dirty area presented.
    // A frame in which no widget asked for a draw (GUI::RequestDraw) and
    // nothing is dirty walks no widget. Whether the tree was drawn.
    bool DrawFrame();
    void InvalidateChildWindows();
    int IsRunning() const { return m_running; }
    int GetFramesPerSecond() const { return m_framesPerSecond; }
    // Destroys the window (also after the loop ended), the painter and the
    // root with its tree.
    int Destroy();
    static int DestroyAll();
    static int Register(HWND hwnd, GuiKernel* root);
    static GuiKernel* FromHwnd(HWND hwnd);
    static LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSize(int width, int height) override;
    int SetWindowPos(int x, int y, int width, int height, int redraw, int clientArea);
    // Held for each frame's drawing and for the redraw on a resize; re-entrant,
    // since a nested message pump can resize the window from inside a frame.
    std::recursive_mutex& GetRenderLock() { return m_renderLock; }

    int IsSoundMuted() const { return m_soundMuted; }
    int EnableSound(int on);
    int IsCursorOutside() const { return m_cursorOutside; }
    Point GetMousePos() const { return m_mousePos; }
    const GuiMouseMessage& GetMouseMessage() const { return m_message; }

    // ---- roles ----
    GUI* GetRoleHolder(int role) const;
    GUI* SetActiveWidget(GUI* w);
    GUI* SetHookWidget(GUI* w);
    GUI* SetFocusWidget(GUI* w);
    GUI* SetTooltipHost(GUI* w);
    GUI* SetExclusiveWidget(GUI* w);
    GUI* SetPopup(GUI* w);
    GUI* SetPopupMenu(GUI* w);
    GUI* SetRoleHolder(int role, GUI* w);

    // ---- hover, captures, tooltip ----
    GUI* GetHover() const { return m_pHover; }
    GUI* GetDragged() const { return m_pDragged; }
    GUI* GetLCapture() const { return m_pCapture[0]; }
    GUI* GetRCapture() const { return m_pCapture[1]; }
    GUI* GetMCapture() const { return m_pCapture[2]; }
    GUI* GetTooltipWidget() const { return m_pTooltip; }
    Point GetDragOffset() const { return m_dragOffset; }
    GUI* SetHoverWidget(GUI* w);
    GUI* SetLButtonCapture(GUI* w, int makeActive);
    GUI* SetRButtonCapture(GUI* w, int makeActive);
    GUI* SetMButtonCapture(GUI* w, int makeActive);
    GUI* SetTooltipWidget(GUI* w);

    // Clears every slot held by w or a widget below it.
    void ForgetWidget(GUI* w);
    // Whether w is this root or in its tree. Only such widgets can hold a role,
    // the hover, a capture or the tooltip: a widget that was removed (and may
    // be deleted later, out of the root's sight) is refused.
    bool IsInTree(const GUI* w) const { return w == this || (w && w->IsDescendantOf(this)); }
    HCURSOR GetWindowCursor() const { return m_windowCursor; }
    void CheckHover();
    LRESULT OnMouseMessage(unsigned message, WPARAM wParam, LPARAM lParam);

    // Whether a window message is being routed to the widgets. Released
    // widgets are not deleted meanwhile: the handler that released one (a
    // press, a key, a notification) may still be running inside it when
    // something redraws the window at once.
    int IsDispatching() const { return m_dispatching > 0; }

    // The frame's update pass: the root's own Update, then those of the
    // widgets that need one (SetFrameUpdates, playing content, movement).
    void UpdateFrame(float dt);

    // Window events that touch the input state.
    void OnFocusGained();
    void OnFocusLost();
    void OnNonClientLButtonDown();
    void OnChildWindowPress();

private:
    enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

    GUI* SetButtonCapture(Button button, GUI* w, int makeActive);
    GUI* SwapRole(int role, GUI* w);
    void CancelCapture(Button button);
    void SendButton(Button button, GUI* w, int x, int y, int state);
    void ReleaseAllCaptures();
    void ShowWindowCursor();
    void ClearTooltipWidget();
    void RouteKey(unsigned message, WPARAM wParam, LPARAM lParam);
    GUI* ImeTarget() const;
    void RedrawAtSize(int width, int height);
    bool ReachedByUpdate(const GUI* w) const;

    GuiKernelOwner* m_pOwner = nullptr;
    uint32_t m_clearColour = 0;
    int m_framesPerSecond = 0;
    int m_sleep = 0;
    int m_polling = 0;
    int m_running = 0;
    int m_suspended = 0;  // a resize redraw runs; the frame loop does not draw meanwhile
    int m_inScene = 0;    // a frame is being drawn; a resize then redraws after it
    int m_resizePending = 0;
    std::recursive_mutex m_renderLock;

    HWND m_hWnd = nullptr;
    Painter* m_pPainter = nullptr;
    int m_soundMuted = 0;

    GUI* m_pRole[UI_ROLE_COUNT] = {};
    GUI* m_pTooltip = nullptr;
    GUI* m_pHover = nullptr;
    GUI* m_pDragged = nullptr;
    GUI* m_pCapture[3] = {};
    Point m_dragOffset;
    Point m_mousePos;
    int m_cursorOutside = 0;
    int m_dispatching = 0;
    GuiMouseMessage m_message;
    HCURSOR m_windowCursor = 0;

    struct DueUpdate {
        std::vector<int> path;
        GUI* widget;
    };
    // Kept between frames so that a pass allocates nothing, and kept in
    // order: sorted again only when the listed widgets or the tree's order
    // of children changed.
    std::vector<DueUpdate> m_updateDue;
    std::vector<GUI*> m_updateSortedFor;
    uint64_t m_updateSortedAt = 0;
    std::vector<const GUI*> m_updateRefused;
};
