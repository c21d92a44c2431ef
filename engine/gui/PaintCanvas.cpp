/*
 * Draws filled rectangles and GBK text into m_bits, a memory copy of the texture's pixels, and
 * moves the result to the texture on request. SetSize creates both and has to succeed first;
 * FillRect and DrawText then change only m_bits, and Commit copies that to the texture. Fill works
 * the other way, painting the texture and copying it back. DrawText measures and splits the text
 * with SplitLines, then places each line for DrawTextLine to rasterise.
 */
#include "engine/gui/PaintCanvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/GbkText.h"
#include "engine/gfx/TextureHandles.h"

namespace {

constexpr uint32_t kPixelColour = 0xFFFFFF;

// A two-byte character is packed lead byte first: bytes 0xCB 0xCE become 0xCBCE. Callers make sure
// a second byte exists before asking for a pair.
uint32_t CharCode(const char* p) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (GbkCharSize(p) == 2) return lead * 256u + static_cast<unsigned char>(p[1]);
    return lead;
}

// The part of `r` inside `bounds`; false when nothing is.
bool ClipRect(const Rect& r, const Rect& bounds, Rect* out) {
    return Rect::Intersect(out, &r, &bounds) != 0;
}

}  // namespace

PaintCanvas::PaintCanvas() {
    text::LogFont font;
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    std::strncpy(font.lfFaceName, "宋体", sizeof(font.lfFaceName) - 1);
    SelectFont(font);
}

PaintCanvas::~PaintCanvas() {
    DropTextures();
}

void PaintCanvas::DropTextures() {
    DestroyTexture(m_texture);
    m_texture = 0;
    // The lock covers the retired list only; m_texture is changed without it.
    std::lock_guard<std::mutex> hold(m_lock);
    for (uint32_t t : m_retired) DestroyTexture(t);
    m_retired.clear();
}

size_t PaintCanvas::GetRetiredCount() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_retired.size();
}

bool PaintCanvas::SetSize(int width, int height) {
    if (m_texture && width == m_width && height == m_height) return true;
    // The bitmap is replaced only once the new texture exists: a failed resize
    // leaves the old picture whole, never a size without rows behind it.
    const uint32_t texture = CreateTexture(width, height, 0);
    if (!texture) return false;
    if (m_texture) {
        // The old picture is cut to the new size: a smaller canvas must not
        // receive the rows and columns it no longer has.
        BlitTexture(texture, 0, 0, m_texture, 0, 0, std::min(width, m_width),
                    std::min(height, m_height));
        std::lock_guard<std::mutex> hold(m_lock);
        // The replaced texture outlives this resize and is destroyed by the next one: going from A
        // to B to C, A goes when B is retired. At most one texture waits here between calls.
        m_retired.push_back(m_texture);
        if (m_retired.size() > 1) {
            DestroyTexture(m_retired.front());
            m_retired.pop_front();
        }
    }
    m_texture = texture;
    m_width = width;
    m_height = height;
    // Rows in m_bits are as far apart as the texture's, which need not equal m_width, so row
    // addresses use m_stride and clipping uses m_width.
    m_stride = GetTextureWidth(texture, 0);
    const uint32_t* pixels = GetTexturePixels(texture);
    // The bitmap is reloaded from the new texture, so drawing that was not committed before a
    // change of size is lost.
    m_bits.assign(pixels, pixels + static_cast<size_t>(m_stride) * static_cast<size_t>(height));
    return true;
}

void PaintCanvas::Fill(uint32_t colour) {
    if (!m_texture) return;
    FillTextureRect(m_texture, 0, 0, m_width, m_height, colour);
    // Copying the whole texture back also replaces whatever was drawn in m_bits and not yet
    // committed.
    std::memcpy(m_bits.data(), GetTexturePixels(m_texture), m_bits.size() * sizeof(uint32_t));
}

void PaintCanvas::Commit(uint32_t key) {
    if (!m_texture) return;
    std::memcpy(GetTexturePixels(m_texture), m_bits.data(), m_bits.size() * sizeof(uint32_t));
    SetTexturePixels(m_texture, 0, 0, m_width, m_height, key, 32, nullptr, 0);
}

// Returns the previous colour. The top byte is dropped, so 0xFF102030 is stored as 0x102030.
uint32_t PaintCanvas::SetTextColor(uint32_t colour) {
    return std::exchange(m_textColour, colour & kPixelColour);
}

uint32_t PaintCanvas::SetBkColor(uint32_t colour) {
    return std::exchange(m_bkColour, colour & kPixelColour);
}

int PaintCanvas::SetBkMode(int mode) {
    return std::exchange(m_bkMode, mode == OPAQUE ? OPAQUE : TRANSPARENT);
}

// The new source replaces the old one only after it has opened, so a failed selection leaves the
// current font in use.
bool PaintCanvas::SelectFont(const text::LogFont& font) {
    std::unique_ptr<text::GlyphSource> source = text::OpenGlyphSource(font, text::GGO_BITMAP);
    if (!source) return false;
    m_font = std::move(source);
    return true;
}

bool PaintCanvas::FillRect(const Rect& rect, uint32_t colour) {
    Rect r;
    if (!ClipRect(rect, Rect{0, 0, m_width, m_height}, &r)) return false;
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = m_bits.data() + static_cast<size_t>(y) * m_stride;
        std::fill(row + r.left, row + r.right, colour & kPixelColour);
    }
    return true;
}

