/*
 * Turns SDL events into the window layer's messages and native-window reports. Translate picks a
 * handler by event type, the handler finds the window through m_target, and the result goes back
 * through m_target as a posted message or a direct report. Mouse input prefers the capture window,
 * keyboard and text input the focus window. Two pieces of state last between events: m_buttons,
 * the buttons held down, and m_composing, the windows with an input-method composition under way.
 * Events must therefore arrive in the order SDL gave them.
 */
#include "platform/window/sdl/SdlEventTranslator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/text/GbkText.h"
#include "platform/window/ImeComposition.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"

namespace platform::window {
namespace {

// Maps by the key's symbol, which follows the keyboard layout, not by its position. Left and right
// Shift, Ctrl and Alt each become one code. Zero means no equivalent, and TranslateKey then drops
// the event.
int VirtualKey(const SDL_Keysym& key) {
    SDL_Keycode sym = key.sym;
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + (sym - SDLK_F1);
    // SDL numbers keypad 1 to 9 in a row with 0 after 9, so 0 has its own case below. Keypad 3
    // gives VK_NUMPAD0 + 1 + 2.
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
    // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C gives 'C' - 'A' + 1 = 3.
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

// Zero for any other button, such as the side buttons, which makes TranslateButton ignore it.
Uint32 ButtonMask(Uint8 button) {
    return button == SDL_BUTTON_LEFT     ? SDL_BUTTON_LMASK
           : button == SDL_BUTTON_RIGHT  ? SDL_BUTTON_RMASK
           : button == SDL_BUTTON_MIDDLE ? SDL_BUTTON_MMASK
                                         : 0;
}

}  // namespace

// Keyboard input goes to the focus window when it lies in the window that
// SDL reports the event for.
HWND SdlEventTranslator::KeyTarget(HWND window) {
    // Climbs from the focus window through its parents, so a focused child inside `window` gets
    // the key. With no focus, or focus in another top-level window, `window` itself gets it.
    HWND focus = m_target.Focus();
    for (HWND f = focus; f; f = m_target.Parent(f))
        if (f == window) return focus;
    return window;
}

// The caller supplies the buttons, because motion events bring their own state while button and
// wheel events use m_buttons. The modifiers are those m_target reports at the time of the call.
WPARAM SdlEventTranslator::ButtonKeys(Uint32 buttons) {
    Uint16 mod = m_target.Modifiers();
    return ((buttons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
           ((buttons & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0) |
           ((buttons & SDL_BUTTON_MMASK) ? MK_MBUTTON : 0) | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) |
           ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

void SdlEventTranslator::Translate(const SDL_Event& e) {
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

void SdlEventTranslator::TranslateWindowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = m_target.WindowOf(e.windowID);
    if (!hwnd) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            m_target.Invalidate(hwnd);
            break;
        case SDL_WINDOWEVENT_MOVED:
            m_target.Moved(hwnd, e.data1, e.data2);
            break;
        // SDL sends this event for every size change, including those the program makes itself.
        // SDL_WINDOWEVENT_RESIZED accompanies it only for outside changes, so handling that too
        // would report the same size twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            m_target.Resized(hwnd, e.data1, e.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            m_target.Shown(hwnd, NativeShow::Minimized);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_target.Shown(hwnd, NativeShow::Maximized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            m_target.Shown(hwnd, NativeShow::Normal);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_target.Focused(hwnd, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_target.Focused(hwnd, false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing is only asked for here; the window procedure that receives the message
            // decides what happens.
            m_target.Post(hwnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// (x, y) are relative to the SDL window; the message goes to the capture
// window when there is one, in its client coordinates.
void SdlEventTranslator::PostMouse(Uint32 windowId, UINT message, int x, int y, WPARAM wParam) {
    if (m_target.SystemMoveActive()) return;
    HWND window = m_target.WindowOf(windowId);
    HWND target = m_target.Capture() ? m_target.Capture() : window;
    if (!target) return;
    POINT p{x, y};
    // With capture, the event may come from another window than the target, so the point is
    // converted from one client area to the other.
    if (window && target != window) p = m_target.MapPoint(window, target, p);
    // Coordinates are packed as signed 16-bit values, so a captured drag to x = -5 is read back as
    // -5 by GET_X_LPARAM.
    m_target.Post(target, message, wParam, MAKELPARAM(p.x, p.y));
}

void SdlEventTranslator::TranslateButton(const SDL_MouseButtonEvent& e) {
    Uint32 mask = ButtonMask(e.button);
    if (!mask) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Updated before PostMouse, which may drop the message, so a release during a caption drag
    // still clears its bit. It also means that a press includes its own button in wParam and a
    // release does not.
    m_buttons = down ? (m_buttons | mask) : (m_buttons & ~mask);
    UINT base = e.button == SDL_BUTTON_LEFT    ? WM_LBUTTONDOWN
                : e.button == SDL_BUTTON_RIGHT ? WM_RBUTTONDOWN
                                               : WM_MBUTTONDOWN;
    // SDL counts the presses of a series; as on the original system, every
    // second one of the series is the double click.
    HWND window = m_target.WindowOf(e.windowID);
    // Presses counted 1, 2, 3, 4 give down, double, down, double. A window that does not want
    // double clicks gets a plain down each time.
    bool doubleClick =
        down && e.clicks >= 2 && e.clicks % 2 == 0 && window && m_target.WantsDoubleClicks(window);
    // Relies on the three messages of a button being numbered in a row: down, up, double click.
    UINT message = !down ? base + 1 : doubleClick ? base + 2 : base;
    PostMouse(e.windowID, message, e.x, e.y, ButtonKeys(m_buttons));
}

void SdlEventTranslator::TranslateWheel(const SDL_MouseWheelEvent& e) {
    HWND window = m_target.WindowOf(e.windowID);
    if (!window || m_target.SystemMoveActive()) return;
    // A flipped direction means SDL's values have the opposite sign, so they are turned back
    // before use.
    int notches = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    POINT screen = m_target.CursorPos();
    // Without capture the wheel goes to the focus window, not to the one under the pointer.
    HWND target = m_target.Capture() ? m_target.Capture() : KeyTarget(window);
    int16_t delta = static_cast<int16_t>(notches > 0 ? WHEEL_DELTA : -WHEEL_DELTA);
    WPARAM wParam = static_cast<WPARAM>(
        MAKELONG(static_cast<uint16_t>(ButtonKeys(m_buttons)), static_cast<uint16_t>(delta)));
    // One message per notch: e.y = -3 posts three messages of -WHEEL_DELTA. A purely sideways
    // scroll has zero notches and posts nothing.
    for (int i = 0; i < std::abs(notches); ++i)
        m_target.Post(target, WM_MOUSEWHEEL, wParam, MAKELPARAM(screen.x, screen.y));
}

void SdlEventTranslator::TranslateKey(const SDL_KeyboardEvent& e) {
    HWND window = m_target.WindowOf(e.windowID);
    int vk = VirtualKey(e.keysym);
    if (!window || !vk) return;
    bool down = e.type == SDL_KEYDOWN;
    // Only the left Alt makes the system forms: the right one is AltGr on
    // most European layouts, and the characters it types ('@' on a German
    // keyboard) must reach the edit controls as WM_CHAR.
    bool alt = (e.keysym.mod & KMOD_LALT) != 0 || e.keysym.sym == SDLK_LALT;
    // F10 takes the system form even without Alt.
    bool system = alt || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1 and bits 16 to 23 hold SDL's scancode. The A key,
    // scancode 4, gives 0x00040001.
    LPARAM lParam = 1 | (LPARAM{e.keysym.scancode & 0xFF} << 16);
    // The release of Alt itself does not carry the Alt-down bit, since the key is no longer held.
    if (alt && !(vk == VK_MENU && !down)) lParam |= KF_ALTDOWN_BIT;
    if (e.repeat) lParam |= KF_REPEAT_BIT;
    // A release always says that the key was down before and is now going up.
    if (!down) lParam |= KF_REPEAT_BIT | KF_UP_BIT;
    HWND target = KeyTarget(window);
    m_target.Post(target, message, static_cast<WPARAM>(vk), lParam);
    // The character follows its key message in the queue. Ordinary letters give 0 here and arrive
    // through TranslateText instead, so they are not typed twice.
    if (down && !alt) {
        if (int c = ControlCharacter(vk, e.keysym.mod)) m_target.Post(target, WM_CHAR, c, lParam);
    }
}

void SdlEventTranslator::TranslateText(const SDL_TextInputEvent& e) {
    HWND window = m_target.WindowOf(e.windowID);
    if (!window) return;
    HWND target = KeyTarget(window);
    bool alt = (m_target.Modifiers() & KMOD_LALT) != 0;
    std::string gbk = text::Utf8ToGbk(e.text);
    // ASCII bytes go out singly; a lead byte takes the next byte with it. The bytes 0xD6 0xD0
    // become one WM_IME_CHAR with wParam 0xD6D0, and a lead byte with nothing after it is dropped.
    for (size_t i = 0; i < gbk.size(); ++i) {
        auto c = static_cast<unsigned char>(gbk[i]);
        if (c < 0x80) {
            m_target.Post(target, alt ? WM_SYSCHAR : WM_CHAR, c, 1);
        } else if (i + 1 < gbk.size()) {
            auto trail = static_cast<unsigned char>(gbk[++i]);
            m_target.Post(target, WM_IME_CHAR, (WPARAM{c} << 8) | trail, 1);
        }
    }
    // Committed text ends the composition, after its characters have been posted. Erasing the
    // entry here keeps a following empty editing event from posting a second end message.
    if (m_composing.erase(window)) {
        m_target.Compose(target, "", 0);
        m_target.Post(target, WM_IME_ENDCOMPOSITION, 0, 0);
    }
}

// Compares the new text with m_composing to find the stage: the first non-empty text posts start
// and then composition, later ones only composition, and an empty one ends it. An empty text with
// no composition under way posts nothing.
void SdlEventTranslator::TranslateEditing(const SDL_TextEditingEvent& e) {
    HWND window = m_target.WindowOf(e.windowID);
    if (!window) return;
    HWND target = KeyTarget(window);
    bool composing = e.text[0] != '\0';
    bool wasComposing = m_composing.count(window) > 0;
    if (composing && !wasComposing) m_target.Post(target, WM_IME_STARTCOMPOSITION, 0, 0);
    if (composing) {
        // SDL counts the caret in characters, which GBK keeps one for one.
        m_target.Compose(target, text::Utf8ToGbk(e.text), std::max(e.start, 0));
        m_target.Post(target, WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    }
    if (!composing && wasComposing) {
        m_target.Compose(target, "", 0);
        m_target.Post(target, WM_IME_ENDCOMPOSITION, 0, 0);
    }
    // Keyed by the SDL window rather than the target, so TranslateText finds the entry even if the
    // focus has moved to another child since.
    if (composing)
        m_composing.insert(window);
    else
        m_composing.erase(window);
}

}  // namespace platform::window
