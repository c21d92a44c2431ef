// The name spaces "Framework" and "Video": the room's frame, title bar,
// panels, list and scroll-bar skins, chat and item buttons, emotions, the
// notice bubble and the video panels' parts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Generators.h"

namespace assetgen {

using namespace colours;

namespace {

constexpr double kPi = 3.14159265358979;

// ---- signs of the small buttons ----

void CloseSign(Canvas& c, int w, int h, uint32_t colour) {
    // The cross keeps a fixed reach of 4 pixels from the middle, so a bigger button gets more
    // margin and not a bigger sign. On a 22 by 20 button it spans (7, 6) to (15, 14).
    c.Line(w / 2.0 - 4, h / 2.0 - 4, w / 2.0 + 4, h / 2.0 + 4, 1.8, colour);
    c.Line(w / 2.0 + 4, h / 2.0 - 4, w / 2.0 - 4, h / 2.0 + 4, 1.8, colour);
}
// The inner rectangle sits 3 pixels down but only 1 pixel in from the sides and bottom, so the
// ring comes out as a window with a thick title edge.
void MaximiseSign(Canvas& c, int w, int h, uint32_t colour) {
    const int x = w / 2 - 5, y = h / 2 - 4;
    c.Shape(Ring(RoundRect(x, y, 10, 9, 0), RoundRect(x + 1, y + 3, 8, 5, 0)), colour, 0, 0, w, h);
}
// Two window outlines, the second 3 pixels left of and below the first. Each hole starts 2 pixels
// down, which gives the thicker top edge.
void RestoreSign(Canvas& c, int w, int h, uint32_t colour) {
    const int x = w / 2 - 5, y = h / 2 - 4;
    c.Shape(Ring(RoundRect(x + 3, y, 8, 6, 0), RoundRect(x + 4, y + 2, 6, 3, 0)), colour, 0, 0, w,
            h);
    c.Shape(Ring(RoundRect(x, y + 3, 8, 7, 0), RoundRect(x + 1, y + 5, 6, 4, 0)), colour, 0, 0, w,
            h);
}
void MinimiseSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Fill(w / 2 - 5, h / 2 + 3, 10, 2, colour);
}
void SetupSign(Canvas& c, int w, int h, uint32_t colour) {
    const double cx = w / 2.0, cy = h / 2.0;
    // Eight teeth, 45 degrees apart. They start at radius 3 to keep the hub's hole of radius 2
    // open, and end at 6.5, which is 1.5 beyond the ring drawn over them.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        c.Line(cx + std::cos(a) * 3, cy + std::sin(a) * 3, cx + std::cos(a) * 6.5,
               cy + std::sin(a) * 6.5, 2.2, colour);
    }
    c.Shape(Ring(Ellipse(cx, cy, 5, 5), Ellipse(cx, cy, 2, 2)), colour, 0, 0, w, h);
}
void SmileSign(Canvas& c, int w, int h, uint32_t) {
    // The face has its own colours, so the state colour is ignored. A 22 by 22 button gets a 16
    // pixel face with 3 pixels free on each side. The shorter side must be more than 6, or no
    // picture size is left.
    c.Draw(EmotionPicture(0, std::min(w, h) - 6), 3, 3);
}
// The four arrows share one shape turned four ways: the tip 3 pixels from the middle, the base 2
// pixels behind it and 8 wide. On a 14 by 14 button this one has its tip at (7, 4) and its base on
// y = 9.
void UpSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(
        Polygon({{w / 2.0, h / 2.0 - 3}, {w / 2.0 + 4, h / 2.0 + 2}, {w / 2.0 - 4, h / 2.0 + 2}}),
        colour, 0, 0, w, h);
}
void DownSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(
        Polygon({{w / 2.0, h / 2.0 + 3}, {w / 2.0 + 4, h / 2.0 - 2}, {w / 2.0 - 4, h / 2.0 - 2}}),
        colour, 0, 0, w, h);
}
void LeftSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(
        Polygon({{w / 2.0 - 3, h / 2.0}, {w / 2.0 + 2, h / 2.0 - 4}, {w / 2.0 + 2, h / 2.0 + 4}}),
        colour, 0, 0, w, h);
}
void RightSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(
        Polygon({{w / 2.0 + 3, h / 2.0}, {w / 2.0 - 2, h / 2.0 - 4}, {w / 2.0 - 2, h / 2.0 + 4}}),
        colour, 0, 0, w, h);
}
void GripSign(Canvas& c, int w, int h, uint32_t colour) {
    for (int k = -1; k <= 1; ++k) {
        // The strokes stand across the longer side, and equal sides take this first branch. A 14
        // by 14 button gets strokes at x = 4, 7 and 10, in rows 4 to 9.
        if (w >= h)
            c.Fill(w / 2 + 3 * k, h / 2 - 3, 1, 6, WithAlpha(colour, 160));
        else
            c.Fill(w / 2 - 3, h / 2 + 3 * k, 6, 1, WithAlpha(colour, 160));
    }
}
// The body ends 3 pixels right of the middle, exactly where the lens triangle has its tip, so the
// two touch. Moving one means moving the other.
void CameraSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(RoundRect(w / 2.0 - 6, h / 2.0 - 4, 9, 8, 1.5), colour, 0, 0, w, h);
    c.Shape(
        Polygon({{w / 2.0 + 3, h / 2.0}, {w / 2.0 + 7, h / 2.0 - 4}, {w / 2.0 + 7, h / 2.0 + 4}}),
        colour, 0, 0, w, h);
}
void CameraOffSign(Canvas& c, int w, int h, uint32_t colour) {
    CameraSign(c, w, h, colour);
    // Drawn after the camera so that the bar crosses it. The red is fixed and does not follow the
    // button's state.
    c.Line(w / 2.0 - 7, h / 2.0 + 6, w / 2.0 + 7, h / 2.0 - 6, 1.6, 0xFFE03030);
}
void RoseSign(Canvas& c, int w, int h, uint32_t) {
    const double cx = w / 2.0, cy = h / 2.0 - 2;
    // The stem goes first so that the petals cover its upper end. It runs to 2 pixels above the
    // bottom edge, so unlike the flower it grows with the button's height.
    c.Line(cx, cy + 2, cx, h - 2.0, 1.4, 0xFF2E8A3A);
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        c.Shape(Ellipse(cx + std::cos(a) * 2.5, cy + std::sin(a) * 2.5, 3, 3), 0xFFE0283A, 0, 0, w,
                h);
    }
    c.Shape(Ellipse(cx, cy, 1.6, 1.6), 0xFF90101A, 0, 0, w, h);
}
void DiamondSign(Canvas& c, int w, int h, uint32_t) {
    const double cx = w / 2.0, cy = h / 2.0;
    c.Shape(
        Polygon(
            {{cx - 6, cy - 2}, {cx - 3, cy - 5}, {cx + 3, cy - 5}, {cx + 6, cy - 2}, {cx, cy + 6}}),
        0xFF5AC8FF, 0, 0, w, h);
    // The bright facet shares the stone's top edge and must be painted second, or the blue body
    // would hide it.
    c.Shape(Polygon({{cx - 3, cy - 5}, {cx + 3, cy - 5}, {cx, cy - 1}}), 0xFFD8F4FF, 0, 0, w, h);
}
void PhotoSign(Canvas& c, int w, int h, uint32_t colour) {
    // The lens is a hole in the body, so the button's own face shows through it.
    c.Shape(
        Ring(RoundRect(w / 2.0 - 6, h / 2.0 - 4, 12, 9, 1.5), Ellipse(w / 2.0, h / 2.0, 2.5, 2.5)),
        colour, 0, 0, w, h);
}
void ZoomSign(Canvas& c, int w, int h, uint32_t colour) {
    c.Shape(
        Ring(Ellipse(w / 2.0 - 1, h / 2.0 - 1, 5, 5), Ellipse(w / 2.0 - 1, h / 2.0 - 1, 3.5, 3.5)),
        colour, 0, 0, w, h);
    // The handle starts 3.5 pixels right of and below the lens centre, a distance of about 4.95,
    // so it meets the rim of radius 5 without entering the glass.
    c.Line(w / 2.0 + 2.5, h / 2.0 + 2.5, w / 2.0 + 6, h / 2.0 + 6, 1.8, colour);
}

