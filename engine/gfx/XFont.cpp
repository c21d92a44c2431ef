/*
 * Draws and measures GBK text, with glyphs turned into alpha textures on first use and kept in
 * pages. Create has to open the glyph source first, since line heights, width limits and blank
 * glyphs come from its metrics. Layout walks the string, breaking or shortening lines, and hands
 * each placed character to a callback: DrawText blends there, while measuring keeps only the
 * extent, which MeasureText remembers for short texts. GetTextX and HitTest use the simpler
 * WalkLine, which applies no width limit.
 */
#include "engine/gfx/XFont.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/GbkText.h"
#include "engine/gfx/BlendModeBlits.h"

namespace {

// The code of the character at p and the bytes it takes: a lead byte with a
// trail byte that is not the NUL forms lead × 256 + trail.
uint32_t DecodeChar(const char* p, int* size) {
    const auto lead = static_cast<unsigned char>(p[0]);
    // A lead byte right before the NUL counts as a one-byte character, so a walk that adds size
    // never steps over the terminator.
    if (IsGbkLeadByte(lead) && p[1] != '\0') {
        *size = 2;
        return lead << 8 | static_cast<unsigned char>(p[1]);
    }
    *size = 1;
    return lead;
}

// CR and LF are tested one at a time, so the pair CR LF makes two breaks in Layout.
bool IsLineBreak(uint32_t code) {
    return code == '\r' || code == '\n';
}

// The ellipsis of one-line mode is laid out from here, never written into the
// caller's text.
constexpr char kEllipsis[] = "...";

}  // namespace

XFont::XFont() = default;

XFont::~XFont() = default;

bool XFont::Create(const LogFont* logfont, uint32_t flags) {
    if (logfont) {
        m_logfont = *logfont;
    } else {
        m_logfont = LogFont{};
        m_logfont.lfHeight = 12;
        m_logfont.lfWeight = 400;
        m_logfont.lfCharSet = 1;
        std::strcpy(m_logfont.lfFaceName, "宋体");
    }
    // Non-zero flags replace the italic and underline settings of the given logfont, even
    // XFONT_GREY alone; its weight survives unless a weight flag is set, and the heaviest flag
    // wins.
    if (flags != 0) {
        if (flags & XFONT_HEAVY) {
            m_logfont.lfWeight = 900;
        } else if (flags & XFONT_BOLD) {
            m_logfont.lfWeight = 700;
        } else if (flags & XFONT_LIGHT) {
            m_logfont.lfWeight = 300;
        }
        m_logfont.lfItalic = (flags & XFONT_ITALIC) ? 1 : 0;
        m_logfont.lfUnderline = (flags & XFONT_UNDERLINE) ? 1 : 0;
    }
    m_glyphFormat = (flags & XFONT_GREY) ? text::GGO_GRAY8_BITMAP : text::GGO_BITMAP;
    m_source = text::OpenGlyphSource(m_logfont, m_glyphFormat);
    // After a failure m_source is null and m_metrics is left as it was; MakeGlyph then gives blank
    // glyphs.
    if (!m_source) return false;
    m_metrics = m_source->GetTextMetrics();
    return true;
}

int XFont::SetWidthLimit(int limit) {
    const int previous = m_widthLimit;
    if (limit <= 0) {
        m_widthLimit = 0;
    } else {
        // A limit below the widest character is raised to it: with tmMaxCharWidth 16, asking for
        // 10 stores 16. The metrics must be loaded by then, so call this after Create.
        m_widthLimit = std::max(limit, m_metrics.tmMaxCharWidth);
    }
    return previous;
}

// The top byte is alpha; at 0 DrawText still lays the text out but draws no glyphs.
uint32_t XFont::SetTextColour(uint32_t colour) {
    return std::exchange(m_textColour, colour);
}

uint32_t XFont::SetBackColour(uint32_t colour) {
    return std::exchange(m_backColour, colour);
}

void XFont::LoadGlyph(uint32_t code) {
    if (code >= GLYPH_SLOTS) return;
    std::lock_guard<std::mutex> guard(m_lock);
    // Looked up again under the lock, since another thread may have made the glyph after GetGlyph
    // missed it. The lock also covers m_scratch, which MakeGlyph reuses.
    if (CachedGlyph(code)) return;
    try {
        std::unique_ptr<GlyphPage>& page = m_pages[code / kPageCodes];
        if (!page) page = std::make_unique<GlyphPage>();
        (*page)[code % kPageCodes] = MakeGlyph(code);
    } catch (...) {
        // No memory for the glyph's texture: the slot stays empty and the
        // character is laid out without pixels.
    }
}

