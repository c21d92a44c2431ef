/*
 * Paints the button, panel, digit and sign pictures by stacking rounded shapes on a clear canvas,
 * from the outside in. A full-size shape in the edge colour goes down first, and a face one pixel
 * smaller covers it, so the edge shows as a thin rim. The order of the calls therefore matters.
 * Captioned and drawn-sign buttons share one frame builder and differ in the label painter they
 * hand it.
 */
#include "tools/assetgen/Art.h"

#include <algorithm>

namespace assetgen {

using namespace colours;

// The four values fill top, bottom, edge and text in that order; text size and weight keep the
// defaults of ButtonLook.
ButtonLook GoldButton() {
    return {0xFFFFE08A, 0xFFD8951F, 0xFF7A4A0A, 0xFF3A2200};
}
ButtonLook BlueButton() {
    return {0xFF8CC8F4, 0xFF2F74B5, 0xFF163C63, 0xFFFFFFFF};
}
ButtonLook RedButton() {
    return {0xFFF49A8C, 0xFFB8322A, 0xFF5E1410, 0xFFFFFFFF};
}
ButtonLook DarkButton() {
    return {0xFF4A6580, 0xFF233447, 0xFF0C141C, 0xFFE8EEF4};
}

namespace {

// Frame i of a button's face, with the painter of its label.
template <typename Label>
std::vector<Canvas> Frames(int w, int h, const ButtonLook& look, Label label) {
    std::vector<Canvas> frames;
    // Low buttons get a smaller corner: a height of 12 gives 4, while 15 and above give 5.
    const double radius = std::min(5.0, h / 3.0);
    for (int state = 0; state < 4; ++state) {
        Canvas c(w, h);
        uint32_t top = look.top, bottom = look.bottom, text = look.text;
        if (state == 1) top = Shade(top, 1.25), bottom = Shade(bottom, 1.2);
        // The gradient is turned over, with the darker bottom colour on top, so the face looks
        // sunk.
        if (state == 2) top = Shade(look.bottom, 0.85), bottom = Shade(look.top, 0.85);
        if (state == 3) {
            top = 0xFFD8D8D8;
            bottom = 0xFFA8A8A8;
            text = 0xFF707070;
        }
        const uint32_t edge = state == 3 ? 0xFF6E6E6E : look.edge;
        c.Shape(RoundRect(0, 0, w, h, radius), edge, 0, 0, w, h);
        c.Shape(RoundRect(1, 1, w - 2, h - 2, radius - 1), Vertical(1, h - 1, top, bottom), 0, 0, w,
                h);
        // A gloss over the upper half.
        if (state != 2)
            c.Shape(RoundRect(2, 2, w - 4, (h - 4) / 2.0, radius - 2), WithAlpha(0xFFFFFF, 60), 0,
                    0, w, h);
        // The label comes last, so that face and gloss cannot cover it.
        label(c, state == 2 ? 1 : 0, text);
        frames.push_back(std::move(c));
    }
    return frames;
}

}  // namespace

std::vector<Canvas> ButtonFrames(int w, int h, const std::string& caption, const ButtonLook& look) {
    return Frames(w, h, look, [&](Canvas& c, int down, uint32_t text) {
        TextStyle style{look.textSize, look.bold, text, 0};
        c.TextIn(caption, down, down, w, h, style);
    });
}

std::vector<Canvas> SignButtonFrames(int w, int h, SignPainter sign, const ButtonLook& look) {
    return Frames(w, h, look, [&](Canvas& c, int down, uint32_t text) {
        // The sign is painted on its own clear canvas, so the painter needs no knowledge of the
        // pressed shift.
        Canvas mark(w, h);
        sign(mark, w, h, text);
        c.Draw(mark, down, down);
    });
}

Canvas PanelPicture(int w, int h, int radius, uint32_t top, uint32_t bottom, uint32_t edge) {
    Canvas c(w, h);
    c.Shape(RoundRect(0, 0, w, h, radius), edge, 0, 0, w, h);
    c.Shape(RoundRect(1, 1, w - 2, h - 2, std::max(0, radius - 1)), Vertical(0, h, top, bottom), 0,
            0, w, h);
    // The band between the two insets is one pixel wide, in faint white.
    c.Shape(Ring(RoundRect(2, 2, w - 4, h - 4, std::max(0, radius - 2)),
                 RoundRect(3, 3, w - 6, h - 6, std::max(0, radius - 3))),
            WithAlpha(0xFFFFFF, 50), 0, 0, w, h);
    return c;
}

std::vector<Canvas> DigitFrames(int w, int h, uint32_t colour, uint32_t outline) {
    std::vector<Canvas> frames;
    const char* glyphs[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "-"};
    // The biggest font whose digits fit the cell with room for the outline.
    int size = h + 4;
    TextStyle style{size, true, colour, outline};
    // Shrinks the font until an "8" leaves a pixel on both sides for the outline; the size stops
    // at 6 even if it still does not fit.
    while (size > 6 && (Canvas::TextWidth("8", style) > w - 2 || Canvas::LineHeight(style) > h + 2))
        style.size = --size;
    for (const char* g : glyphs) {
        Canvas c(w, h);
        c.TextIn(g, 0, 0, w, h, style);
        frames.push_back(std::move(c));
    }
    return frames;
}

Canvas SignPicture(int w, int h, const std::string& caption, uint32_t plate, uint32_t text) {
    Canvas c = PanelPicture(w, h, h / 3, Shade(plate, 1.3), plate, Shade(plate, 0.5));
    // A plate 24 high gets a 14-pixel caption; from 26 up it stays at 16.
    c.TextIn(caption, 0, 0, w, h, TextStyle{std::min(16, h - 10), true, text, Shade(plate, 0.4)});
    return c;
}

}  // namespace assetgen
