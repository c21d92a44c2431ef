// PaintCanvas: a memory canvas in the manner of a GDI device context. It
// draws into a 32-bit bitmap whose rows have the layout of its texture (the
// same stride), so whole blocks of rows move between the two: Fill starts a
// picture from the texture, the drawing calls write the bitmap, and Commit
// copies the bitmap back and turns a key colour transparent.
//
// Colours are pixel values 0x00RRGGBB; what the drawing calls leave in the
// alpha byte is decided by the key pass of Commit. Text is GBK, drawn with
// one-bit glyphs of the glyph source of platform/text.
//
// A resize hands the current texture to a retired list rather than
// destroying it: a frame may still have it queued for drawing. One retired
// texture is kept; the one before it is destroyed at the next resize.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Rect.h"
#include "platform/text/GlyphSource.h"

// Formats of DrawText (the numbers of DrawTextA).
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,  // with DT_SINGLELINE only
    DT_BOTTOM = 0x8,   // with DT_SINGLELINE only
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

class PaintCanvas {
public:
    // Text colour 0xFFFFFF, background colour 0, TRANSPARENT, "宋体" 12.
    PaintCanvas();
    ~PaintCanvas();
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    // Makes a texture of the new size, zero-filled, keeps the old picture in
    // its top-left corner (cut to the new size) and retires the old texture.
    // The same size succeeds when a texture exists. False when the texture
    // can't be made; the canvas then stays as it was.
    bool SetSize(int width, int height);
    uint32_t GetTexture() const { return m_texture; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetRowBytes() const { return m_stride * 4; }
    // The bitmap's rows, GetRowBytes() apart.
    uint32_t* GetBits() { return m_bits.data(); }
    size_t GetRetiredCount();

    // Fills the texture with `colour` and starts the bitmap from it.
    void Fill(uint32_t colour);
    // Copies the bitmap into the texture; pixels of the key colour (red, green
    // and blue) become transparent, all others opaque.
    void Commit(uint32_t key);

    // ---- drawing on the bitmap ----
    uint32_t SetTextColor(uint32_t colour);
    uint32_t SetBkColor(uint32_t colour);
    int SetBkMode(int mode);
    // False when no glyph source has the font (the previous one stays).
    bool SelectFont(const text::LogFont& font);
    // Clipped to the canvas; false when nothing of it is inside.
    bool FillRect(const Rect& rect, uint32_t colour);
    // `count` bytes of `text` (negative: up to the NUL) in `rect`. Lines end
    // at CR and LF unless DT_SINGLELINE; DT_CENTER and DT_RIGHT place each line,
    // DT_VCENTER and DT_BOTTOM the single line. Clipped to the rectangle unless
    // DT_NOCLIP; DT_CALCRECT only sets the rectangle's right and bottom to
    // the text's extent. Returns the height of the text.
    int DrawText(const char* text, int count, Rect* rect, unsigned format);

private:
    struct Line {
        const char* text;
        int bytes;
        int width;
    };
    std::vector<Line> SplitLines(const char* text, int bytes, bool single);
    int CharWidth(uint32_t code);
    void DrawTextLine(const Line& line, int x, int y, const Rect& clip);
    void DropTextures();

    uint32_t m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;  // pixels per row, the texture's
    std::vector<uint32_t> m_bits;

    uint32_t m_textColour = 0xFFFFFF;
    uint32_t m_bkColour = 0;
    int m_bkMode = TRANSPARENT;
    std::unique_ptr<text::GlyphSource> m_font;
    std::vector<uint8_t> m_glyph;

    std::mutex m_lock;  // the retired list
    std::deque<uint32_t> m_retired;
};