const Glyph* XFont::GetGlyph(uint32_t code) {
    if (code >= GLYPH_SLOTS) return nullptr;
    if (const Glyph* glyph = CachedGlyph(code)) return glyph;
    LoadGlyph(code);
    // Still null when LoadGlyph ran out of memory, so callers have to test the result.
    return CachedGlyph(code);
}

int XFont::GlyphPagesHeld() const {
    int held = 0;
    for (const auto& page : m_pages) held += page != nullptr;
    return held;
}

std::unique_ptr<Glyph> XFont::MakeGlyph(uint32_t code) {
    if (!m_source) return MakeBlankGlyph();
    text::GlyphMetrics gm;
    // The first call, without a buffer, only asks for the size; the second fills m_scratch and
    // must report the same size. Blank results are cached like real glyphs, so the source is not
    // asked again for that code.
    const uint32_t size = m_source->GetGlyphOutline(code, m_glyphFormat, &gm, 0, nullptr);
    if (size == text::GLYPH_ERROR || size == 0) return MakeBlankGlyph();
    if (m_scratch.size() < size) m_scratch.resize(size);
    if (m_source->GetGlyphOutline(code, m_glyphFormat, &gm, size, m_scratch.data()) != size) {
        return MakeBlankGlyph();
    }
    const int width = int(gm.gmBlackBoxX);
    const int height = int(gm.gmBlackBoxY);
    const uint32_t rowBytes = text::GlyphRowBytes(m_glyphFormat, gm.gmBlackBoxX);
    // The loops below read height rows of rowBytes each, so the box must fit into the bytes
    // actually delivered.
    if (width <= 0 || height <= 0 || uint64_t(rowBytes) * height > size) return MakeBlankGlyph();
    auto glyph = std::make_unique<Glyph>(width, height);
    uint32_t* pixels = glyph->GetPixels();
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = m_scratch.data() + size_t(row) * rowBytes;
        uint32_t* dst = pixels + size_t(row) * glyph->GetStride();
        for (int col = 0; col < width; ++col) {
            uint32_t alpha;
            if (m_glyphFormat == text::GGO_BITMAP) {
                // One bit per pixel, highest bit first: column 10 tests byte 1 with mask 0x20.
                alpha = (src[col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
            } else {
                // Grey levels run from 0 to 64: 32 becomes 128, and 64 would give 256, hence the
                // cap at 255.
                alpha = std::min<uint32_t>(255, 4u * src[col]);
            }
            // Only coverage is stored, in the alpha byte; the text colour comes in when DrawText
            // tints, so one glyph serves all colours.
            dst[col] = alpha << 24;
        }
    }
    glyph->boxWidth = width;
    glyph->boxHeight = height;
    glyph->left = gm.gmptGlyphOriginX;
    // The origin is measured upwards from the baseline, top downwards from the line's top: ascent
    // 14 and origin 10 give 4.
    glyph->top = m_metrics.tmAscent - gm.gmptGlyphOriginY;
    glyph->advanceX = gm.gmCellIncX;
    glyph->advanceY = gm.gmCellIncY;
    return glyph;
}

std::unique_ptr<Glyph> XFont::MakeBlankGlyph() const {
    // At least 1 each way, because a texture needs positive sides.
    const int width = std::max(1, m_metrics.tmAveCharWidth);
    const int height = std::max(1, m_metrics.tmHeight);
    auto glyph = std::make_unique<Glyph>(width, height);
    glyph->boxWidth = width;
    glyph->boxHeight = height;
    return glyph;
}

// The width to keep free for the ellipsis: 0 when the first line fits, else three average
// characters. With limit 50 and every character 8 wide, the seventh would end at 56, so 24 is
// reserved.
int XFont::EllipsisReserve(const char* text) const {
    if (m_widthLimit == 0 || !text) return 0;
    int pen = 0;
    for (const char* p = text; *p;) {
        int size = 0;
        const uint32_t code = DecodeChar(p, &size);
        if (IsLineBreak(code)) break;
        const int w = Advance(code);
        if (m_widthLimit < pen + w) return 3 * m_metrics.tmAveCharWidth;
        pen += w;
        p += size;
    }
    return 0;
}

// The one layout of DrawText and MeasureText. `place(code, pen, lineTop, w)`
// is called for each character that takes a cell; lineTop counts from 0.
template <class Place>
XFont::LayoutEnd XFont::Layout(uint32_t flags, const char* text, int maxChars, Place&& place) {
    LayoutEnd end;
    if (!text) return end;
    // Without a width limit TEXT_ONE_LINE has no effect, and line breaks in the text still start
    // new lines.
    const bool oneLine = (flags & TEXT_ONE_LINE) && m_widthLimit != 0;
    int reserve = oneLine ? EllipsisReserve(text) : 0;
    int pen = 0;
    int lineTop = 0;
    int count = 0;
    auto newLine = [&] {
        end.width = std::max(end.width, pen);
        pen = 0;
        lineTop += m_metrics.tmHeight;
        ++end.breaks;
    };
    for (const char* p = text; *p;) {
        if (maxChars > 0 && count >= maxChars) break;
        int size = 0;
        uint32_t code = DecodeChar(p, &size);
        if (IsLineBreak(code)) {
            if (oneLine) break;
            newLine();
            p += size;
            ++count;
            continue;
        }
        int w = Advance(code);
        // An exact fit is allowed. With limit 50, reserve 24 and characters 8 wide, three are
        // placed (16 + 8 + 24 = 48) and the fourth (56) brings in the ellipsis.
        if (m_widthLimit != 0 && m_widthLimit < pen + w + reserve) {
            if (reserve != 0) {
                // Clearing the reserve lets the dots use the space kept for them and stops a
                // second switch. From here p walks kEllipsis, whose NUL ends the loop, so the rest
                // of the text is never visited.
                reserve = 0;
                p = kEllipsis;
                code = DecodeChar(p, &size);
                w = Advance(code);
            } else if (!oneLine && pen > 0) {
                // At the start of a line the character is placed even when it
                // is wider than the limit: breaking there again would never end.
                newLine();
            }
        }
        // Loaded before the callback, because DrawText only looks in the cache. Measuring
        // therefore loads glyphs too, unless MeasureText finds a remembered extent.
        GetGlyph(code);
        place(code, pen, lineTop, w);
        pen += w;
        p += size;
        ++count;
    }
    end.width = std::max(end.width, pen);
    return end;
}

TextExtent XFont::LayOutExtent(uint32_t flags, const char* text, int maxChars) {
    LayoutEnd end = Layout(flags, text, maxChars, [](uint32_t, int, int, int) {});
    // Wrapped lines count as breaks like CR or LF do, so text with one break is two line heights
    // tall.
    return {end.width, (end.breaks + 1) * m_metrics.tmHeight};
}

TextExtent XFont::MeasureText(uint32_t flags, const char* text, int maxChars) {
    if (!text) return LayOutExtent(flags, text, maxChars);
    // The scan stops one byte past the cap, enough to tell that a text is too long to remember;
    // such texts are laid out on every call.
    const size_t length = strnlen(text, kMeasuredBytes + 1);
    if (length > kMeasuredBytes) return LayOutExtent(flags, text, maxChars);
    // FNV-1a over eight bytes at a time, then the layout's inputs.
    uint64_t hash = 0xCBF29CE484222325u;
    auto mix = [&hash](uint64_t v) { hash = (hash ^ v) * 0x100000001B3u; };
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        mix(word);
    }
    uint64_t last = 0;
    std::memcpy(&last, text + i, length - i);
    // At most 7 bytes are left over, padded with zeros; mixing in the length tells texts of
    // different sizes apart.
    mix(last ^ uint64_t(length) << 56);
    mix(flags);
    mix(uint32_t(m_widthLimit));
    mix(uint32_t(maxChars));
    // Multiplication carries only upwards, so the high bits are folded down before the remainder
    // picks a set.
    hash ^= hash >> 29;
    if (m_measured.empty()) {
        m_measured.resize(2 * kMeasuredSets);
        m_measuredNext.resize(kMeasuredSets);
    }
    const size_t set = hash % kMeasuredSets;
    for (size_t way = 0; way < 2; ++way) {
        const MeasuredText& kept = m_measured[2 * set + way];
        // The hash only narrows the search; comparing every input and the text itself keeps a
        // collision from returning a wrong extent.
        if (kept.hash == hash && kept.flags == flags && kept.widthLimit == m_widthLimit &&
            kept.maxChars == maxChars && kept.text.size() == length &&
            std::memcmp(kept.text.data(), text, length) == 0) {
            // m_measuredNext names the way to overwrite next, so a hit points it at the other one
            // and the entry used last survives.
            m_measuredNext[set] = uint8_t(way ^ 1);
            return kept.extent;
        }
    }
    MeasuredText& slot = m_measured[2 * set + m_measuredNext[set]];
    m_measuredNext[set] ^= 1;
    const TextExtent extent = LayOutExtent(flags, text, maxChars);
    slot.hash = hash;
    slot.flags = flags;
    slot.widthLimit = m_widthLimit;
    slot.maxChars = maxChars;
    slot.extent = extent;
    slot.text.assign(text, length);
    return extent;
}

