/*
 * One flag gates the window layer's input-method service: the placing and reading calls return 0
 * before touching it unless the module is loaded. Loads are not counted, so a single free undoes
 * them all.
 */
#include "engine/gui/ImeModule.h"

#include <cstdlib>
#include <utility>

#include "platform/window/ImeComposition.h"

namespace {

bool g_loaded = false;

}  // namespace

int LoadImeModule() {
    g_loaded = true;
    return 1;
}

int FreeImeModule() {
    g_loaded = false;
    return 1;
}

int SetImeCompositionWindow(HWND window, int x, int y, const text::LogFont* font) {
    if (!g_loaded) return 0;
    // The font height may be negative; -16 at y = 100 still gives an area from 100 to 116.
    const int height = font ? std::abs(font->lfHeight) : 0;
    // A window that is gone has no input context: nothing to place.
    platform::window::SetImeCompositionArea(window,
                                            platform::window::RECT{x, y, x + 1, y + height});
    return 1;
}

int GetImeCompositionString(HWND window, std::string* text, int* caret) {
    if (!g_loaded || !text || !caret) return 0;
    platform::window::ImeCompositionText composition = platform::window::GetImeComposition(window);
    *text = std::move(composition.text);
    *caret = composition.caret;
    return 1;
}
