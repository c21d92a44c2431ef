// The types that every caller of the window layer shares: handles, parameters,
// points and rectangles, the message record, window procedures, class records
// and the style bits. Names and numbers are the ones the engine and the
// framework were written against, so code that handles a message reads the
// same here as it did on the original platform.
#pragma once

#include <cstdint>

namespace platform::window {

// Handles are opaque pointer-sized values. A window handle is a serial number
// that is never handed out twice, so a stale handle can never name a newer
// window.
using HWND = struct WindowHandleTag*;
using HCURSOR = struct CursorHandleTag*;
using HICON = struct IconHandleTag*;

using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint64_t time = 0;  // clock milliseconds when the message was queued
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;  // double presses become WM_xBUTTONDBLCLK

// Window styles. The window manager draws any frame itself, outside the
// client area, so the styles only choose decoration and behaviour.
constexpr UINT WS_POPUP = 0x80000000u;
constexpr UINT WS_CHILD = 0x40000000u;
constexpr UINT WS_MINIMIZE = 0x20000000u;
constexpr UINT WS_VISIBLE = 0x10000000u;
constexpr UINT WS_CLIPSIBLINGS = 0x04000000u;
constexpr UINT WS_CLIPCHILDREN = 0x02000000u;
constexpr UINT WS_MAXIMIZE = 0x01000000u;
constexpr UINT WS_BORDER = 0x00800000u;
constexpr UINT WS_CAPTION = 0x00C00000u;  // includes WS_BORDER
constexpr UINT WS_SYSMENU = 0x00080000u;
constexpr UINT WS_THICKFRAME = 0x00040000u;
constexpr UINT WS_MINIMIZEBOX = 0x00020000u;
constexpr UINT WS_MAXIMIZEBOX = 0x00010000u;

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    HICON hIcon = nullptr;
    HICON hIconSm = nullptr;
    HCURSOR hCursor = nullptr;
    const char* lpszClassName = nullptr;
};

// lParam of WM_CREATE.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
};

// lParam of WM_WINDOWPOSCHANGED.
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

constexpr uint16_t LOWORD(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr int32_t MAKELONG(uint16_t low, uint16_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
// Signed coordinates packed in the low 32 bits of an lParam.
constexpr LPARAM MAKELPARAM(int x, int y) {
    return MAKELONG(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(LOWORD(lp));
}
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(HIWORD(lp));
}
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wp) {
    return static_cast<int16_t>(HIWORD(wp));
}

}  // namespace platform::window
