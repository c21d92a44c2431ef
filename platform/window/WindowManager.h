// Windows: classes, creation and destruction, showing, placement, focus,
// capture, cursors, key state and the screen. Everything here runs on the
// thread that owns the windows (the main thread); only PostMessage
// (MessageQueue.h) may be called from other threads.
//
// Messages are sent the way the engine expects: DestroyWindow sends
// WM_DESTROY before it returns, ShowWindow and SetWindowPos send
// WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE, so a
// resize has been handled by the time SetWindowPos returns.
//
// The window manager draws any frame outside the client area, so a window's
// rectangle is its client rectangle placed on the screen and AdjustWindowRect
// leaves a rectangle as it is.
#pragma once

#include <string>

#include "platform/window/PresentSink.h"
#include "platform/window/WindowTypes.h"

namespace platform::window {

// Registers a class by name; 0 when the name is taken (the first class stays)
// or the record lacks a name or a procedure.
uint16_t RegisterClass(const WNDCLASS& wc);
bool UnregisterClass(const char* className);

// Creates a window of a registered class at (x, y) with a client area of
// width x height; hidden unless `style` has WS_VISIBLE. WM_CREATE carries a
// CREATESTRUCT whose lpCreateParams is `param`; a WM_CREATE result of -1
// destroys the window again. Null when the class is unknown, the parent is
// not a window or the window system refuses.
HWND CreateWindowEx(UINT exStyle, const char* className, const char* caption, UINT style, int x,
                    int y, int width, int height, HWND parent, void* param);
// Sends WM_DESTROY to the window and then to its children, then WM_NCDESTROY,
// and forgets it: its timers stop, its queued messages are dropped, capture
// and focus leave it. False when it is not a window.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

// Returns whether the window was visible before. SW_MINIMIZE asks the
// desktop; the window is minimised (IsIconic, WM_SIZE with SIZE_MINIMIZED)
// once the desktop has done it, and stays as it was when it refuses.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
// insertAfter: HWND_TOP raises the window; HWND_TOPMOST and HWND_NOTOPMOST
// make a top-level window stay on top or no longer (and raise it).
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool AdjustWindowRect(RECT* rect, UINT style, bool menu);
bool GetClientRect(HWND hwnd, RECT* rect);
bool GetWindowRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
HWND GetParent(HWND hwnd);
UINT GetWindowStyle(HWND hwnd);
// WS_EX_TOPMOST while the window stays on top; 0 otherwise and for no window.
UINT GetWindowExStyle(HWND hwnd);
bool SetWindowText(HWND hwnd, const char* caption);
std::string GetWindowText(HWND hwnd);
// The window's class record (style, procedure, cursor); false for no window.
bool GetWindowClass(HWND hwnd, WNDCLASS* wc);

// Where the painter presents the window's back buffer; null for none.
PresentSink* GetWindowPresentSink(HWND hwnd);

// Marks the window for a WM_PAINT, which the queue delivers when nothing else
// is waiting; UpdateWindow sends it at once when one is due. ValidateWindow
// clears it (the work of BeginPaint).
void InvalidateWindow(HWND hwnd);
void UpdateWindow(HWND hwnd);
void ValidateWindow(HWND hwnd);

// Calls the window's procedure at once.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// What a procedure hands on for messages it does not handle: WM_CLOSE destroys
// the window, WM_WINDOWPOSCHANGED sends WM_MOVE and WM_SIZE, WM_NCLBUTTONDOWN
// with HTCAPTION moves the window with the mouse until the left button is up.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Keyboard focus within the program: WM_KILLFOCUS to the old window and
// WM_SETFOCUS to the new one. Returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Mouse capture: the captured window gets every mouse message, also with the
// cursor outside it. The window losing it gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

// Cursors. Only the arrow and the hand exist; other ids give null.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_HAND = 32649;
HCURSOR LoadCursor(int id);
// Shows a cursor (null hides it); returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The program's icon; a window class without one gets it.
constexpr int IDI_APPLICATION = 32512;
HICON LoadIcon(int id);

// Cursor position in screen coordinates, and the top-level window there
// (null when it is not one of ours or another program's window covers it).
bool GetCursorPos(POINT* point);
HWND WindowFromPoint(POINT screen);

// Key state as messages have been taken from the queue: the high bit
// (0x8000) while down, the low bit toggled by each press. Covers the mouse
// buttons (VK_LBUTTON...), the keys, and VK_SHIFT, VK_CONTROL, VK_MENU for
// either side.
int16_t GetKeyState(int virtualKey);

// The screen and the part of it not taken by panels and docks.
bool GetScreenRect(RECT* rect);
bool GetWorkArea(RECT* rect);

}  // namespace platform::window
