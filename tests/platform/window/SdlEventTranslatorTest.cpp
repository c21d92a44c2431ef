// What each SDL event becomes, without a display: plain SDL_Event values go
// into the translator, and a recording target gives back the whole sequence
// of posted messages and window reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/sdl/SdlEventTranslator.h"

using namespace platform::window;

namespace {

// Handles in these tests are bare numbers, compared and printed but not dereferenced here.
HWND Handle(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

// Two top-level windows: SDL window 7 wants double clicks, SDL window 8 does
// not. Window 3 is a child of window 1 and may hold the focus.
const HWND kMain = Handle(1);
const HWND kOther = Handle(2);
const HWND kChild = Handle(3);
// The SDL ids differ from the handle values, so an id passed on as if it were a handle would not
// match the expected lines.
constexpr Uint32 kMainId = 7;
constexpr Uint32 kOtherId = 8;

// Writes one posted message as a line of text. The expected lists and the recording target both
// use it, so the two cannot differ in format. A motion to 20,10 in window 1 with the left button
// held gives "post 1 0x200 0x1 0xa0014", where y is in the high word of the last number.
std::string Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    char line[96];
    // The casts to size_t match %zu and %zx on any platform, and 96 characters hold the longest
    // line that 64-bit values can give.
    std::snprintf(line, sizeof line, "post %zu 0x%x 0x%zx 0x%zx",
                  static_cast<size_t>(reinterpret_cast<uintptr_t>(hwnd)), message,
                  static_cast<size_t>(wParam), static_cast<size_t>(lParam));
    return line;
}

// Writes one report to a window as "what handle a b". Both numbers are printed even when a report
// has no use for them, so "invalidate 1 0 0" is a complete line.
std::string Report(const char* what, HWND hwnd, int a = 0, int b = 0) {
    return std::string(what) + " " + std::to_string(reinterpret_cast<uintptr_t>(hwnd)) + " " +
           std::to_string(a) + " " + std::to_string(b);
}

// Stands in for the window system on both sides of the translator. Questions are answered from
// constants and from the fields a case sets; posts and reports go into one common log, so the
// tests also check their order relative to each other.
class RecordingTarget : public SdlEventTarget {
public:
    HWND WindowOf(Uint32 id) override {
        // An id that is neither of the two gives null, which is how the cases with window 99 check
        // that events of foreign windows are dropped.
        return id == kMainId ? kMain : id == kOtherId ? kOther : nullptr;
    }
    bool WantsDoubleClicks(HWND hwnd) override { return hwnd == kMain; }
    HWND Focus() override { return focus; }
    HWND Capture() override { return capture; }
    // This link is what makes kChild a window inside kMain, and so lets it take kMain's wheel
    // while it has the focus, but not kOther's.
    HWND Parent(HWND hwnd) override { return hwnd == kChild ? kMain : nullptr; }
    // Window 2 lies 100 pixels to the right of window 1 and 50 below it.
    POINT MapPoint(HWND from, HWND to, POINT p) override {
        // Adds the origin of the source window and takes away that of the target. From window 1 to
        // window 2 the shift is -100,-50, so 120,60 becomes 20,10; between windows of the same
        // origin the point stays as it is.
        int dx = (from == kMain ? 0 : 100) - (to == kMain ? 0 : 100);
        int dy = (from == kMain ? 0 : 50) - (to == kMain ? 0 : 50);
        return {p.x + dx, p.y + dy};
    }
    POINT CursorPos() override { return cursor; }
    Uint16 Modifiers() override { return modifiers; }
    bool SystemMoveActive() override { return moving; }

