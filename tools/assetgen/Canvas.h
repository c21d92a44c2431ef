// Canvas: the generator's drawing surface, a texture with the few shapes the
// stand-in art is made of. Shapes are anti-aliased by sampling each pixel
// 4 x 4 times and composited source-over, so pictures keep their
// transparent parts; text comes from the engine's glyph fonts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/Texture.h"

namespace assetgen {

// 0xAARRGGBB helpers.
uint32_t Mix(uint32_t a, uint32_t b, double t);
uint32_t Shade(uint32_t colour, double factor);  // < 1 darker, > 1 lighter
uint32_t WithAlpha(uint32_t colour, int alpha);

// A point inside a shape, in canvas coordinates (pixel centres at + 0.5).
using ShapeTest = std::function<bool(double x, double y)>;
// The colour of a shape at a point: flat, gradients, patterns.
using Paint = std::function<uint32_t(double x, double y)>;

Paint Flat(uint32_t colour);
Paint Vertical(double top, double bottom, uint32_t from, uint32_t to);

// Shape tests.
ShapeTest RoundRect(double x, double y, double w, double h, double radius);
ShapeTest Ellipse(double cx, double cy, double rx, double ry);
ShapeTest Polygon(std::initializer_list<std::pair<double, double>> points);
ShapeTest Union(std::initializer_list<ShapeTest> parts);
ShapeTest Ring(ShapeTest outer, ShapeTest inner);

enum class Suit { Diamonds, Clubs, Hearts, Spades };
// A suit sign inside the box (x, y, w, h).
ShapeTest SuitShape(Suit suit, double x, double y, double w, double h);

enum class Align { Left, Centre, Right };

struct TextStyle {
    int size = 12;  // em height in pixels
    bool bold = false;
    uint32_t colour = 0xFF000000;
    // An outline of one pixel round every glyph (0 = none), for text over
    // busy pictures.
    uint32_t outline = 0;
};

class Canvas {
public:
    Canvas(int width, int height, uint32_t colour = 0);
    Canvas(const Canvas& other);
    Canvas(Canvas&&) = default;
    Canvas& operator=(Canvas&&) = default;

    int Width() const { return m_texture->GetWidth(); }
    int Height() const { return m_texture->GetHeight(); }
    Texture& GetTexture() { return *m_texture; }
    const Texture& GetTexture() const { return *m_texture; }

    uint32_t Pixel(int x, int y) const { return m_texture->Row(y)[x]; }
    // Source-over of one pixel; outside the canvas nothing happens.
    void Blend(int x, int y, uint32_t colour);
    void Fill(int x, int y, int w, int h, uint32_t colour);
    // Draws the shape within its bounding box (x, y, w, h) of the canvas.
    void Shape(const ShapeTest& inside, const Paint& paint, int x, int y, int w, int h);
    void Shape(const ShapeTest& inside, uint32_t colour, int x, int y, int w, int h) {
        Shape(inside, Flat(colour), x, y, w, h);
    }
    // An ellipse, drawn within its own bounds.
    void Disc(double cx, double cy, double rx, double ry, uint32_t colour);
    void Line(double x0, double y0, double x1, double y1, double width, uint32_t colour);
    // Copies another canvas in (source-over).
    void Draw(const Canvas& source, int x, int y);

    // GBK text. `y` is the top of the line; the width box aligns it.
    void Text(const std::string& text, int x, int y, int boxWidth, Align align,
              const TextStyle& style);
    // Text centred in the box (x, y, w, h).
    void TextIn(const std::string& text, int x, int y, int w, int h, const TextStyle& style);
    static int TextWidth(const std::string& text, const TextStyle& style);
    static int LineHeight(const TextStyle& style);

    // The canvas as PNG file bytes.
    std::string Png() const;

private:
    std::unique_ptr<Texture> m_texture;
};

}  // namespace assetgen