// ---- skins ----

// 9 frames of a list header piece: three states (normal, hover, pressed),
// each a left cap, a tiled middle and a right cap, 4 + 8 + 4 wide.
void AddHeaderPiece(ResourceSet& set, const std::string& name, bool roundLeft, bool roundRight) {
    constexpr int kCap = 4, kMiddle = 8, kHeight = 20;
    const uint32_t tops[] = {0xFF4A6A8C, 0xFF5C82AA, 0xFF2E4862};
    const uint32_t bottoms[] = {0xFF2A4058, 0xFF34506E, 0xFF22364C};
    std::vector<Canvas> frames;
    for (int state = 0; state < 3; ++state) {
        const Paint face = Vertical(0, kHeight, tops[state], bottoms[state]);
        Canvas left(kCap, kHeight), middle(kMiddle, kHeight), right(kCap, kHeight);
        // The shape is twice as wide as the canvas, so its right-hand corners fall outside and
        // only the left ones can show as round. The right cap does the same from x = -4.
        left.Shape(RoundRect(0, 0, kCap * 2, kHeight, roundLeft ? 3 : 0), face, 0, 0, kCap,
                   kHeight);
        left.Fill(0, kHeight - 1, kCap, 1, 0xFF101820);
        middle.Shape(RoundRect(0, 0, kMiddle, kHeight, 0), face, 0, 0, kMiddle, kHeight);
        middle.Fill(0, kHeight - 1, kMiddle, 1, 0xFF101820);
        right.Shape(RoundRect(-kCap, 0, kCap * 2, kHeight, roundRight ? 3 : 0), face, 0, 0, kCap,
                    kHeight);
        right.Fill(0, kHeight - 1, kCap, 1, 0xFF101820);
        // A divider at the right edge of each column.
        right.Fill(kCap - 1, 3, 1, kHeight - 6, 0xFF8AA4C0);
        // A frame's number is 3 * state + part, with parts in the order left, middle, right; the
        // hover middle is frame 4. Changing the order of these pushes renumbers the strip.
        frames.push_back(std::move(left));
        frames.push_back(std::move(middle));
        frames.push_back(std::move(right));
    }
    set.AddStrip(name, frames, false);
}

