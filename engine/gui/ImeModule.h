// The input-method module: places the composition window of the system's
// input method next to the text being typed. The input-method service of the
// window layer stands for "IMM32.DLL"; the module is loaded at engine start
// and freed at engine release, after the last window.
#pragma once

#include <string>

#include "engine/gui/GuiTypes.h"
#include "platform/text/GlyphSource.h"

// 1; the service needs no library of its own.
int LoadImeModule();
// 1; afterwards nothing places the composition window.
int FreeImeModule();
// Places the composition window at client point (x, y) of the window, one
// line of the font high (no font: a point). 0 when the module is not loaded;
// 1 otherwise, also when the window has no input context.
int SetImeCompositionWindow(HWND window, int x, int y, const text::LogFont* font);
// The input method's unfinished text in the window (GBK) and its caret in
// characters, as a WM_IME_COMPOSITION with GCS_COMPSTR announces it. 0 when
// the module is not loaded; 1 otherwise (empty text: no composition).
int GetImeCompositionString(HWND window, std::string* text, int* caret);