void XFont::DrawText(Texture* target, int x, int y, uint32_t flags, const char* text,
                     const Rect& clip, int blendMode) {
    if (!target || !text || !*text || Rect::IsEmpty(&clip)) return;
    const uint32_t colour = m_textColour;
    const uint32_t back = m_backColour;
    const int height = m_metrics.tmHeight;
    Layout(flags, text, 0, [&](uint32_t code, int pen, int lineTop, int w) {
        const int left = x + pen;
        const int top = y + lineTop;
        // The background goes down cell by cell, before the cell's own glyph, and covers the full
        // advance and line height even where the glyph is smaller.
        if (back >> 24) {
            Rect cell{left, top, left + w, top + height};
            Rect area;
            if (Rect::Intersect(&area, &cell, &clip)) {
                target->BlendRect(area.left, area.top, area.right - area.left,
                                  area.bottom - area.top, back);
            }
        }
        const Glyph* glyph = code < GLYPH_SLOTS ? CachedGlyph(code) : nullptr;
        if (!glyph || (colour >> 24) == 0) return;
        Rect box{left + glyph->left, top + glyph->top, left + glyph->left + glyph->boxWidth,
                 top + glyph->top + glyph->boxHeight};
        Rect area;
        if (!Rect::Intersect(&area, &box, &clip)) return;
        // The glyph is read from the offset that clipping cut away: a box starting at 95 under a
        // clip starting at 100 begins at glyph column 5.
        TintInMode(*target, blendMode, area.left, area.top, *glyph, area.left - box.left,
                   area.top - box.top, area.right - area.left, area.bottom - area.top, colour);
    });
}