    void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        // The leading :: picks the free function; the plain name would find this member.
        log.push_back(::Post(hwnd, message, wParam, lParam));
    }
    void Compose(HWND hwnd, const std::string& gbk, int caret) override {
        // The text goes after the numbers, so "zh" with the caret at 2 reads "compose 1 2 0 zh".
        // An empty text leaves a blank at the end of the line, which the expected strings must
        // have too.
        log.push_back(Report("compose", hwnd, caret) + " " + gbk);
    }
    void Invalidate(HWND hwnd) override { log.push_back(Report("invalidate", hwnd)); }
    void Moved(HWND hwnd, int x, int y) override { log.push_back(Report("moved", hwnd, x, y)); }
    void Resized(HWND hwnd, int w, int h) override { log.push_back(Report("resized", hwnd, w, h)); }
    void Shown(HWND hwnd, NativeShow show) override {
        log.push_back(Report("shown", hwnd, static_cast<int>(show)));
    }
    void Focused(HWND hwnd, bool gained) override { log.push_back(Report("focus", hwnd, gained)); }

    // With no focus window the expected lists send keys, text and wheel to the window named in the
    // event.
    HWND focus = nullptr;
    HWND capture = nullptr;
    // Far from the coordinates in the mouse events, so a wheel message shows that its position
    // came from here.
    POINT cursor{500, 400};
    // Used for mouse and text events, which carry no modifiers in SDL. Key events bring their own
    // in keysym.mod, and the key cases leave this field at KMOD_NONE.
    Uint16 modifiers = KMOD_NONE;
    bool moving = false;
    std::vector<std::string> log;
};

// The state is a mask of the buttons held during the motion, built from the SDL_BUTTON_*MASK
// values.
SDL_Event Motion(Uint32 id, int x, int y, Uint32 state) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = state;
    return e;
}

// The clicks argument is SDL's running count for a series of presses, from which the translator
// has to tell a double click.
SDL_Event Button(Uint32 id, bool down, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event e{};
    e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The vertical amount comes first and the sideways one last, because only one case needs the
// latter. Positive y means away from the user unless the direction is flipped.
SDL_Event Wheel(Uint32 id, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, int x = 0) {
    SDL_Event e{};
    e.wheel.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}

// Key events come from the main window. The sym and the scan code are given separately, as the
// translator needs both: one for the virtual key, the other for the lParam.
SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
    SDL_Event e{};
    e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = kMainId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

// SDL keeps typed text and composition text in different members of the event union, so the type
// decides which one is filled. The caret counts only for SDL_TEXTEDITING. SDL_strlcpy cuts a text
// that is too long for the fixed array and still ends it with a zero.
SDL_Event Text(Uint32 type, const char* utf8, int caret = 0) {
    SDL_Event e{};
    if (type == SDL_TEXTINPUT) {
        e.text.type = type;
        e.text.windowID = kMainId;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    } else {
        e.edit.type = type;
        e.edit.windowID = kMainId;
        e.edit.start = caret;
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
    }
    return e;
}

// What data1 and data2 mean depends on the event: a position for MOVED, a size for SIZE_CHANGED,
// and nothing for the other events used here.
SDL_Event WindowEvent(Uint32 id, Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// A key message's lParam: repeat count 1 and the scan code, with the flags.
LPARAM KeyBits(SDL_Scancode scancode, LPARAM flags = 0) {
    // The scan code is SDL's own number, not one of a PC keyboard. SDL_SCANCODE_A is 4, so a first
    // press of A gives 0x40001.
    return 1 | (LPARAM{scancode} << 16) | flags;
}

// Keys go into the low word and the delta into the high word. Going through int16_t and uint16_t
// keeps the bits of a negative delta: -120 becomes 0xFF88 and does not spill into the rest of the
// value.
WPARAM WheelParam(WPARAM keys, int delta) {
    return static_cast<WPARAM>(
        MAKELONG(static_cast<uint16_t>(keys), static_cast<uint16_t>(static_cast<int16_t>(delta))));
}

// One row of a table: the events go in and the lines must come out exactly, in order. The fields
// after expected have defaults, and because the rows use positional initialisers, a row that sets
// a later one must also write those before it.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
    Uint16 modifiers = KMOD_NONE;
    HWND focus = nullptr;
    HWND capture = nullptr;
    bool moving = false;
};

// A row gets its own target and translator, so buttons held or a composition left open in one row
// cannot reach the next. Within a row the translator is kept, since several rows depend on what it
// remembers. The row's name is printed on a mismatch.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        RecordingTarget target;
        target.modifiers = c.modifiers;
        target.focus = c.focus;
        target.capture = c.capture;
        target.moving = c.moving;
        SdlEventTranslator translator(target);
        for (const SDL_Event& e : c.events) translator.Translate(e);
        // Compares the whole log, so an extra message fails a row just as a missing one does.
        EXPECT_EQ(target.log, c.expected) << c.name;
    }
}

