/*
 * Formats, wraps and steps through GBK text, recycles floating text widgets and paints outlined
 * text. A float text comes from GetFloatText, fades a little in each Update after FloatTo, and
 * hides itself and notifies when its move ends; ReleaseFloatText then puts it back in the pool for
 * the next caller. OutlinedText stores its text, offsets and colours and repaints its whole canvas
 * after a change, taking one character at a time from GetCharAt.
 */
#include "game/TextWidgets.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/GbkText.h"

namespace {

// Plain pointers: the table destroys what the pool holds before the engine
// goes, so nothing is left for the static destructors.
std::vector<uiFloatText*> g_floatTexts;

// Redraw passes this to both FillCanvas and CommitCanvas; the two calls must name the same colour
// for the background to be recognised.
constexpr uint32_t kOutlineKey = 0xFF010101;

}  // namespace

const char* FormatText(const char* format, ...) {
    static char buffer[10240];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative result means formatting failed; emptying the buffer keeps a caller from seeing
    // leftover text.
    if (n < 0) {
        buffer[0] = '\0';
    } else if (static_cast<size_t>(n) >= sizeof buffer) {
        // Cut before a double-byte character that lost its trail byte (the
        // lead byte now stands before the NUL, so it is looked at alone).
        size_t keep = 0;
        // The walk starts at the front because a GBK trail byte can have the same value as a lead
        // byte, so looking back from the cut could not tell them apart. If a lead byte falls at
        // 10238, the text ends before it.
        while (keep < sizeof buffer - 1) {
            size_t size = IsGbkLeadByte(static_cast<unsigned char>(buffer[keep])) ? 2 : 1;
            if (keep + size > sizeof buffer - 1) break;
            keep += size;
        }
        buffer[keep] = '\0';
    }
    return buffer;
}

// The result is built apart and assigned at the end, so out may be the same string as text.
void WrapText(std::string* out, const std::string& text, int width) {
    std::string result;
    int column = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t size =
            IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
        result.append(text, pos, size);
        pos += size;
        if (size == 1 && text[pos - 1] == '\n') {
            column = 0;
            continue;
        }
        column += static_cast<int>(size);
        // With width 4, "abcdef" becomes "abcd\nef". No break is added after the last character or
        // before a newline already in the text, which would make an empty line.
        if (column >= width && pos < text.size() && text[pos] != '\n') {
            result += '\n';
            column = 0;
        }
    }
    *out = result;
}

// Null text counts as empty. A lead byte at the very end, with no trail byte, is returned as one
// byte so that the terminator is never taken as part of a character.
bool GetCharAt(std::string* out, int* length, const char* text, unsigned pos) {
    size_t end = text ? std::strlen(text) : 0;
    if (pos >= end) {
        out->clear();
        *length = 0;
        return false;
    }
    int size = IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < end ? 2 : 1;
    out->assign(text + pos, static_cast<size_t>(size));
    *length = size;
    return true;
}

// ---- uiFloatText ----

const GuiClassInfo uiFloatText::classInfo = {"uiFloatText", 20, &GUI::classInfo};

const GuiClassInfo* uiFloatText::GetClassInfo() const {
    return &classInfo;
}

int uiFloatText::FloatTo(int x, int y, unsigned steps) {
    // Zero steps would divide by zero below.
    if (steps == 0) steps = 1;
    // The steps come from the server and the move queues one per frame: a
    // float text never lasts longer than a minute.
    if (steps > kMaxFloatSteps) steps = kMaxFloatSteps;
    m_startColour = m_colour = GetColor();
    // The division rounds down: alpha 255 over 30 steps gives 8, and 30 updates leave 15.
    // OnMoveEnd hides that remainder.
    m_alphaStep = (m_colour >> 24) / steps;
    GUI::Enable(1);
    Show(1);
    return MoveTo(x, y, static_cast<int>(steps), 0);
}

int uiFloatText::Update(float dt) {
    // Signed arithmetic lets the alpha fall below zero and be held at 0; unsigned, it would wrap
    // round to a large value. The low 24 bits, the colour itself, stay unchanged.
    int alpha = static_cast<int>(m_colour >> 24) - static_cast<int>(m_alphaStep);
    if (alpha < 0) alpha = 0;
    m_colour = (static_cast<uint32_t>(alpha) << 24) | (m_colour & 0x00FFFFFF);
    SetColor(m_colour);
    return uiTextCtrl::Update(dt);
}