// 13 frames of a scroll bar 14 pixels thick: the two buttons and the thumb
// in four states, then the track.
void AddScrollBar(ResourceSet& set, const std::string& name, bool vertical) {
    constexpr int kThick = 14;
    std::vector<Canvas> frames;
    const ButtonLook look{0xFFE8E0CC, 0xFFC4B690, 0xFF7A6440, 0xFF4A3A20, 12, true};
    auto add = [&](std::vector<Canvas> more) {
        for (Canvas& c : more) frames.push_back(std::move(c));
    };
    // The order of the calls fixes the frame numbers: 0 to 3 for the up or left button, 4 to 7 for
    // the thumb, 8 to 11 for the down or right button, and 12 for the track.
    add(SignButtonFrames(kThick, kThick, vertical ? UpSign : LeftSign, look));
    add(SignButtonFrames(kThick, kThick, GripSign, look));
    add(SignButtonFrames(kThick, kThick, vertical ? DownSign : RightSign, look));
    Canvas track(kThick, kThick, 0xFFE6DFCC);
    // The groove is 2 pixels wide, at 6 and 7, and runs the full length of the tile, so repeated
    // tiles join into one unbroken line.
    if (vertical)
        track.Fill(kThick / 2 - 1, 0, 2, kThick, 0xFFD2C8AE);
    else
        track.Fill(0, kThick / 2 - 1, kThick, 2, 0xFFD2C8AE);
    frames.push_back(std::move(track));
    set.AddStrip(name, frames, false);
}

// A tileable square of felt: a soft weave whose period is the tile's.
Canvas Felt(int size) {
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Both angles make one full turn across the tile. The weave uses only whole multiples
            // of them, so opposite edges meet; a factor such as 2.5 would leave a visible seam.
            const double a = 2 * kPi * x / size, b = 2 * kPi * y / size;
            const double v = 0.5 + 0.25 * std::sin(3 * a + 2 * b) +
                             0.25 * std::sin(5 * b - 4 * a) * std::cos(7 * a);
            // The noise depends on the position alone, so each run gives the same picture. The
            // unsigned factors make the products wrap around instead of overflowing as signed
            // numbers.
            const unsigned h = (x * 73856093u) ^ (y * 19349663u);
            const double grain = ((h >> 7) % 100) / 100.0 - 0.5;
            // The weave alone already spans 0 to 1 and the grain adds up to 0.175 either way,
            // hence the clamp. At (0, 0) the weave is 0.5 and the grain -0.5, which gives 0.325.
            c.Blend(x, y, Mix(kFeltDark, kFelt, std::clamp(v + grain * 0.35, 0.0, 1.0)));
        }
    return c;
}

}  // namespace