TEST(SdlEventTranslator, MouseMessagesCarryTheirFlagsAndDoubleClicks) {
    const LPARAM at = MAKELPARAM(20, 10);
    // Odd click counts are plain presses and even ones double clicks: 1, 2, 3, 4 give down,
    // double, down, double. A press includes its own button in the wParam and a release no longer
    // does. The right press after the third left one also shows MK_LBUTTON, because the left
    // button was not released; SDL's button event does not say so, hence the translator must
    // remember it.
    RunCases({
        {"motion with a button and Shift held",
         {Motion(kMainId, 20, 10, SDL_BUTTON_LMASK | SDL_BUTTON_MMASK)},
         {Post(kMain, WM_MOUSEMOVE, MK_LBUTTON | MK_MBUTTON | MK_SHIFT, at)},
         KMOD_LSHIFT},
        {"motion outside the window under capture keeps its sign",
         {Motion(kMainId, -5, -7, 0)},
         {Post(kMain, WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7))}},
        {"a series of four presses: every second one is the double click",
         {Button(kMainId, true, SDL_BUTTON_LEFT, 1, 20, 10),
          Button(kMainId, false, SDL_BUTTON_LEFT, 1, 20, 10),
          Button(kMainId, true, SDL_BUTTON_LEFT, 2, 20, 10),
          Button(kMainId, false, SDL_BUTTON_LEFT, 2, 20, 10),
          Button(kMainId, true, SDL_BUTTON_LEFT, 3, 20, 10),
          Button(kMainId, true, SDL_BUTTON_RIGHT, 4, 20, 10)},
         {Post(kMain, WM_LBUTTONDOWN, MK_LBUTTON, at), Post(kMain, WM_LBUTTONUP, 0, at),
          Post(kMain, WM_LBUTTONDBLCLK, MK_LBUTTON, at), Post(kMain, WM_LBUTTONUP, 0, at),
          Post(kMain, WM_LBUTTONDOWN, MK_LBUTTON, at),
          Post(kMain, WM_RBUTTONDBLCLK, MK_LBUTTON | MK_RBUTTON, at)}},
        {"a class without double clicks gets plain presses",
         {Button(kOtherId, true, SDL_BUTTON_MIDDLE, 2, 20, 10),
          Button(kOtherId, false, SDL_BUTTON_MIDDLE, 2, 20, 10)},
         {Post(kOther, WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, at),
          Post(kOther, WM_MBUTTONUP, MK_CONTROL, at)},
         KMOD_RCTRL},
        {"extra buttons and unknown windows give nothing",
         {Button(kMainId, true, SDL_BUTTON_X1, 1, 20, 10), Motion(99, 1, 1, 0)},
         {}},
        {"the capture window gets the press in its own coordinates",
         {Button(kMainId, true, SDL_BUTTON_LEFT, 1, 120, 60)},
         {Post(kOther, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10))},
         KMOD_NONE,
         nullptr,
         kOther},
        {"a caption drag swallows the mouse",
         {Motion(kMainId, 20, 10, SDL_BUTTON_LMASK),
          Button(kMainId, false, SDL_BUTTON_LEFT, 1, 20, 10), Wheel(kMainId, 1)},
         {},
         KMOD_NONE,
         nullptr,
         nullptr,
         true},
    });
}

