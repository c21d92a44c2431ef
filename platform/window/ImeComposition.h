// The input method seen from the program: where it shows its candidates, and
// the unfinished text (the composition) that the program draws itself at the
// caret, since an input method like IBus or Fcitx leaves that to it.
#pragma once

#include <string>

#include "platform/window/WindowTypes.h"

namespace platform::window {

// The lParam bit of WM_IME_COMPOSITION that says the composition text changed.
constexpr LPARAM GCS_COMPSTR = 0x0008;

// `area` is in the window's client coordinates (the caret's x, the control's
// top and the line height). False when `hwnd` is not a window.
bool SetImeCompositionArea(HWND hwnd, const RECT& area);

// The composition of the window that receives the IME messages: GBK text and
// the input method's caret in it, in characters. The backend sets it before
// it posts WM_IME_COMPOSITION and clears it (empty text) as the composition
// ends; it is what a WM_IME_COMPOSITION handler reads, as the original did
// with ImmGetCompositionString. Only one composition exists at a time: the
// keyboard has one focus.
struct ImeCompositionText {
    std::string text;
    int caret = 0;
};
void SetImeComposition(HWND hwnd, const std::string& gbk, int caret);
// Empty for a window without a composition.
ImeCompositionText GetImeComposition(HWND hwnd);

}  // namespace platform::window
