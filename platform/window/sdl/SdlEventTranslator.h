// SDL events turned into the messages the engine was written for, apart from
// the desktop: the translator asks its target what it needs to know (which
// window an SDL window id is, focus, capture, the cursor, the modifier keys)
// and hands every result back to it. The SDL backend is the real target; a
// test feeds plain SDL_Event values to a recording one, without a display.
#pragma once

#include <SDL.h>

#include <set>
#include <string>

#include "platform/window/WindowSystem.h"
#include "platform/window/WindowTypes.h"

namespace platform::window {

class SdlEventTarget {
public:
    virtual ~SdlEventTarget() = default;

    // Null for a window id that is not one of ours.
    virtual HWND WindowOf(Uint32 windowId) = 0;
    // Whether the window's class asked for double clicks (CS_DBLCLKS).
    virtual bool WantsDoubleClicks(HWND hwnd) = 0;
    virtual HWND Focus() = 0;
    virtual HWND Capture() = 0;
    virtual HWND Parent(HWND hwnd) = 0;
    // A client point of `from` in the client coordinates of `to`.
    virtual POINT MapPoint(HWND from, HWND to, POINT point) = 0;
    virtual POINT CursorPos() = 0;   // screen coordinates
    virtual Uint16 Modifiers() = 0;  // SDL_Keymod bits held now
    // A caption drag carries a window: mouse input is not delivered then.
    virtual bool SystemMoveActive() = 0;

    virtual void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The input method's unfinished text for `hwnd` (GBK; empty when it
    // ends) and its caret in characters, kept before the message that says so.
    virtual void Compose(HWND hwnd, const std::string& gbk, int caret) = 0;
    virtual void Invalidate(HWND hwnd) = 0;  // an expose: a WM_PAINT is due
    virtual void Moved(HWND hwnd, int x, int y) = 0;
    virtual void Resized(HWND hwnd, int width, int height) = 0;
    virtual void Shown(HWND hwnd, NativeShow show) = 0;
    virtual void Focused(HWND hwnd, bool gained) = 0;
};

// Mouse messages carry MK_ flags, double presses become WM_xBUTTONDBLCLK for
// classes that want them, the wheel gives one WM_MOUSEWHEEL per notch with
// screen coordinates. Keys become virtual-key codes, with the Alt bit and
// the SYSKEY forms while the left Alt is held (and for F10; the right Alt is
// AltGr and types characters); the characters that SDL's
// text input leaves out (Backspace, Tab, Enter, Escape, Ctrl+letter) follow
// their key as WM_CHAR, as the original system's key translation made them.
// Text input becomes WM_CHAR (WM_SYSCHAR with the left Alt) for single bytes and
// WM_IME_CHAR (lead x 256 + trail) for double-byte GBK characters. A
// composition (SDL_TEXTEDITING) opens with WM_IME_STARTCOMPOSITION, hands its
// text to the target before each WM_IME_COMPOSITION and ends with
// WM_IME_ENDCOMPOSITION.
class SdlEventTranslator {
public:
    explicit SdlEventTranslator(SdlEventTarget& target) : m_target(target) {}

    void Translate(const SDL_Event& e);
    // Drops what is kept about a window that is gone.
    void Forget(HWND hwnd) { m_composing.erase(hwnd); }

private:
    void TranslateWindowEvent(const SDL_WindowEvent& e);
    void PostMouse(Uint32 windowId, UINT message, int x, int y, WPARAM wParam);
    void TranslateButton(const SDL_MouseButtonEvent& e);
    void TranslateWheel(const SDL_MouseWheelEvent& e);
    void TranslateKey(const SDL_KeyboardEvent& e);
    void TranslateText(const SDL_TextInputEvent& e);
    void TranslateEditing(const SDL_TextEditingEvent& e);
    HWND KeyTarget(HWND window);
    WPARAM ButtonKeys(Uint32 buttons);

    SdlEventTarget& m_target;
    Uint32 m_buttons = 0;        // SDL button mask, as the button events left it
    std::set<HWND> m_composing;  // windows with an input-method composition open
};

}  // namespace platform::window