TEST(SdlEventTranslator, TheWheelGivesOneMessagePerNotchAtTheCursor) {
    const LPARAM cursor = MAKELPARAM(500, 400);
    // The wheel event's y counts notches, so 2 gives two messages of WHEEL_DELTA each rather than
    // one of double size. The lParam is the cursor position unchanged, not mapped into a window.
    // In the flipped row the button press comes first only to leave the right button held, which
    // then shows in the low word.
    RunCases({
        {"two notches away from the user, to the focus window inside",
         {Wheel(kMainId, 2)},
         {Post(kChild, WM_MOUSEWHEEL, WheelParam(0, WHEEL_DELTA), cursor),
          Post(kChild, WM_MOUSEWHEEL, WheelParam(0, WHEEL_DELTA), cursor)},
         KMOD_NONE,
         kChild},
        {"a flipped wheel turns the sign; the button held is in the low word",
         {Button(kMainId, true, SDL_BUTTON_RIGHT, 1, 1, 1),
          Wheel(kMainId, 1, SDL_MOUSEWHEEL_FLIPPED)},
         {Post(kMain, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1)),
          Post(kMain, WM_MOUSEWHEEL, WheelParam(MK_RBUTTON, -WHEEL_DELTA), cursor)}},
        {"a focus window elsewhere does not take this window's wheel",
         {Wheel(kOtherId, -1)},
         {Post(kOther, WM_MOUSEWHEEL, WheelParam(0, -WHEEL_DELTA), cursor)},
         KMOD_NONE,
         kChild},
        {"a sideways wheel gives nothing", {Wheel(kMainId, 0, SDL_MOUSEWHEEL_NORMAL, 3)}, {}},
    });
}

