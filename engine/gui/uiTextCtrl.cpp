/*
 * Draws one text in a widget, with all its state in a heap Record that the constructor hangs on
 * subclassData. Setting a text, font or auto-size measures the text again through Measure, and
 * OnDraw aligns by that stored extent instead of measuring on each draw. The setters call
 * Invalidate first, while the widget still has its old size and contents.
 */
#include "engine/gui/uiTextCtrl.h"

#include <cstdarg>
#include <cstdio>

#include "engine/gfx/FontHandles.h"
#include "engine/gui/TextBuffer.h"

struct uiTextCtrl::Record {
    TextBuffer format;
    TextBuffer text;
    uint32_t font = 0;
    uint32_t colour = 0xFFFFFFFF;
    int horizontal = -1;
    int vertical = -1;
    int autoSize = 1;
    // Extent found by the last Measure; emptying the text leaves it as it was.
    int measuredWidth = 0;
    int measuredHeight = 0;
};

const GuiClassInfo uiTextCtrl::classInfo = {"uiTextCtrl", sizeof(uiTextCtrl), &GUI::classInfo};

uiTextCtrl::uiTextCtrl() {
    GetImpl()->subclassData = new Record;
    GetImpl()->drawsOwnArea = true;
}

uiTextCtrl::~uiTextCtrl() {
    // State() casts the untyped pointer back to Record, so both text buffers are destroyed with
    // it.
    delete &State();
    GetImpl()->subclassData = nullptr;
}

const GuiClassInfo* uiTextCtrl::GetClassInfo() const {
    return &classInfo;
}

uiTextCtrl::Record& uiTextCtrl::State() const {
    return *static_cast<Record*>(GetImpl()->subclassData);
}

int uiTextCtrl::SetText(const char* text, int count) {
    Invalidate(nullptr, 1);
    Record& r = State();
    r.text.Clear();
    if (!text || !*text) return 0;
    const int inserted = r.text.Insert(-1, text, count);
    // Setting the same font again measures the new text, and looks up the default font if none is
    // known yet.
    SetFont(r.font);
    return inserted;
}

int uiTextCtrl::SetTextF(const char* format, ...) {
    Invalidate(nullptr, 1);
    if (!format) return SetText(nullptr, 0);
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up its argument list, so the second pass needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    int result = 0;
    // Formatting goes to a separate buffer because SetText clears the text first; an argument may
    // therefore point into the current text.
    TextBuffer& buffer = State().format;
    buffer.Clear();
    if (length >= 0) {
        if (char* out = buffer.Reserve(static_cast<uint32_t>(length) + 1)) {
            std::vsnprintf(out, static_cast<size_t>(length) + 1, format, again);
            result = SetText(out, 0);
        }
    }
    va_end(again);
    return result;
}

void uiTextCtrl::Clear() {
    Invalidate(nullptr, 1);
    State().text.Clear();
}

const char* uiTextCtrl::GetText() const {
    return State().text.GetText();
}

void uiTextCtrl::Measure() {
    Record& r = State();
    // The extent holds the width in its low 32 bits and the height in its high 32:
    // 0x0000001000000040 is 64 wide and 16 high.
    const uint64_t extent = MeasureXFontText(r.font, 0, 0, r.text.GetText(), r.text.GetCharCount());
    r.measuredWidth = static_cast<int>(static_cast<uint32_t>(extent));
    r.measuredHeight = static_cast<int>(static_cast<uint32_t>(extent >> 32));
    if (r.autoSize) SetSize(r.measuredWidth, r.measuredHeight);
}

uint32_t uiTextCtrl::SetFont(uint32_t font) {
    Invalidate(nullptr, 1);
    Record& r = State();
    const uint32_t previous = r.font;
    if (font == 0) {
        Painter* painter = GetPainter();
        font = painter ? painter->GetDefaultFont() : 0;
    }
    r.font = font;
    Measure();
    return previous;
}

void uiTextCtrl::SetAutoSize(int on) {
    Invalidate(nullptr, 1);
    State().autoSize = on;
    Measure();
}

uint32_t uiTextCtrl::SetColor(uint32_t colour) {
    Invalidate(nullptr, 1);
    const uint32_t previous = State().colour;
    State().colour = colour;
    return previous;
}

uint32_t uiTextCtrl::GetColor() const {
    return State().colour;
}

void uiTextCtrl::SetAlign(int horizontal, int vertical) {
    Invalidate(nullptr, 1);
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    State().horizontal = sign(horizontal);
    State().vertical = sign(vertical);
}

int uiTextCtrl::OnDraw(int x, int y, int width, int height) {
    // A bound content is the background.
    Rect visible;
    if (!DrawContentBehind(x, y, width, height, &visible)) return 1;
    Painter* painter = GetPainter();
    Record& r = State();
    // A widget without a font when its text was set gets one here, which also measures the text
    // for the offsets below.
    if (!r.font) SetFont(0);
    const uint32_t previous = painter->SetFont(r.font);
    // With a width of 100 and a text of 60, centring adds 20 and right alignment 40.
    if (r.horizontal == 0)
        x += (width - r.measuredWidth) / 2;
    else if (r.horizontal > 0)
        x += width - r.measuredWidth;
    if (r.vertical == 0)
        y += (height - r.measuredHeight) / 2;
    else if (r.vertical > 0)
        y += height - r.measuredHeight;
    painter->DrawText(&visible, x, y, 0, 0, r.colour, 0, r.text.GetText(), r.text.GetCharCount());
    painter->SetFont(previous);
    return 1;
}