// The index is split into independent parts: eyes from index % 3, mouth from (index / 3) % 6, face
// colour from (index / 6) % 4. Index 10 gives closed eyes, a surprised mouth and the second
// colour. The index must not be negative, since the remainder also selects an array element.
Canvas EmotionPicture(int index, int size) {
    Canvas c(size, size);
    const double s = size, cx = s / 2, cy = s / 2, r = s / 2 - 1;
    const uint32_t faces[] = {0xFFFFD23A, 0xFFFFB84A, 0xFFFF9AA8, 0xFF9AD8FF};
    const uint32_t face = faces[(index / 6) % 4];
    // The dark disc goes down first and the face, one pixel smaller in radius, covers all but a
    // thin outline.
    c.Shape(Ellipse(cx, cy, r, r), 0xFF8A5A10, 0, 0, size, size);
    c.Shape(Ellipse(cx, cy, r - 1, r - 1), Vertical(0, s, Shade(face, 1.3), face), 0, 0, size,
            size);
    const uint32_t ink = 0xFF3A2200;
    // The lower limit keeps eyes visible on small faces: at size 16 the 7 percent would be 1.12,
    // so 1.2 is used, while size 20 gives 1.4.
    const double ex = s * 0.18, ey = cy - s * 0.12, er = std::max(1.2, s * 0.07);
    switch (index % 3) {
        case 0:  // round eyes
            c.Shape(Ellipse(cx - ex, ey, er, er * 1.3), ink, 0, 0, size, size);
            c.Shape(Ellipse(cx + ex, ey, er, er * 1.3), ink, 0, 0, size, size);
            break;
        case 1:  // closed, smiling eyes
            c.Line(cx - ex - er, ey + 0.5, cx - ex + er, ey - 0.5, 1.2, ink);
            c.Line(cx + ex - er, ey - 0.5, cx + ex + er, ey + 0.5, 1.2, ink);
            break;
        default:  // wide eyes
            // The whites must come before the pupils, which have half their radius and sit on the
            // same centres.
            c.Shape(Ellipse(cx - ex, ey, er * 1.6, er * 1.6), 0xFFFFFFFF, 0, 0, size, size);
            c.Shape(Ellipse(cx + ex, ey, er * 1.6, er * 1.6), 0xFFFFFFFF, 0, 0, size, size);
            c.Shape(Ellipse(cx - ex, ey, er * 0.8, er * 0.8), ink, 0, 0, size, size);
            c.Shape(Ellipse(cx + ex, ey, er * 0.8, er * 0.8), ink, 0, 0, size, size);
            break;
    }
    const double my = cy + s * 0.18, mw = s * 0.22;
    switch ((index / 3) % 6) {
        case 0:  // smile
            // The cut-out ellipse lies 0.3 * mw higher than the outer one, so only a crescent
            // along the bottom remains. At size 20, mw is 4.4 and the crescent is about 1.3 pixels
            // thick at its lowest point.
            c.Shape(Ring(Ellipse(cx, my - mw * 0.6, mw, mw), Ellipse(cx, my - mw * 0.9, mw, mw)),
                    ink, 0, 0, size, size);
            break;
        case 1:  // laugh
            c.Shape(
                [=](double x, double y) {
                    // A shape is a test on a point, so adding a condition on y cuts the ellipse at
                    // its centre line and leaves the open lower half.
                    return y > my - mw * 0.3 && Ellipse(cx, my - mw * 0.3, mw, mw * 0.8)(x, y);
                },
                0xFFB02020, 0, 0, size, size);
            break;
        case 2:  // frown
            // Here the cut-out lies lower than the outer ellipse, which leaves the arc at the top
            // instead.
            c.Shape(Ring(Ellipse(cx, my + mw * 0.7, mw, mw * 0.8),
                         Ellipse(cx, my + mw * 1.0, mw, mw * 0.8)),
                    ink, 0, 0, size, size);
            break;
        case 3:  // surprise
            c.Shape(Ellipse(cx, my, mw * 0.4, mw * 0.5), ink, 0, 0, size, size);
            break;
        case 4:  // flat
            c.Line(cx - mw * 0.8, my, cx + mw * 0.8, my, 1.3, ink);
            break;
        default:  // tongue
            c.Line(cx - mw * 0.8, my - 1, cx + mw * 0.8, my - 1, 1.3, ink);
            c.Shape(Ellipse(cx + mw * 0.2, my + mw * 0.35, mw * 0.35, mw * 0.4), 0xFFE05060, 0, 0,
                    size, size);
            break;
    }
    // The first 18 indices use up the 3 * 6 pairs of eyes and mouth. From 18 on the pairs repeat,
    // and the cheeks help tell them apart: 18 has the eyes and mouth of 0.
    if (index >= 18) {  // blushing cheeks
        c.Shape(Ellipse(cx - s * 0.3, cy + s * 0.08, s * 0.09, s * 0.06),
                WithAlpha(0xFFFF5050, 140), 0, 0, size, size);
        c.Shape(Ellipse(cx + s * 0.3, cy + s * 0.08, s * 0.09, s * 0.06),
                WithAlpha(0xFFFF5050, 140), 0, 0, size, size);
    }
    return c;
}

