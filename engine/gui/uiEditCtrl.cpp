/*
 * Runs a one-line GBK edit box: keys, characters, mouse and input method messages change the text,
 * caret and selection held in State, and OnDraw paints them. Caret, anchor and first visible
 * position are character indices, which TextX turns into pixels and the font hit test turns back.
 * Apart from Clear, caret moves go through SetCaret, which also scrolls; it leaves the anchor
 * alone, so its callers decide whether a selection remains. User edits end in OnTextChanged, which
 * sends the change notification, while SetText, InsertText and ReplaceSelection don't send it
 * themselves.
 */
#include "engine/gui/uiEditCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/GbkText.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/ImeModule.h"
#include "engine/gui/TextBuffer.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Clock.h"
#include "platform/window/ImeComposition.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

struct uiEditCtrl::State {
    TextBuffer text;
    // 0 until EnsureFont gets the painter's default font.
    uint32_t font = 0;
    // Absolute x of the caret in pixels, refreshed by PlaceImeWindow and by OnDraw when the caret
    // is lit.
    int caretX = 0;
    int caret = 0;
    // The fixed end of the selection; the caret is the moving end and may lie on either side.
    // Equal values mean that nothing is selected.
    int anchor = 0;
    // Index of the character drawn at the left edge.
    int firstVisible = 0;
    int changed = 0;
    int focused = 0;
    int caretOn = 0;
    uint32_t nextBlink = 0;  // 0 = at the next update
    uint32_t caretColour = 0xFF000000;
    uint32_t textColour = 0xFF000000;
    uint32_t selectedTextColour = 0xFFFFFFFF;
    uint32_t selectionColour = 0xFF0A246A;
    std::string composition;   // the input method's unfinished text, shown at the caret
    int compositionCaret = 0;  // characters into it
};