// Walks one line of text: visit(n, pen, w) for each character until it
// returns true. Returns the pen at the end, or -1 at a CR or LF (the callers
// refuse multi-line text).
template <class Visit>
int XFont::WalkLine(const char* text, Visit&& visit) const {
    int pen = 0;
    int n = 0;
    for (const char* p = text; *p; ++n) {
        int size = 0;
        const uint32_t code = DecodeChar(p, &size);
        if (IsLineBreak(code)) return -1;
        const int w = Advance(code);
        if (visit(n, pen, w)) return pen;
        pen += w;
        p += size;
    }
    return pen;
}

// The index counts characters, not bytes. The walk stops at the wanted character, so only a line
// break at or before it makes this fail.
bool XFont::GetTextX(const char* text, int index, bool include, int* x) const {
    if (index < 0 || !x || !text) return false;
    bool found = false;
    const int end = WalkLine(text, [&](int n, int pen, int w) {
        if (n != index) return false;
        *x = pen + (include ? w : 0);
        return found = true;
    });
    if (end < 0) return false;
    // At or past the end: the whole width, where the caret after the last
    // character stands.
    if (!found) *x = end;
    return true;
}

bool XFont::HitTest(const char* text, int x, int* index, int* pastHalf) const {
    if (!text || !index || !pastHalf) return false;
    // Left of the text counts as past the middle of a character before the first one; the text is
    // not examined for line breaks in this case.
    if (x < 0) {
        *index = -1;
        *pastHalf = 1;
        return true;
    }
    int count = 0;
    bool found = false;
    const int end = WalkLine(text, [&](int n, int pen, int w) {
        count = n + 1;
        // A cell includes its left edge but not its right. With pen 10 and width 9, x = 14 is in
        // the first half and x = 15 past it, as 9 / 2 rounds down to 4.
        if (x >= pen + w) return false;
        *index = n;
        *pastHalf = (x - pen) > w / 2 ? 1 : 0;
        return found = true;
    });
    if (end < 0) return false;
    // Right of the text, the index is the character count, one past the last character; for empty
    // text that is 0.
    if (!found) {
        *index = count;
        *pastHalf = 1;
    }
    return true;
}