void MakeFrameworkResources(ResourceSet& framework, ResourceSet& video) {
    // ---- chat, emotions and notices ----
    {
        std::vector<Canvas> emotions;
        for (int i = 0; i < kEmotionCount; ++i) {
            // The 20 pixel face leaves a 2 pixel border in its cell, exactly the width of the
            // EmotionSelect ring, so the ring can lie over a cell without covering the face.
            Canvas cell(24, 24);
            cell.Draw(EmotionPicture(i, 20), 2, 2);
            emotions.push_back(std::move(cell));
        }
        framework.AddStrip("EmotionAll", emotions, true);
    }
    framework.AddSkin9("EmotionBack", PanelPicture(24, 24, 6, 0xFFFFFBF0, 0xFFF0E6D0, 0xFF8A6D3B),
                       8);
    {
        Canvas select(24, 24);
        select.Shape(Ring(RoundRect(0, 0, 24, 24, 3), RoundRect(2, 2, 20, 20, 2)), 0xFFE08A10, 0, 0,
                     24, 24);
        framework.AddStrip("EmotionSelect", {select}, true);
    }
    // The fill colours have alpha 0xE8, so what lies behind shows through a little. The margins
    // leave a centre of 10 by 8 pixels in the 30 by 40 picture.
    framework.AddSkin9("BackItemList", PanelPicture(30, 40, 8, 0xE8304A6A, 0xE8182A3E, 0xFF0A121A),
                       10, 16, 10, 16);

    // ---- the room's frame ----
    {
        Canvas back = PanelPicture(48, 48, 6, 0xFF2C4257, 0xFF1E3042, 0xFF0A121A);
        framework.AddSkin9("FrameBack", back, 12);
    }
    framework.AddStrip("TableFelt", {Felt(64)}, true);
    {
        Canvas bar(24, 28);
        bar.Shape(RoundRect(0, 0, 24, 28, 0), Vertical(0, 28, 0xFF2A3E54, 0xFF121C28), 0, 0, 24,
                  28);
        // The two edge lines are painted over the gradient, so they have to follow the shape.
        bar.Fill(0, 27, 24, 1, 0xFF070B10);
        bar.Fill(0, 0, 24, 1, 0xFF40566E);
        framework.AddSkin3("TitleBarBack", bar, 8, false);
    }
    struct Sign {
        const char* name;
        SignPainter sign;
        // A function and not a finished look, so the table can pair each sign with its style; the
        // loop below calls it per button.
        ButtonLook (*look)();
    };
    const Sign titleButtons[] = {
        {"TitleBtnClose", CloseSign, RedButton},      {"TitleBtnMax", MaximiseSign, DarkButton},
        {"TitleBtnRestore", RestoreSign, DarkButton}, {"TitleBtnMin", MinimiseSign, DarkButton},
        {"TitleBtnSetup", SetupSign, DarkButton},
    };
    for (const Sign& b : titleButtons)
        framework.AddStrip(b.name, SignButtonFrames(22, 20, b.sign, b.look()), true);
    framework.AddSkin9("PanelBack",
                       PanelPicture(24, 24, 6, kParchment, Shade(kParchment, 0.97), kParchmentEdge),
                       8);
    // Only the outer ends of the row are rounded, so that the pieces meet flush where columns
    // touch.
    AddHeaderPiece(framework, "ListHeadLeft", true, false);
    AddHeaderPiece(framework, "ListHeadMiddle", false, false);
    AddHeaderPiece(framework, "ListHeadRight", false, true);
    AddScrollBar(framework, "ScrollBarV", true);
    AddScrollBar(framework, "ScrollBarH", false);
    framework.AddStrip("BtnEmotion", SignButtonFrames(22, 22, SmileSign, GoldButton()), true);
    framework.AddStrip("BtnSend", ButtonFrames(36, 22, "发送", GoldButton()), true);
    framework.AddStrip("ItemBtnPrev", SignButtonFrames(16, 40, LeftSign, GoldButton()), true);
    framework.AddStrip("ItemBtnNext", SignButtonFrames(16, 40, RightSign, GoldButton()), true);
    framework.AddStrip("ItemBtnUpdate", ButtonFrames(40, 18, "刷新", GoldButton()), true);
    framework.AddStrip("ItemCaseBack",
                       {PanelPicture(38, 38, 5, 0xFFFFFFFF, 0xFFE8E0C8, 0xFF9C7A45)}, true);
    {
        Canvas edit(126, 22);
        edit.Shape(RoundRect(0, 0, 126, 22, 4), 0xFF8A6D3B, 0, 0, 126, 22);
        // The fill is inset by 1 pixel and its corner radius is 1 smaller, which keeps the border
        // even around the corners. The margin of 6 is larger than the outer radius of 4, so the
        // curves stay in the end pieces.
        edit.Shape(RoundRect(1, 1, 124, 20, 3), Vertical(1, 21, 0xFFF2F2F2, 0xFFFFFFFF), 0, 0, 126,
                   22);
        framework.AddSkin3("EditBack", edit, 6, false);
    }
    framework.AddStrip("RankDigits", DigitFrames(12, 18, 0xFFFFD040, 0xFF3A2200), true);

    // ---- video panels ----
    {
        // Border 10, 8, 10, 47 as the picture area's margins: the bottom row
        // holds the buttons and the name.
        Canvas back(40, 75);
        back.Shape(RoundRect(0, 0, 40, 75, 6), 0xFF0A121A, 0, 0, 40, 75);
        back.Shape(RoundRect(1, 1, 38, 73, 5), Vertical(0, 75, 0xFF3A5470, 0xFF1C2C3C), 0, 0, 40,
                   75);
        // This dark square is exactly the part inside the margins: 10 + 20 + 10 = 40 across and 8
        // + 20 + 47 = 75 down. Canvas size, square and margins must be changed together.
        back.Fill(10, 8, 20, 20, 0xFF101820);
        video.AddSkin9("VideoBack", back, 10, 8, 10, 47);
    }
    {
        std::vector<Canvas> logos;
        const int sizes[][2] = {{160, 120}, {120, 90}, {46, 46}};
        for (const auto& s : sizes) {
            Canvas logo(s[0], s[1], 0xFF101820);
            // The ring scales with the shorter side, giving radii of 33.6, 25.2 and about 12.9,
            // while the camera keeps its fixed size. Its farthest corner is about 8 pixels from
            // the middle, so it fits even the smallest ring.
            const double r = std::min(s[0], s[1]) * 0.28;
            CameraSign(logo, s[0], s[1], 0xFF3A5470);
            logo.Shape(Ring(Ellipse(s[0] / 2.0, s[1] / 2.0, r, r),
                            Ellipse(s[0] / 2.0, s[1] / 2.0, r - 2, r - 2)),
                       0xFF3A5470, 0, 0, s[0], s[1]);
            logos.push_back(std::move(logo));
        }
        video.AddStrip("VideoLogo", logos, false);
    }
    struct VideoButton {
        const char* name;
        int w, h;
        SignPainter sign;
    };
    const VideoButton videoButtons[] = {
        {"VideoButtonPhoto", 18, 18, PhotoSign}, {"VideoButtonZoom", 18, 18, ZoomSign},
        {"VideoButtonOpen", 20, 18, CameraSign}, {"VideoButtonClose", 20, 18, CameraOffSign},
        {"VideoButtonRose", 20, 18, RoseSign},   {"VideoButtonDiamond", 20, 18, DiamondSign},
    };
    // All of these share the dark look, so the table holds only size and sign. The rose and the
    // diamond ignore the state colour, so only the button behind them can show a change of state.
    for (const VideoButton& b : videoButtons)
        video.AddStrip(b.name, SignButtonFrames(b.w, b.h, b.sign, DarkButton()), true);
}

}  // namespace assetgen