// The zero-size query fetches metrics without a bitmap. A character the font fails on counts as 0
// wide, matching DrawTextLine, which skips it without advancing.
int PaintCanvas::CharWidth(uint32_t code) {
    text::GlyphMetrics metrics;
    if (m_font->GetGlyphOutline(code, text::GGO_BITMAP, &metrics, 0, nullptr) == text::GLYPH_ERROR)
        return 0;
    return metrics.gmCellIncX;
}

// Breaks only at CR, LF or the pair CR LF, never to fit a width. "ab\r\ncd" gives two lines,
// "ab\n" gives "ab" and an empty one, and empty text gives one empty line. The lines point into
// the caller's text, which must stay alive while they are used.
std::vector<PaintCanvas::Line> PaintCanvas::SplitLines(const char* text, int bytes, bool single) {
    std::vector<Line> lines;
    const char* end = text + bytes;
    const char* start = text;
    int width = 0;
    for (const char* p = text; p < end;) {
        if (*p == '\r' || *p == '\n') {
            if (single) {  // shown as nothing on a single line
                ++p;
                continue;
            }
            lines.push_back({start, static_cast<int>(p - start), width});
            p += (p[0] == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            start = p;
            width = 0;
            continue;
        }
        // A lead byte that ends the text is taken as a single byte, so nothing past the end is
        // read.
        const int size = p + 1 < end ? GbkCharSize(p) : 1;
        width += CharWidth(size == 2 ? CharCode(p) : static_cast<unsigned char>(*p));
        p += size;
    }
    lines.push_back({start, static_cast<int>(end - start), width});
    return lines;
}

// The clip must lie inside the canvas: pixels are written to m_bits with no check other than the
// clip's.
void PaintCanvas::DrawTextLine(const Line& line, int x, int y, const Rect& clip) {
    const text::TextMetric& tm = m_font->GetTextMetrics();
    if (m_bkMode == OPAQUE) {
        Rect cell{x, y, x + line.width, y + tm.tmHeight};
        Rect r;
        if (ClipRect(cell, clip, &r)) FillRect(r, m_bkColour);
    }
    const char* end = line.text + line.bytes;
    for (const char* p = line.text; p < end;) {
        if (*p == '\r' || *p == '\n') {
            ++p;
            continue;
        }
        const int size = p + 1 < end ? GbkCharSize(p) : 1;
        const uint32_t code = size == 2 ? CharCode(p) : static_cast<unsigned char>(*p);
        p += size;
        text::GlyphMetrics gm;
        const uint32_t need = m_font->GetGlyphOutline(code, text::GGO_BITMAP, &gm, 0, nullptr);
        if (need == text::GLYPH_ERROR) continue;
        // A glyph without a bitmap needs 0 bytes; it draws nothing but still advances x below.
        if (need > 0) {
            m_glyph.resize(need);
            m_font->GetGlyphOutline(code, text::GGO_BITMAP, &gm, need, m_glyph.data());
            const uint32_t rowBytes = text::GlyphRowBytes(text::GGO_BITMAP, gm.gmBlackBoxX);
            const int left = x + gm.gmptGlyphOriginX;
            // The glyph's origin is measured up from the baseline: with y = 20, ascent 10 and
            // origin 8, its top row is 22.
            const int top = y + tm.tmAscent - gm.gmptGlyphOriginY;
            for (uint32_t gy = 0; gy < gm.gmBlackBoxY; ++gy) {
                const int py = top + static_cast<int>(gy);
                if (py < clip.top || py >= clip.bottom) continue;
                const uint8_t* bits = m_glyph.data() + gy * rowBytes;
                uint32_t* row = m_bits.data() + static_cast<size_t>(py) * m_stride;
                for (uint32_t gx = 0; gx < gm.gmBlackBoxX; ++gx) {
                    const int px = left + static_cast<int>(gx);
                    if (px < clip.left || px >= clip.right) continue;
                    // Each byte holds eight pixels, leftmost in the highest bit: gx = 10 tests
                    // byte 1 with mask 0x20. Clear bits leave the background as it is.
                    if (bits[gx / 8] & (0x80 >> (gx % 8))) row[px] = m_textColour;
                }
            }
        }
        x += gm.gmCellIncX;
    }
}

// Returns the height of all lines, even when clipping leaves nothing to draw. A negative count
// means the text ends at its terminator.
int PaintCanvas::DrawText(const char* text, int count, Rect* rect, unsigned format) {
    if (!text || !rect || !m_font) return 0;
    const int bytes = count < 0 ? static_cast<int>(std::strlen(text)) : count;
    const bool single = (format & DT_SINGLELINE) != 0;
    const std::vector<Line> lines = SplitLines(text, bytes, single);
    const int lineHeight = m_font->GetTextMetrics().tmHeight;
    const int height = lineHeight * static_cast<int>(lines.size());
    // Measuring only: right and bottom are rewritten around the unchanged left and top, and
    // nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    const Rect canvas{0, 0, m_width, m_height};
    Rect clip;
    // DT_NOCLIP lifts the limit of the rectangle but not that of the canvas, which keeps
    // DrawTextLine inside m_bits.
    if (!ClipRect((format & DT_NOCLIP) ? canvas : *rect, canvas, &clip)) return height;
    int y = rect->top;
    // Vertical placement applies to single-line text only: a 12-high line in a 20-high rectangle
    // starts 4 lower.
    if (single && (format & DT_VCENTER))
        y += (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - lineHeight;
    for (const Line& line : lines) {
        int x = rect->left;
        // A line wider than the rectangle overhangs both sides equally: 60 in 40 starts 10 to the
        // left.
        if (format & DT_CENTER)
            x += (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        DrawTextLine(line, x, y, clip);
        y += lineHeight;
    }
    return height;
}