// The starting colour must come back because FloatTo takes the current colour as its start: a
// reused widget would otherwise begin already faded. The notice goes last, when the widget is
// hidden and restored.
void uiFloatText::OnMoveEnd() {
    m_colour = m_startColour;
    SetColor(m_startColour);
    GUI::Enable(0);
    Show(0);
    Notify(UIN_MOVE_END, 0, 0);
}

// A pooled widget comes back as it was released; nothing here resets its text, font or position,
// so the caller sets what it needs.
uiFloatText* GetFloatText() {
    if (!g_floatTexts.empty()) {
        uiFloatText* text = g_floatTexts.back();
        g_floatTexts.pop_back();
        return text;
    }
    auto* text = new (std::nothrow) uiFloatText;
    if (!text) return nullptr;
    if (!text->Create("uiFloatText", 1, 1, nullptr, 0)) {
        delete text;
        return nullptr;
    }
    return text;
}

// The widget leaves its parent first, since from here on the pool owns it. Release it once per
// GetFloatText: a second entry would be handed out twice and deleted twice.
void ReleaseFloatText(uiFloatText* text) {
    if (!text) return;
    if (text->GetParent()) text->GetParent()->RemoveChild(text, 0);
    g_floatTexts.push_back(text);
}

int GetFloatTextPoolSize() {
    return static_cast<int>(g_floatTexts.size());
}

// Widgets handed out and not yet released are not touched here.
void DestroyFloatTextPool() {
    for (uiFloatText* text : g_floatTexts) delete text;
    g_floatTexts.clear();
}

// ---- OutlinedText ----

OutlinedText::OutlinedText(const text::LogFont* font) {
    if (font) m_logFont = *font;
}

void OutlinedText::SetText(const char* text, unsigned format, int offsetX, int offsetY) {
    // At most 255 bytes, never half a character.
    CopyGbkText(m_text, sizeof m_text, text);
    m_format = format;
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    Redraw();
}

void OutlinedText::SetColors(uint32_t textColour, uint32_t outlineColour, uint32_t digitTextColour,
                             uint32_t digitOutlineColour) {
    m_textColour = textColour;
    m_outlineColour = outlineColour;
    m_digitTextColour = digitTextColour;
    m_digitOutlineColour = digitOutlineColour;
    Redraw();
}

void OutlinedText::OnSize(int width, int height) {
    uiPaintCtrl::OnSize(width, height);
    Redraw();
}

// Without a canvas nothing is drawn, but the stored text and colours remain for the next call,
// such as the one from OnSize.
void OutlinedText::Redraw() {
    PaintCanvas* canvas = GetDC();
    if (!canvas) return;
    FillCanvas(kOutlineKey, 255);
    canvas->SelectFont(m_logFont);
    // By the LOGFONT convention a height may be negative, so its absolute value serves as the cell
    // size.
    const int h = std::abs(m_logFont.lfHeight);
    static const int kRing[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                    {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    int x = 0, y = 0;
    std::string ch;
    int length = 0;
    for (unsigned pos = 0; GetCharAt(&ch, &length, m_text, pos); pos += length) {
        if (ch == "\n") {
            x = 0;
            y += h + 2;
            continue;
        }
        const bool digit = length == 1 && ch[0] >= '0' && ch[0] <= '9';
        const uint32_t fill = digit ? m_digitTextColour : m_textColour;
        const uint32_t outline = digit ? m_digitOutlineColour : m_outlineColour;
        const int cx = x + m_offsetX, cy = y + m_offsetY;
        canvas->SetTextColor(outline & 0x00FFFFFF);
        // The character is drawn eight times, one pixel off in each direction, and the fill goes
        // on top afterwards; the other order would cover the fill.
        for (const auto& d : kRing) {
            Rect cell{cx + d[0], cy + d[1], cx + d[0] + h, cy + d[1] + h + 2};
            canvas->DrawText(ch.data(), length, &cell, m_format);
        }
        canvas->SetTextColor(fill & 0x00FFFFFF);
        Rect cell{cx, cy, cx + h, cy + h + 2};
        canvas->DrawText(ch.data(), length, &cell, m_format);
        // A double-byte character advances by the full height and a single byte by half: 16 and 8
        // pixels at height 16.
        x += length == 2 ? h : h / 2;
    }
    CommitCanvas(kOutlineKey, 255);
}
