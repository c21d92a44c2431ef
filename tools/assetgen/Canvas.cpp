/*
 * Draws ARGB pictures in software and packs them as PNG bytes. Geometry and colour are passed as
 * functions: a ShapeTest says whether a point is inside, a Paint gives the colour there, and
 * Canvas::Shape samples both and turns the share of covered samples into alpha. Shapes, lines,
 * glyphs and copied canvases all end in Blend, which clips to the canvas and composites; Fill
 * alone writes pixels directly. Text is split into GBK codes, whose glyphs come from a font cache
 * shared by measuring and drawing.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/XFont.h"

namespace assetgen {

namespace {

// Gives 16 samples a pixel, so edge coverage moves in steps of 1/16.
constexpr int kSamples = 4;  // per axis

int Channel(uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The clamp keeps an overshooting channel from spilling into the bits of its neighbour.
uint32_t Pack(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// One glyph font per size and weight, made on first use.
XFont* FontFor(const TextStyle& style) {
    // Colour and outline are not part of the key, as they are applied when glyphs are stamped. The
    // map owns the fonts until the program ends, so callers must not delete the pointer they get.
    static std::map<std::pair<int, bool>, std::unique_ptr<XFont>> fonts;
    auto& font = fonts[{style.size, style.bold}];
    if (!font) {
        font = std::make_unique<XFont>();
        LogFont logfont;
        // By the LOGFONT convention a negative height asks for the em height, which is what
        // TextStyle::size holds.
        logfont.lfHeight = -style.size;
        logfont.lfWeight = style.bold ? 700 : 400;
        std::strcpy(logfont.lfFaceName, "宋体");
        font->Create(&logfont, XFONT_GREY | (style.bold ? XFONT_BOLD : 0));
    }
    return font.get();
}

// The codes of a GBK text: one byte below 0x80, else lead * 256 + trail.
std::vector<uint32_t> Codes(const std::string& text) {
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // The bytes 0xB4 0xF3 become the one code 0xB4F3. A lead byte at the very end has no
        // partner and is kept as a code of its own, so the read stays within the text.
        if (lead >= 0x81 && i + 1 < text.size())
            codes.push_back(lead << 8 | static_cast<uint8_t>(text[++i]));
        else
            codes.push_back(lead);
    }
    return codes;
}

// TextWidth and Text both step by this value, so the measured width matches the drawn one. Without
// a usable glyph advance, double-byte codes take the font's maximum width and single-byte ones the
// average.
int Advance(XFont* font, uint32_t code) {
    const Glyph* glyph = font->GetGlyph(code);
    if (glyph && glyph->advanceX > 0) return glyph->advanceX;
    const TextMetric& m = font->GetTextMetrics();
    return code > 0x80 ? m.tmMaxCharWidth : m.tmAveCharWidth;
}

}  // namespace

// Alpha is mixed like the colours. Halfway between opaque black and opaque white each colour
// channel is 127.5, rounded to 128.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    auto lerp = [&](int shift) {
        return static_cast<int>(std::lround(Channel(a, shift) * (1 - t) + Channel(b, shift) * t));
    };
    return Pack(lerp(24), lerp(16), lerp(8), lerp(0));
}

// Above 1 the factor closes that part of the gap to 255: 100 at 1.25 becomes 100 + 155 * 0.25, cut
// to 138. Alpha stays as it was.
uint32_t Shade(uint32_t colour, double factor) {
    auto scale = [&](int shift) {
        const int v = Channel(colour, shift);
        return static_cast<int>(factor <= 1 ? v * factor : v + (255 - v) * (factor - 1));
    };
    return Pack(Channel(colour, 24), scale(16), scale(8), scale(0));
}

uint32_t WithAlpha(uint32_t colour, int alpha) {
    return (colour & 0xFFFFFF) | static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24;
}

Paint Flat(uint32_t colour) {
    return [colour](double, double) { return colour; };
}

Paint Vertical(double top, double bottom, uint32_t from, uint32_t to) {
    return [=](double, double y) {
        // Points beyond the band keep the end colours. A band without height gives the first
        // colour and avoids a division by zero.
        const double t = bottom > top ? std::clamp((y - top) / (bottom - top), 0.0, 1.0) : 0;
        return Mix(from, to, t);
    };
}

ShapeTest RoundRect(double x, double y, double w, double h, double radius) {
    return [=](double px, double py) {
        if (px < x || py < y || px > x + w || py > y + h) return false;
        // Moves the point to the nearest spot of the core, the box shrunk by the radius, and then
        // measures the distance to it. In a 20 x 20 box with radius 5, (2, 2) goes to (5, 5) with
        // a squared distance of 18, inside 25; (1, 1) gives 32 and falls outside. std::clamp needs
        // ordered bounds, so the radius may be at most half of w and of h.
        const double cx = std::clamp(px, x + radius, x + w - radius);
        const double cy = std::clamp(py, y + radius, y + h - radius);
        const double dx = px - cx, dy = py - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

ShapeTest Ellipse(double cx, double cy, double rx, double ry) {
    return [=](double px, double py) {
        const double dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    };
}

ShapeTest Polygon(std::initializer_list<std::pair<double, double>> points) {
    // The points are copied because the array behind an initializer_list ends with the call, while
    // the returned test lives on.
    std::vector<std::pair<double, double>> p(points);
    return [p](double px, double py) {
        // Even-odd crossing test.
        bool in = false;
        // Starting j at the last point closes the outline.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const auto [xi, yi] = p[i];
            const auto [xj, yj] = p[j];
            // An edge counts when its ends lie on different sides of py. That leaves out level
            // edges, so the divisor is not zero, and keeps a shared corner from counting twice.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

ShapeTest Union(std::initializer_list<ShapeTest> parts) {
    // Copied for the same reason as the points of Polygon.
    std::vector<ShapeTest> all(parts);
    return [all](double x, double y) {
        for (const ShapeTest& part : all)
            if (part(x, y)) return true;
        return false;
    };
}

ShapeTest Ring(ShapeTest outer, ShapeTest inner) {
    return [outer, inner](double x, double y) { return outer(x, y) && !inner(x, y); };
}

ShapeTest SuitShape(Suit suit, double x, double y, double w, double h) {
    // Unit-box shapes, scaled into the box.
    auto at = [=](double u, double v) { return std::pair{x + u * w, y + v * h}; };
    auto circle = [=](double u, double v, double r) {
        return Ellipse(x + u * w, y + v * h, r * w, r * h);
    };
    switch (suit) {
        case Suit::Diamonds:
            return Polygon({at(0.5, 0), at(0.92, 0.5), at(0.5, 1), at(0.08, 0.5)});
        case Suit::Hearts:
            return Union({circle(0.28, 0.3, 0.26), circle(0.72, 0.3, 0.26),
                          Polygon({at(0.035, 0.4), at(0.965, 0.4), at(0.5, 1)})});
        case Suit::Spades:
            return Union({circle(0.28, 0.6, 0.24), circle(0.72, 0.6, 0.24),
                          Polygon({at(0.05, 0.55), at(0.95, 0.55), at(0.5, 0)}),
                          Polygon({at(0.5, 0.6), at(0.7, 1), at(0.3, 1)})});
        case Suit::Clubs:
            return Union({circle(0.5, 0.26, 0.23), circle(0.25, 0.6, 0.23), circle(0.75, 0.6, 0.23),
                          circle(0.5, 0.55, 0.12),
                          Polygon({at(0.5, 0.5), at(0.7, 1), at(0.3, 1)})});
    }
    // Reached for a value outside the enum; the shape is then empty.
    return [](double, double) { return false; };
}

Canvas::Canvas(int width, int height, uint32_t colour)
    : m_texture(std::make_unique<Texture>(width, height, colour)) {}

// The texture has a single owner, so a copy needs one of its own. Rows are copied one by one at
// pixel width, which keeps the copy independent of the stride.
Canvas::Canvas(const Canvas& other) : Canvas(other.Width(), other.Height()) {
    for (int y = 0; y < Height(); ++y)
        std::memcpy(m_texture->Row(y), other.m_texture->Row(y), sizeof(uint32_t) * Width());
}

void Canvas::Blend(int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    uint32_t& dst = m_texture->Row(y)[x];
    const int sa = Channel(colour, 24);
    if (sa == 0) return;
    const int da = Channel(dst, 24);
    // Colours are stored without their alpha multiplied in, so the weighted sum below is divided
    // by the resulting alpha. Half-opaque red on a clear pixel gives 255 * 128 / 128 = 255: still
    // full red, at alpha 128.
    const int oa = sa + da * (255 - sa) / 255;
    if (oa == 0) return;
    auto over = [&](int shift) {
        return (Channel(colour, shift) * sa + Channel(dst, shift) * da * (255 - sa) / 255) / oa;
    };
    dst = Pack(oa, over(16), over(8), over(0));
}

// Overwrites alpha too, so a clear colour erases what was there.
void Canvas::Fill(int x, int y, int w, int h, uint32_t colour) {
    for (int py = std::max(0, y); py < std::min(Height(), y + h); ++py)
        for (int px = std::max(0, x); px < std::min(Width(), x + w); ++px)
            m_texture->Row(py)[px] = colour;
}

// The box limits which pixels are scanned; it does not move the shape, whose test works in canvas
// coordinates.
void Canvas::Shape(const ShapeTest& inside, const Paint& paint, int x, int y, int w, int h) {
    for (int py = std::max(0, y); py < std::min(Height(), y + h); ++py) {
        for (int px = std::max(0, x); px < std::min(Width(), x + w); ++px) {
            // The pixel's corners and centre agreeing stand for the whole
            // pixel; only edges are sampled in full.
            const int probe = inside(px, py) + inside(px + 1, py) + inside(px, py + 1) +
                              inside(px + 1, py + 1) + inside(px + 0.5, py + 0.5);
            int hits = probe == 5 ? kSamples * kSamples : 0;
            if (probe != 0 && probe != 5) {
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx)
                        hits += inside(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
            }
            if (!hits) continue;
            const uint32_t colour = paint(px + 0.5, py + 0.5);
            // Coverage becomes alpha: 8 of 16 hits on an opaque colour give 255 * 8 / 16 = 127.
            Blend(px, py, WithAlpha(colour, Channel(colour, 24) * hits / (kSamples * kSamples)));
        }
    }
}

void Canvas::Disc(double cx, double cy, double rx, double ry, uint32_t colour) {
    // Rounds outwards so that partly covered rim pixels are scanned: centre 10 with radius 2.5
    // covers columns 7 to 13.
    const int left = static_cast<int>(std::floor(cx - rx)),
              top = static_cast<int>(std::floor(cy - ry));
    Shape(Ellipse(cx, cy, rx, ry), colour, left, top,
          static_cast<int>(std::ceil(cx + rx)) - left + 1,
          static_cast<int>(std::ceil(cy + ry)) - top + 1);
}

void Canvas::Line(double x0, double y0, double x1, double y1, double width, uint32_t colour) {
    // Coverage from the distance to the segment: thin lines are never lost
    // between the samples of a pixel.
    const double dx = x1 - x0, dy = y1 - y0;
    // The lower limit avoids a division by zero when both ends are the same point; the line then
    // becomes a dot.
    const double length2 = std::max(1e-9, dx * dx + dy * dy);
    const double half = width / 2;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    for (int py = top; py <= bottom; ++py)
        for (int px = left; px <= right; ++px) {
            const double cx = px + 0.5, cy = py + 0.5;
            // The nearest point on the segment, from 0 at the start to 1 at the end; the clamp
            // gives the line round ends.
            const double t = std::clamp(((cx - x0) * dx + (cy - y0) * dy) / length2, 0.0, 1.0);
            const double distance = std::hypot(cx - (x0 + t * dx), cy - (y0 + t * dy));
            // For a width of 2, pixels up to 0.5 from the line are full and fade out at 1.5.
            const double coverage = std::clamp(half + 0.5 - distance, 0.0, 1.0);
            if (coverage > 0)
                Blend(px, py, WithAlpha(colour, static_cast<int>(Channel(colour, 24) * coverage)));
        }
}

void Canvas::Draw(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.Height(); ++sy)
        for (int sx = 0; sx < source.Width(); ++sx) Blend(x + sx, y + sy, source.Pixel(sx, sy));
}

int Canvas::TextWidth(const std::string& text, const TextStyle& style) {
    XFont* font = FontFor(style);
    int width = 0;
    for (uint32_t code : Codes(text)) width += Advance(font, code);
    return width;
}

int Canvas::LineHeight(const TextStyle& style) {
    return FontFor(style)->GetHeight();
}

void Canvas::Text(const std::string& text, int x, int y, int boxWidth, Align align,
                  const TextStyle& style) {
    XFont* font = FontFor(style);
    int pen = x;
    // Text wider than the box gives a negative offset and hangs over on both sides.
    if (align == Align::Centre) pen = x + (boxWidth - TextWidth(text, style)) / 2;
    if (align == Align::Right) pen = x + boxWidth - TextWidth(text, style);
    for (uint32_t code : Codes(text)) {
        const Glyph* glyph = font->GetGlyph(code);
        if (glyph) {
            auto stamp = [&](int ox, int oy, uint32_t colour) {
                for (int gy = 0; gy < glyph->boxHeight; ++gy)
                    for (int gx = 0; gx < glyph->boxWidth; ++gx) {
                        // A glyph pixel carries its coverage in the top byte; it scales the alpha
                        // of the colour below.
                        const int coverage = static_cast<int>(glyph->Row(gy)[gx] >> 24);
                        if (coverage)
                            Blend(pen + glyph->left + gx + ox, y + glyph->top + gy + oy,
                                  WithAlpha(colour, Channel(colour, 24) * coverage / 255));
                    }
            };
            // The eight shifted copies go down first, so the glyph's own colour covers their
            // middle and leaves the rim.
            if (style.outline) {
                for (int oy = -1; oy <= 1; ++oy)
                    for (int ox = -1; ox <= 1; ++ox)
                        if (ox || oy) stamp(ox, oy, style.outline);
            }
            stamp(0, 0, style.colour);
        }
        // The pen moves even without a glyph, which leaves a gap of the measured width.
        pen += Advance(font, code);
    }
}

void Canvas::TextIn(const std::string& text, int x, int y, int w, int h, const TextStyle& style) {
    const int line = LineHeight(style);
    // A line taller than the box starts above it by half the excess.
    Text(text, x, y + (h - line) / 2, w, Align::Centre, style);
}

std::string Canvas::Png() const {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    if (!file) return {};
    const bool written =
        WritePng(file, m_texture->GetPixels(), m_texture->GetStride(), Width(), Height(), true);
    // The stream must be closed before the buffer is read, since open_memstream settles pointer
    // and size on flush or close. The buffer then belongs to this function, which frees it after
    // copying.
    std::fclose(file);
    std::string bytes = written ? std::string(buffer, size) : std::string();
    std::free(buffer);
    return bytes;
}

}  // namespace assetgen