TEST(SdlEventTranslator, KeysBecomeVirtualKeysWithTheAltBitAndControlCharacters) {
    const LPARAM alt = KF_ALTDOWN_BIT;
    // A release carries both bits, the second one saying that the key was down before. An
    // automatic repeat carries KF_REPEAT_BIT alone.
    const LPARAM up = KF_REPEAT_BIT | KF_UP_BIT;
    // SDL delivers printable letters again as text input, so a WM_CHAR from the key event too
    // would double them. Return, Backspace, Tab, Escape and Ctrl with a letter have no text input,
    // so their character follows at once; Ctrl+C gives 3, the letter's place in the alphabet.
    // Releasing Alt arrives without the modifier, yet stays a SYSKEYUP, only without the Alt bit.
    // The keypad Enter shares VK_RETURN but keeps its own scan code. F13 has no line in the
    // expected list, so it must give nothing.
    RunCases({
        {"a letter goes to the focus window; its character comes as text input",
         {Key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE),
          Key(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, true),
          Key(false, SDLK_a, SDL_SCANCODE_A, KMOD_NONE)},
         {Post(kChild, WM_KEYDOWN, 'A', KeyBits(SDL_SCANCODE_A)),
          Post(kChild, WM_KEYDOWN, 'A', KeyBits(SDL_SCANCODE_A, KF_REPEAT_BIT)),
          Post(kChild, WM_KEYUP, 'A', KeyBits(SDL_SCANCODE_A, up))},
         KMOD_NONE,
         kChild},
        {"the characters that text input leaves out follow their key",
         {Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE),
          Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE),
          Key(true, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT),
          Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE),
          Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL),
          Key(true, SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE)},
         {Post(kMain, WM_KEYDOWN, VK_RETURN, KeyBits(SDL_SCANCODE_RETURN)),
          Post(kMain, WM_CHAR, 13, KeyBits(SDL_SCANCODE_RETURN)),
          Post(kMain, WM_KEYDOWN, VK_BACK, KeyBits(SDL_SCANCODE_BACKSPACE)),
          Post(kMain, WM_CHAR, 8, KeyBits(SDL_SCANCODE_BACKSPACE)),
          Post(kMain, WM_KEYDOWN, VK_TAB, KeyBits(SDL_SCANCODE_TAB)),
          Post(kMain, WM_CHAR, 9, KeyBits(SDL_SCANCODE_TAB)),
          Post(kMain, WM_KEYDOWN, VK_ESCAPE, KeyBits(SDL_SCANCODE_ESCAPE)),
          Post(kMain, WM_CHAR, 27, KeyBits(SDL_SCANCODE_ESCAPE)),
          Post(kMain, WM_KEYDOWN, 'C', KeyBits(SDL_SCANCODE_C)),
          Post(kMain, WM_CHAR, 3, KeyBits(SDL_SCANCODE_C)),
          Post(kMain, WM_KEYDOWN, VK_RETURN, KeyBits(SDL_SCANCODE_KP_ENTER)),
          Post(kMain, WM_CHAR, 13, KeyBits(SDL_SCANCODE_KP_ENTER))}},
        {"with Alt held keys take the SYSKEY forms and the Alt bit, and make no character",
         {Key(true, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT),
          Key(true, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT),
          Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LSHIFT),
          Key(false, SDLK_x, SDL_SCANCODE_X, KMOD_LALT),
          Key(false, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE)},
         {Post(kMain, WM_SYSKEYDOWN, VK_MENU, KeyBits(SDL_SCANCODE_LALT, alt)),
          Post(kMain, WM_SYSKEYDOWN, VK_F4, KeyBits(SDL_SCANCODE_F4, alt)),
          Post(kMain, WM_SYSKEYDOWN, VK_RETURN, KeyBits(SDL_SCANCODE_RETURN, alt)),
          Post(kMain, WM_SYSKEYUP, 'X', KeyBits(SDL_SCANCODE_X, alt | up)),
          Post(kMain, WM_SYSKEYUP, VK_MENU, KeyBits(SDL_SCANCODE_LALT, up))}},
        {"AltGr (the right Alt) types characters: plain key forms, no Alt bit",
         {Key(true, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT),
          Key(true, SDLK_q, SDL_SCANCODE_Q, KMOD_RALT | KMOD_MODE),
          Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_RALT),
          Key(false, SDLK_RALT, SDL_SCANCODE_RALT, KMOD_NONE)},
         {Post(kMain, WM_KEYDOWN, VK_MENU, KeyBits(SDL_SCANCODE_RALT)),
          Post(kMain, WM_KEYDOWN, 'Q', KeyBits(SDL_SCANCODE_Q)),
          Post(kMain, WM_KEYDOWN, VK_RETURN, KeyBits(SDL_SCANCODE_RETURN)),
          Post(kMain, WM_CHAR, 13, KeyBits(SDL_SCANCODE_RETURN)),
          Post(kMain, WM_KEYUP, VK_MENU, KeyBits(SDL_SCANCODE_RALT, up))}},
        {"F10 is a system key without Alt",
         {Key(true, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE),
          Key(false, SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE)},
         {Post(kMain, WM_SYSKEYDOWN, VK_F10, KeyBits(SDL_SCANCODE_F10)),
          Post(kMain, WM_SYSKEYUP, VK_F10, KeyBits(SDL_SCANCODE_F10, up))}},
        {"keys of other kinds",
         {Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE),
          Key(true, SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE),
          Key(true, SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE),
          Key(true, SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_NONE),
          Key(true, SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE)},
         {Post(kMain, WM_KEYDOWN, VK_LEFT, KeyBits(SDL_SCANCODE_LEFT)),
          Post(kMain, WM_KEYDOWN, VK_NUMPAD0 + 7, KeyBits(SDL_SCANCODE_KP_7)),
          Post(kMain, WM_KEYDOWN, VK_F12, KeyBits(SDL_SCANCODE_F12)),
          Post(kMain, WM_KEYDOWN, VK_OEM_1, KeyBits(SDL_SCANCODE_SEMICOLON))}},
    });
}

