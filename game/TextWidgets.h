// The table's text output besides chat: floating texts that drift while
// they fade (from a pool), text drawn with a one-pixel outline, and the text
// utilities the table uses everywhere.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gui/uiPaintCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "platform/text/GlyphSource.h"

// printf into one shared buffer of 10240 bytes (longer results are cut on a
// character boundary); valid until the next call, so callers copy it at once.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies text into out with "\n" inserted so that no line grows beyond width
// columns (a double-byte character counts 2 and is never split).
void WrapText(std::string* out, const std::string& text, int width);
// The GBK character at byte pos: false (empty, length 0) at or past the end.
bool GetCharAt(std::string* out, int* length, const char* text, unsigned pos);

class uiFloatText : public uiTextCtrl {
public:
    static const GuiClassInfo classInfo;
    const GuiClassInfo* GetClassInfo() const override;

    static constexpr unsigned kMaxFloatSteps = 1800;  // a minute at 30 frames a second

    // Fades out while it moves uniformly to (x, y) in `steps` frames (at
    // most kMaxFloatSteps).
    int FloatTo(int x, int y, unsigned steps);
    int Update(float dt) override;
    void OnMoveEnd() override;

    uint32_t m_startColour = 0;
    uint32_t m_colour = 0;
    unsigned m_alphaStep = 0;
};

// Last in, first out; a new widget when the pool is empty (null on failure).
uiFloatText* GetFloatText();
void ReleaseFloatText(uiFloatText* text);
int GetFloatTextPoolSize();
// Destroys the pooled widgets; the table calls it when it goes.
void DestroyFloatTextPool();

// Text drawn on a canvas with a one-pixel outline; digits can take colours of
// their own. The untouched background stays transparent.
class OutlinedText : public uiPaintCtrl {
public:
    explicit OutlinedText(const text::LogFont* font);

    void SetText(const char* text, unsigned format, int offsetX, int offsetY);
    void SetColors(uint32_t textColour, uint32_t outlineColour, uint32_t digitTextColour,
                   uint32_t digitOutlineColour);
    void OnSize(int width, int height) override;
    const char* GetText() const { return m_text; }

private:
    void Redraw();

    unsigned m_format = 0x24;  // single line, vertically centred
    int m_offsetX = 0;
    int m_offsetY = 0;
    char m_text[256] = {};
    uint32_t m_outlineColour = 0xFF010101;
    uint32_t m_digitOutlineColour = 0xFF010101;
    uint32_t m_textColour = 0xFFFFFFFF;
    uint32_t m_digitTextColour = 0xFFFFFFFF;
    text::LogFont m_logFont;
};