namespace {

bool KeyHeld(int key) {
    return (pw::GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

const GuiClassInfo uiEditCtrl::classInfo = {"uiEditCtrl", sizeof(uiEditCtrl), &GUI::classInfo};

// The widget owns its State through the untyped subclassData pointer; S() casts it back unchecked,
// so nothing else may be stored there.
uiEditCtrl::uiEditCtrl() {
    GetImpl()->subclassData = new State;
    GetImpl()->drawsOwnArea = true;
}

uiEditCtrl::~uiEditCtrl() {
    delete &S();
    // The base destructor still runs after this, so the pointer must not be left dangling.
    GetImpl()->subclassData = nullptr;
}

const GuiClassInfo* uiEditCtrl::GetClassInfo() const {
    return &classInfo;
}

uiEditCtrl::State& uiEditCtrl::S() const {
    return *static_cast<State*>(GetImpl()->subclassData);
}

const char* uiEditCtrl::GetText() const {
    return S().text.GetText();
}
int uiEditCtrl::GetCharCount() const {
    return S().text.GetCharCount();
}
int uiEditCtrl::GetCaret() const {
    return S().caret;
}
int uiEditCtrl::GetAnchor() const {
    return S().anchor;
}
int uiEditCtrl::GetFirstVisible() const {
    return S().firstVisible;
}

// With nextBlink at 0 the next update of a focused control flips caretOn from 0 to 1, so the caret
// shows at once after input.
void uiEditCtrl::RestartBlink() {
    S().nextBlink = 0;
    S().caretOn = 0;
}

// Called lazily because a painter may not exist yet; without one, or without a default font, it
// changes nothing and a later call tries again. The font is stored before SetCaret runs, as
// SetCaret calls back here while the font is 0. The caret is set again so that the scroll position
// is worked out with real text widths, and the height follows the font.
void uiEditCtrl::EnsureFont() {
    State& s = S();
    if (s.font) return;
    Painter* painter = GetPainter();
    if (!painter || !(s.font = painter->GetDefaultFont())) return;
    SetCaret(s.caret, 0);
    Invalidate(nullptr, 1);
    SetSize(0, GetXFontHeight(s.font));
}

// Pixel offset from the start of the whole text, not from the visible part; `include` adds the
// width of the character at `index`. 0 when the font can't measure it.
int uiEditCtrl::TextX(int index, bool include) const {
    int x = 0;
    if (!GetXFontTextX(S().font, S().text.GetText(), index, include, &x)) return 0;
    return x;
}

// Moves the caret and scrolls just enough to show it, with the character after it when there is
// one. An index outside 0 to the character count is refused with 0. `back` is the number of extra
// characters revealed when scrolling left; the anchor is not touched.
int uiEditCtrl::SetCaret(int index, int back) {
    State& s = S();
    if (!s.font) EnsureFont();
    const int count = s.text.GetCharCount();
    if (index < 0 || index > count) return 0;
    s.caret = index;
    const int sx = TextX(s.firstVisible, false);
    const int cx = TextX(index, false);
    const int right = index < count ? TextX(index, true) : cx;
    const int width = GetWidth();
    if (cx < sx) {
        // Moving left from 5 with the view starting at 5 and back = 2 gives index 4 and a view
        // from 2, so the next few steps need no scroll.
        s.firstVisible = back > 0 ? std::max(0, index - back) : index;
    } else if (right > sx + width) {
        int i = 0;
        int pastHalf = 0;
        HitTestXFontText(s.font, s.text.GetText(), right - width, &i, &pastHalf);
        // A character cut by the new left edge is skipped, or the right end wouldn't fit. With
        // 8-pixel characters, width 100 and index 20 of 30, right is 168 and the edge 68;
        // character 8 starts at 64, so the view starts at 9 (72) and needs 96 pixels.
        s.firstVisible = TextX(i, false) < right - width ? i + 1 : i;
    }
    Invalidate(nullptr, 1);
    return 1;
}

void uiEditCtrl::Clear() {
    State& s = S();
    s.text.Clear();
    s.changed = 1;
    // All three index the old text, so they must be reset together with it.
    s.firstVisible = s.caret = s.anchor = 0;
    Invalidate(nullptr, 1);
}

// Clear puts the caret at 0, so the insertion starts there. Null or empty text therefore just
// empties the control and returns 0.
int uiEditCtrl::SetText(const char* text, int count, int select) {
    Clear();
    return InsertText(text, count, select);
}

int uiEditCtrl::InsertText(const char* text, int count, int select) {
    if (!text || !*text) return 0;
    State& s = S();
    // Line breaks are left out: the control holds one line. CR and LF are
    // never trail bytes of a GBK character, so they can be dropped bytewise.
    const size_t bytes = GbkByteLength(text, static_cast<size_t>(count < 0 ? 0 : count));
    std::string line;
    line.reserve(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        if (text[i] != '\r' && text[i] != '\n') line += text[i];
    }
    const int start = s.caret;
    // The line is already cut to `count` characters, so all of it is inserted (0). When only line
    // breaks were given it is empty, and Insert returns 0.
    const int inserted = s.text.Insert(start, line.c_str(), 0);
    if (inserted > 0) s.changed = 1;
    SetCaret(start + inserted, 0);
    // With `select` the new text stays selected, the caret at its end; otherwise the anchor joins
    // the caret.
    s.anchor = select ? start : s.caret;
    return inserted;
}

// Null or empty text returns before the deletion, so the selection survives it.
int uiEditCtrl::ReplaceSelection(const char* text, int count, int select) {
    if (!text || !*text) return 0;
    DeleteSelection();
    return InsertText(text, count, select);
}

int uiEditCtrl::DeleteSelection() {
    State& s = S();
    const int a = std::min(s.caret, s.anchor);
    const int b = std::max(s.caret, s.anchor);
    // The lower end stays a valid index after the deletion. Moving there first also pulls the view
    // back if it started inside the part to be removed.
    SetCaret(a, 0);
    s.anchor = s.caret;
    for (int i = a; i < b; ++i) {
        // The same index each time, since the rest of the text slides down: for 2 to 5 it removes
        // the character at 2 three times.
        s.text.DeleteChar(a);
        s.changed = 1;
    }
    return b - a;
}

// Returns the length of the selection in characters, even when fewer fit; a null buffer or a size
// of 0 only asks for that number. `size` is in bytes and includes the NUL: with size 4 and two
// double-byte characters, the first ends at 2 and fits, the second would end at 4 and is left out.
int uiEditCtrl::GetSelectedText(char* buffer, int size) const {
    const State& s = S();
    const int a = std::min(s.caret, s.anchor);
    const int b = std::max(s.caret, s.anchor);
    if (!buffer || size <= 0) return b - a;
    const char* from = s.text.CharPtr(a);
    const char* to = s.text.CharPtr(b);
    // Only whole characters: a lead byte without its trail would join the next
    // text it is written before.
    const char* end = from;
    while (end < to && GbkNextChar(end) - from <= size - 1) end = GbkNextChar(end);
    std::memcpy(buffer, from, static_cast<size_t>(end - from));
    buffer[end - from] = '\0';
    return b - a;
}

int uiEditCtrl::Copy(int cut) {
    State& s = S();
    if (s.caret == s.anchor) return 0;
    const char* from = s.text.CharPtr(std::min(s.caret, s.anchor));
    const char* to = s.text.CharPtr(std::max(s.caret, s.anchor));
    // A cut deletes only after the clipboard has taken the text, so a failure loses nothing.
    if (!pw::SetClipboardText(std::string_view(from, static_cast<size_t>(to - from)))) return 0;
    // Taken before the deletion, which makes caret and anchor equal.
    const int copied = std::abs(s.caret - s.anchor);
    if (cut) DeleteSelection();
    return copied;
}

// An empty or unreadable clipboard leaves the selection alone. No change is notified here; the key
// handlers call OnTextChanged afterwards.
int uiEditCtrl::Paste(int select) {
    std::string text;
    if (pw::GetClipboardText(&text) && !text.empty()) ReplaceSelection(text.c_str(), 0, select);
    return 0;
}

uint32_t uiEditCtrl::SetCaretColor(uint32_t colour) {
    Invalidate(nullptr, 1);
    return std::exchange(S().caretColour, colour);
}

uint32_t uiEditCtrl::SetTextColor(uint32_t colour) {
    Invalidate(nullptr, 1);
    return std::exchange(S().textColour, colour);
}

// A nonzero answer to the notification makes OnChar drop the character.
int uiEditCtrl::FilterChar(unsigned character) {
    return Notify(UIN_EDIT_CHAR, character, 0);
}

int uiEditCtrl::OnTextChanged() {
    RestartBlink();
    Invalidate(nullptr, 1);
    return Notify(UIN_EDIT_CHANGE, static_cast<WPARAM>(S().changed), 0);
}

// ---- input ----

int uiEditCtrl::CaretFromPoint(int textX) const {
    const State& s = S();
    int i = 0;
    int pastHalf = 0;
    if (!HitTestXFontText(s.font, s.text.GetText(), textX, &i, &pastHalf)) return s.caret;
    // The caret goes to the nearer edge: with 8-pixel characters, x = 10 gives 1 and x = 13 gives
    // 2. At the end of the text there is no further character to step past.
    return pastHalf && i < s.text.GetCharCount() ? i + 1 : i;
}

void uiEditCtrl::OnLButton(int x, int y, int state) {
    if (state != UIBTN_DOWN) return;
    State& s = S();
    // The width scrolled out on the left is added, turning a position in the widget into one in
    // the whole text.
    SetCaret(CaretFromPoint(x + TextX(s.firstVisible, false)), 0);
    // With Shift held the anchor stays, so the click extends the selection.
    if (!KeyHeld(pw::VK_SHIFT)) s.anchor = s.caret;
    RestartBlink();
}

void uiEditCtrl::OnMouseMove(int x, int y) {
    // Only a drag that began here moves the caret; the anchor stays where the press left it, which
    // makes the selection.
    if (GetLButtonCapture() != this) return;
    SetCaret(CaretFromPoint(x + TextX(S().firstVisible, false)), 0);
}

void uiEditCtrl::OnRoleChanged(int role, int gained) {
    State& s = S();
    // Being active only asks for or gives up the focus role; blinking, frame updates and the
    // notification hang on the focus change.
    if (role == UI_ROLE_ACTIVE) {
        if (gained)
            SetRole(UI_ROLE_FOCUS);
        else
            ClearRole(UI_ROLE_FOCUS);
    } else if (role == UI_ROLE_FOCUS) {
        s.focused = gained;
        if (gained) {
            RestartBlink();
            SetFrameUpdates(1);
            // The candidates show at the caret from the first keystroke on.
            PlaceImeWindow();
        } else {
            SetFrameUpdates(0);
            s.caretOn = 0;
            s.nextBlink = 0;
            // Unfinished input method text is dropped with the focus, or it would go on being
            // drawn at the caret.
            SetComposition({}, 0);
            Invalidate(nullptr, 1);
        }
        Notify(UIN_EDIT_FOCUS, static_cast<WPARAM>(gained), 0);
    }
}

void uiEditCtrl::OnKey(unsigned key, LPARAM, int down) {
    if (!down) return;
    State& s = S();
    const int count = s.text.GetCharCount();
    switch (key) {
        case pw::VK_TAB:
            Notify(UIN_EDIT_TAB, 0, 0);
            return;
        case pw::VK_ESCAPE:
            Notify(UIN_EDIT_ESCAPE, 0, 0);
            return;
        case pw::VK_END:
            SetCaret(count, 0);
            break;
        case pw::VK_HOME:
            SetCaret(0, 0);
            break;
        case pw::VK_LEFT:
            // Two extra characters are revealed when this scrolls, so the text before the caret
            // stays in sight.
            if (s.caret > 0) SetCaret(s.caret - 1, 2);
            break;
        case pw::VK_RIGHT:
            if (s.caret < count) SetCaret(s.caret + 1, 0);
            break;
        case pw::VK_INSERT:
            if (KeyHeld(pw::VK_CONTROL)) {
                Copy(0);
            } else if (KeyHeld(pw::VK_SHIFT)) {
                // A paste is a change whichever keys ask for it.
                Paste(0);
                OnTextChanged();
            }
            return;
        case pw::VK_DELETE:
            if (s.caret != s.anchor) {
                DeleteSelection();
                OnTextChanged();
            } else if (s.text.DeleteChar(s.caret)) {
                s.changed = 1;
                OnTextChanged();
            }
            return;
        default:
            return;
    }
    // Only the navigation keys get here; with Shift held the anchor stays and the selection grows
    // or shrinks. The editing keys return earlier, as they settle the anchor themselves.
    if (!KeyHeld(pw::VK_SHIFT)) s.anchor = s.caret;
    RestartBlink();
}

void uiEditCtrl::OnChar(unsigned character, LPARAM) {
    State& s = S();
    // Control codes never reach the filter or the text; the ones without a case are swallowed.
    if (character >= 1 && character <= 29) {
        switch (character) {
            case 1:  // Ctrl+A
                s.anchor = 0;
                SetCaret(s.text.GetCharCount(), 0);
                break;
            case 3:  // Ctrl+C
                Copy(0);
                break;
            case 8:  // Backspace
                if (s.caret != s.anchor) {
                    DeleteSelection();
                    OnTextChanged();
                } else if (s.caret > 0) {
                    // The caret steps back first, so the character to delete is the one at the
                    // caret: in "abc" with the caret at 3 it moves to 2 and removes the c.
                    SetCaret(s.caret - 1, 2);
                    s.anchor = s.caret;
                    s.text.DeleteChar(s.caret);
                    s.changed = 1;
                    OnTextChanged();
                }
                break;
            case 13:
                Notify(UIN_EDIT_ENTER, 0, 0);
                break;
            case 22:  // Ctrl+V
                Paste(0);
                OnTextChanged();
                break;
            case 24:  // Ctrl+X
                Copy(1);
                OnTextChanged();
                break;
            default:
                break;
        }
        return;
    }
    // The filter is asked before the selection goes, so a refused character changes nothing.
    if (FilterChar(character)) return;
    if (s.caret != s.anchor) DeleteSelection();
    // A double-byte character arrives whole (lead x 256 + trail); a lone byte
    // of 128 or more has a lead byte of 0 and so inserts nothing.
    char bytes[3] = {};
    if (character >= 128) {
        // 0xB0A1 becomes the bytes B0 and A1, in text order.
        bytes[0] = static_cast<char>((character >> 8) & 0xFF);
        bytes[1] = static_cast<char>(character & 0xFF);
    } else {
        bytes[0] = static_cast<char>(character);
    }
    InsertText(bytes, 0, 0);
    OnTextChanged();
}

int uiEditCtrl::OnImeMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    HWND window = GetRoot() ? GetRoot()->GetHwnd() : nullptr;
    // Finished characters take the same way as typed ones, through the filter and over the
    // selection.
    if (message == pw::WM_IME_CHAR) {
        OnChar(static_cast<unsigned>(wParam), lParam);
    } else if (message == pw::WM_IME_COMPOSITION) {
        std::string text;
        int caret = 0;
        if ((lParam & pw::GCS_COMPSTR) && GetImeCompositionString(window, &text, &caret))
            SetComposition(std::move(text), caret);
        // At the caret as it is now: a keystroke since the last draw may have moved it.
        PlaceImeWindow();
    } else if (message == pw::WM_IME_STARTCOMPOSITION || message == pw::WM_IME_ENDCOMPOSITION) {
        SetComposition({}, 0);
    }
    return 0;
}

void uiEditCtrl::SetComposition(std::string text, int caret) {
    State& s = S();
    // Repeated messages with the same state cause no redraw.
    if (text == s.composition && caret == s.compositionCaret) return;
    s.composition = std::move(text);
    s.compositionCaret = caret;
    Invalidate(nullptr, 1);
}

// Where the caret is now, which is also where the next draw puts it.
void uiEditCtrl::PlaceImeWindow() {
    State& s = S();
    if (!s.font) EnsureFont();
    // The difference of the two offsets is the caret's distance from the left edge of the visible
    // text.
    s.caretX = GetAbsX() + TextX(s.caret, false) - TextX(s.firstVisible, false);
    SetImeCompositionWindow(GetRoot() ? GetRoot()->GetHwnd() : nullptr, s.caretX, GetAbsY(),
                            GetXFontLogFont(s.font));
}

// ---- drawing ----

int uiEditCtrl::Update(float dt) {
    State& s = S();
    // The blink runs on tick differences, so it carries on across the wrap of
    // the 32-bit tick count.
    const uint32_t now = static_cast<uint32_t>(pw::TickCount());
    // The signed difference tells past from future across the wrap: with nextBlink at 0x10 and now
    // at 0xFFFFFFF0 it is -32, so not yet due.
    if (s.focused && (s.nextBlink == 0 || static_cast<int32_t>(now - s.nextBlink) >= 0)) {
        s.caretOn = !s.caretOn;
        s.nextBlink = now + kBlinkPeriod;
        // 0 is reserved for "at the next update", so a due time that lands on it moves by one
        // tick.
        if (s.nextBlink == 0) s.nextBlink = 1;
        Invalidate(nullptr, 1);
    }
    return GUI::Update(dt);
}

int uiEditCtrl::OnDraw(int x, int y, int width, int height) {
    // A bound content is the background.
    Rect visible;
    if (!DrawContentBehind(x, y, width, height, &visible)) return 1;
    Painter* painter = GetPainter();
    const Rect area{x, y, x + width, y + height};
    State& s = S();
    if (!s.font) EnsureFont();
    const uint32_t previous = painter->SetFont(s.font);
    const int sx = TextX(s.firstVisible, false);
    const int cx = TextX(s.caret, false);
    const int ax = s.anchor == s.caret ? cx : TextX(s.anchor, false);
    if (!s.composition.empty())
        DrawComposition(visible, x, y, height);
    else
        painter->DrawText(&visible, x, y, 0, 0, s.textColour, 0, s.text.CharPtr(s.firstVisible), 0);
    // Selected text is painted a second time over the highlight, which has covered the first
    // drawing. While composing there is no highlight, as the characters after the caret are
    // shifted.
    if (s.anchor != s.caret && s.composition.empty()) {
        const Rect selection{x + std::min(cx, ax) - sx, y, x + std::max(cx, ax) - sx, y + height};
        Rect shown;
        if (Rect::Intersect(&shown, &selection, &area)) {
            painter->DrawRect(nullptr, shown.left, shown.top, shown.right - shown.left,
                              shown.bottom - shown.top, 0, s.selectionColour);
            // A selection that starts left of the view has its rectangle cut at the left edge,
            // where the first visible character stands. With the view from 5 and a selection of 2
            // to 8, three characters from 5 on are drawn there.
            const int from = std::max(s.firstVisible, std::min(s.caret, s.anchor));
            const int to = std::max(s.caret, s.anchor);
            painter->DrawText(&visible, shown.left, shown.top, 0, 0, s.selectedTextColour, 0,
                              s.text.CharPtr(from), to - from);
        }
    }
    if (s.caretOn) {
        s.caretX = x + cx - sx;
        // While composing, the caret stands where the input method has it.
        int shown = s.caretX;
        int into = 0;
        if (!s.composition.empty() &&
            GetXFontTextX(s.font, s.composition.c_str(), s.compositionCaret, false, &into))
            shown += into;
        painter->DrawLine(&visible, shown, y, shown, y + height - 1, s.caretColour);
    }
    // The painter is shared, so its previous font is put back.
    painter->SetFont(previous);
    return 1;
}

// The text with the composition between the characters before the caret and
// those after it, underlined in the text colour.
void uiEditCtrl::DrawComposition(const Rect& visible, int x, int y, int height) {
    State& s = S();
    Painter* painter = GetPainter();
    const int before = s.caret - s.firstVisible;
    // A count of 0 means the rest of the text, so with the caret at the left edge the call must be
    // skipped.
    if (before > 0)
        painter->DrawText(&visible, x, y, 0, 0, s.textColour, 0, s.text.CharPtr(s.firstVisible),
                          before);
    // With 8-pixel characters, the view from 2, the caret at 6 and a composition 24 pixels wide,
    // the composition starts at x + 32, its underline ends at x + 55 and the remaining text
    // follows at x + 56.
    const int at = x + TextX(s.caret, false) - TextX(s.firstVisible, false);
    int width = 0;
    const int count = GbkCharCount(s.composition.c_str());
    GetXFontTextX(s.font, s.composition.c_str(), count, false, &width);
    painter->DrawText(&visible, at, y, 0, 0, s.textColour, 0, s.composition.c_str(), 0);
    if (width > 0)
        painter->DrawLine(&visible, at, y + height - 1, at + width - 1, y + height - 1,
                          s.textColour);
    if (s.caret < s.text.GetCharCount())
        painter->DrawText(&visible, at + width, y, 0, 0, s.textColour, 0, s.text.CharPtr(s.caret),
                          0);
}