TEST(SdlEventTranslator, TextBecomesGbkCharactersAndCompositionMessages) {
    // The three UTF-8 bytes E4 B8 AD are one character, D6D0 in GBK, and arrive as a single
    // message. In a composition the text is handed over before WM_IME_COMPOSITION is posted, so a
    // window that handles the message finds it already there. Committed text does not close the
    // composition; the empty edit after it does. A second empty edit finds none open and gives
    // nothing.
    RunCases({
        {"single bytes as WM_CHAR, double-byte characters whole as WM_IME_CHAR",
         {Text(SDL_TEXTINPUT, "a\xE4\xB8\xAD!")},  // "a中!"
         {Post(kMain, WM_CHAR, 'a', 1), Post(kMain, WM_IME_CHAR, 0xD6D0, 1),
          Post(kMain, WM_CHAR, '!', 1)}},
        {"with Alt held a single byte is WM_SYSCHAR",
         {Text(SDL_TEXTINPUT, "x")},
         {Post(kChild, WM_SYSCHAR, 'x', 1)},
         KMOD_LALT,
         kChild},
        {"with AltGr held ('@' on a German keyboard) it is WM_CHAR",
         {Text(SDL_TEXTINPUT, "@")},
         {Post(kChild, WM_CHAR, '@', 1)},
         KMOD_RALT | KMOD_MODE,
         kChild},
        {"a composition opens, hands over its text before each change, and ends with its "
         "committed text",
         {Text(SDL_TEXTEDITING, "zh", 2), Text(SDL_TEXTEDITING, "\xE4\xB8\xADw", 1),
          Text(SDL_TEXTINPUT, "\xE4\xB8\xAD"), Text(SDL_TEXTEDITING, "")},
         {Post(kMain, WM_IME_STARTCOMPOSITION, 0, 0), Report("compose", kMain, 2) + " zh",
          Post(kMain, WM_IME_COMPOSITION, 0, 8), Report("compose", kMain, 1) + " 中w",
          Post(kMain, WM_IME_COMPOSITION, 0, 8), Post(kMain, WM_IME_CHAR, 0xD6D0, 1),
          Report("compose", kMain, 0) + " ", Post(kMain, WM_IME_ENDCOMPOSITION, 0, 0)}},
        {"a composition given up ends without text",
         {Text(SDL_TEXTEDITING, "n", 1), Text(SDL_TEXTEDITING, ""), Text(SDL_TEXTEDITING, "")},
         {Post(kMain, WM_IME_STARTCOMPOSITION, 0, 0), Report("compose", kMain, 1) + " n",
          Post(kMain, WM_IME_COMPOSITION, 0, 8), Report("compose", kMain, 0) + " ",
          Post(kMain, WM_IME_ENDCOMPOSITION, 0, 0)}},
        {"the composition goes to the focus window inside",
         {Text(SDL_TEXTEDITING, "a", 1)},
         {Post(kChild, WM_IME_STARTCOMPOSITION, 0, 0), Report("compose", kChild, 1) + " a",
          Post(kChild, WM_IME_COMPOSITION, 0, 8)},
         KMOD_NONE,
         kChild},
    });
}

TEST(SdlEventTranslator, WindowEventsBecomeReportsAndTheCloseRequest) {
    // Only the close request becomes a posted message; the other events are direct reports to the
    // target. RESTORED is reported as NativeShow::Normal. The last event closes unknown window 99
    // and must leave no line.
    RunCases({
        {"every window event of ours",
         {WindowEvent(kMainId, SDL_WINDOWEVENT_EXPOSED),
          WindowEvent(kMainId, SDL_WINDOWEVENT_MOVED, 30, 40),
          WindowEvent(kMainId, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480),
          WindowEvent(kMainId, SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(kMainId, SDL_WINDOWEVENT_RESTORED),
          WindowEvent(kMainId, SDL_WINDOWEVENT_MAXIMIZED),
          WindowEvent(kMainId, SDL_WINDOWEVENT_FOCUS_GAINED),
          WindowEvent(kMainId, SDL_WINDOWEVENT_FOCUS_LOST),
          WindowEvent(kMainId, SDL_WINDOWEVENT_CLOSE), WindowEvent(99, SDL_WINDOWEVENT_CLOSE)},
         {Report("invalidate", kMain), Report("moved", kMain, 30, 40),
          Report("resized", kMain, 640, 480),
          Report("shown", kMain, static_cast<int>(NativeShow::Minimized)),
          Report("shown", kMain, static_cast<int>(NativeShow::Normal)),
          Report("shown", kMain, static_cast<int>(NativeShow::Maximized)),
          Report("focus", kMain, 1), Report("focus", kMain, 0), Post(kMain, WM_CLOSE, 0, 0)}},
    });
}

}  // namespace
