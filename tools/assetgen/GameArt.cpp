// The name space "game": card faces, buttons, digits, signs, play effects,
// panels and skins of the table.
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

// Turns the picture about its centre by moving each pixel to the mirrored column and row, so on a
// 70x95 card (1, 3) lands at (68, 91). The result is a new canvas, so the source can still be
// drawn upright as well.
Canvas Rotated180(const Canvas& c) {
    Canvas out(c.Width(), c.Height());
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            out.Blend(c.Width() - 1 - x, c.Height() - 1 - y, c.Pixel(x, y));
    return out;
}

// ---- card faces ----

struct CardStyle {
    // The styles are written as brace lists in this field order, so reordering the fields silently
    // changes the cards.
    int w, h;
    int rankSize;   // em size of the corner rank
    uint32_t face;  // paper
    uint32_t back;  // back colour
};

// Indexed by card value minus 2: value 2 gives "2", 11 gives "J" and 14 gives "A".
const char* const kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

// Paints the whole card grey and then the paper one pixel smaller on each side, so a thin grey rim
// remains. It has to come first on a card, since it covers the full canvas.
void CardBlank(Canvas& c, uint32_t paper) {
    const int w = c.Width(), h = c.Height();
    c.Shape(RoundRect(0, 0, w, h, 5), 0xFF5C5C5C, 0, 0, w, h);
    c.Shape(RoundRect(1, 1, w - 2, h - 2, 4), Vertical(0, h, Shade(paper, 1.0), Shade(paper, 0.93)),
            0, 0, w, h);
}

// The rank and a small suit in the top-left corner, where overlapping cards
// in a hand still show them, and the same turned over at the bottom right.
void CardCorners(Canvas& c, const CardStyle& s, const std::string& rank, Suit suit, uint32_t ink) {
    // The corner is drawn on a canvas of card size of its own, so the same marks can be laid down
    // upright and then turned over without turning the rest of the card.
    Canvas corner(c.Width(), c.Height());
    TextStyle style{s.rankSize, true, ink, 0};
    // Width of the corner strip: 16 for the 70 pixel cards, 14 for the 58 pixel ones. The squeeze
    // of "10" and the size of the small suit both follow from it.
    const int cell = s.w >= 70 ? 16 : 14;
    if (rank.size() == 2) {
        // "10": the two digits drawn closer than the font sets them, so they
        // fit the strip a hand leaves visible.
        style.size = s.rankSize - 1;
        // Measured after the size was lowered, because the squeeze below depends on the widths
        // really drawn.
        const int one = Canvas::TextWidth("1", style), zero = Canvas::TextWidth("0", style);
        // How far the two digits must overlap to fit cell + 1 pixels, or 0 when they fit anyway.
        // With cell 16 and digits 10 wide it is 20 - 17 = 3: the pair starts at x = 1 and the zero
        // at 1 + 10 - 3 = 8. With digits 7 wide nothing overlaps and the spare 3 pixels centre the
        // pair from x = 2.
        const int squeeze = std::max(0, one + zero - cell - 1);
        const int left = 1 + (cell + 1 - (one + zero - squeeze)) / 2;
        corner.Text("1", left, 3, one, Align::Left, style);
        corner.Text("0", left + one - squeeze, 3, zero, Align::Left, style);
    } else {
        corner.Text(rank, 1, 3, cell + 1, Align::Centre, style);
    }
    const int pip = cell - 5;
    // The suit hangs below the rank by the line height of the style in use, so the smaller size
    // set for "10" counts here too.
    const int top = 4 + Canvas::LineHeight(style);
    corner.Shape(SuitShape(suit, 3.5, top, pip, pip), ink, 3, top, pip + 2, pip + 2);
    c.Draw(corner, 0, 0);
    c.Draw(Rotated180(corner), 0, 0);
}

// `value` must be 2 to 14, since it picks the rank by index; 11 to 13 are court cards and 14 is
// the ace. The jokers have no rank here and are made by JokerFace.
Canvas CardFace(const CardStyle& s, int value, Suit suit) {
    Canvas c(s.w, s.h);
    CardBlank(c, s.face);
    const bool red = suit == Suit::Diamonds || suit == Suit::Hearts;
    const uint32_t ink = red ? kCardRed : kCardBlack;
    const std::string rank = kRanks[value - 2];
    CardCorners(c, s, rank, suit, ink);
    const double cx = s.w / 2.0, cy = s.h / 2.0;
    // The ace is 14 and so falls through to the plain branch, where it gets a larger suit instead
    // of a frame.
    if (value >= 11 && value <= 13) {
        // Court cards: a framed letter in the middle.
        const int fw = s.w - 30, fh = s.h - 36;
        // The frame is centred: a 70x95 card gives a 40x59 frame at (15, 18). The letter takes the
        // upper two thirds, 39 pixels, and the 13 pixel suit starts at y = 18 + 39 - 2 = 55, clear
        // of the frame's lower edge at 77.
        const int fx = (s.w - fw) / 2, fy = (s.h - fh) / 2;
        c.Shape(RoundRect(fx, fy, fw, fh, 3), red ? 0xFFFBE3E3 : 0xFFE6E9F2, fx, fy, fw, fh);
        // A ring is the outer shape less the inner one, here one pixel in on each side, which
        // leaves a one pixel gold line over the tinted field.
        c.Shape(Ring(RoundRect(fx, fy, fw, fh, 3), RoundRect(fx + 1, fy + 1, fw - 2, fh - 2, 2)),
                Shade(kGoldDark, 1.0), fx, fy, fw, fh);
        c.TextIn(rank, fx, fy - 2, fw, fh * 2 / 3, TextStyle{fh / 2, true, ink, 0});
        const int pip = fw / 3;
        const int px = static_cast<int>(cx) - pip / 2, py = fy + fh * 2 / 3 - 2;
        c.Shape(SuitShape(suit, px, py, pip, pip), ink, px, py, pip + 1, pip + 1);
    } else {
        // On a 70 pixel card the ace's suit is 35 pixels wide and the others' 26.6. The position
        // is cut down to whole pixels, and the box is made up to two pixels larger than the suit
        // to take in the fraction lost.
        const double big = s.w * (value == 14 ? 0.5 : 0.38);
        const int bx = static_cast<int>(cx - big / 2), by = static_cast<int>(cy - big / 2);
        c.Shape(SuitShape(suit, bx, by, big, big), ink, bx, by, static_cast<int>(big) + 2,
                static_cast<int>(big) + 2);
    }
    return c;
}

// Both jokers share one layout; `big` picks the first character, the ink (red or black) and the
// crown's colour (gold or grey).
Canvas JokerFace(const CardStyle& s, bool big) {
    Canvas c(s.w, s.h);
    CardBlank(c, s.face);
    const uint32_t ink = big ? kCardRed : kCardBlack;
    // "小"/"大" over "王" down the left edge, and the word turned over at the right.
    Canvas corner(s.w, s.h);
    // One size below the card's rank size, as for "10". The second character is then set one line
    // height lower, so the two stack in the same strip as the ranks.
    TextStyle style{s.rankSize - 1, true, ink, 0};
    const int cell = s.w >= 70 ? 16 : 14;
    corner.Text(big ? "大" : "小", 1, 3, cell + 1, Align::Centre, style);
    corner.Text("王", 1, 4 + Canvas::LineHeight(style), cell + 1, Align::Centre, style);
    c.Draw(corner, 0, 0);
    c.Draw(Rotated180(corner), 0, 0);
    // A crown over the word JOKER.
    const double cw = s.w * 0.5, ch = s.h * 0.24, x = (s.w - cw) / 2, y = s.h * 0.3;
    c.Shape(Polygon({{x, y + ch},
                     {x, y},
                     {x + cw * 0.25, y + ch * 0.55},
                     {x + cw * 0.5, y - ch * 0.1},
                     {x + cw * 0.75, y + ch * 0.55},
                     {x + cw, y},
                     {x + cw, y + ch}}),
            big ? 0xFFE9B21E : 0xFF8C8C98, 0, 0, s.w, s.h);
    c.TextIn("JOKER", 0, static_cast<int>(y + ch + 4), s.w, 14,
             TextStyle{s.w >= 70 ? 11 : 9, true, ink, 0});
    return c;
}

Canvas CardBack(const CardStyle& s) {
    Canvas c(s.w, s.h);
    CardBlank(c, kWhite);
    const int m = 4;
    // The coloured field starts 4 pixels in, so the blank's white shows around it as a border.
    c.Shape(RoundRect(m, m, s.w - 2 * m, s.h - 2 * m, 3), s.back, 0, 0, s.w, s.h);
    // A lattice of lighter diamonds.
    const uint32_t light = Shade(s.back, 1.35);
    // Every other row is shifted by half a step. With m = 4 the rows lie at y = 4, 12, 20, so y /
    // 8 runs 0, 1, 2 and x starts at 4, 8, 4. The 8 in the division has to stay equal to the row
    // step.
    for (int y = m; y < s.h - m; y += 8)
        for (int x = m + ((y / 8) % 2) * 4; x < s.w - m; x += 8)
            c.Shape(Polygon({{x + 4.0, y + 1.0},
                             {x + 7.0, y + 4.0},
                             {x + 4.0, y + 7.0},
                             {x + 1.0, y + 4.0}}),
                    light, x, y, 8, 8);
    // Drawn after the lattice, so the two pixel gold line lies over the diamonds at the edge of
    // the field.
    c.Shape(Ring(RoundRect(m, m, s.w - 2 * m, s.h - 2 * m, 3),
                 RoundRect(m + 2, m + 2, s.w - 2 * m - 4, s.h - 2 * m - 4, 2)),
            kGold, 0, 0, s.w, s.h);
    // A gold disc with a disc of the back colour 2 pixels smaller on top leaves a gold rim and
    // clears the lattice behind the character. At 70 pixels the radius is 14 and the text size 18.
    const double r = s.w * 0.2;
    c.Shape(Ellipse(s.w / 2.0, s.h / 2.0, r, r), kGold, 0, 0, s.w, s.h);
    c.Shape(Ellipse(s.w / 2.0, s.h / 2.0, r - 2, r - 2), s.back, 0, 0, s.w, s.h);
    c.TextIn("马", 0, 0, s.w, s.h, TextStyle{static_cast<int>(r * 1.3), true, kGold, 0});
    return c;
}

// Builds a strip of 55 frames whose order is the card numbering: 0 is the back, 1 to 52 the suits
// in the order of `suits` with values 2 to 14, 53 the small joker, 54 the big one. A suited card
// is frame 1 + 13 * suit + value - 2, so the queen of hearts is 1 + 26 + 10 = 37. Changing the
// order here renumbers the cards.
void AddCardFaces(ResourceSet& game, const std::string& name, const CardStyle& s) {
    std::vector<Canvas> frames;
    frames.push_back(CardBack(s));
    const Suit suits[] = {Suit::Diamonds, Suit::Clubs, Suit::Hearts, Suit::Spades};
    for (Suit suit : suits)
        for (int value = 2; value <= 14; ++value) frames.push_back(CardFace(s, value, suit));
    frames.push_back(JokerFace(s, false));
    frames.push_back(JokerFace(s, true));
    game.AddStrip(name, frames, true);
}

// ---- signs drawn on buttons ----

void CrossSign(Canvas& c, int w, int h, uint32_t colour) {
    // The margin follows the shorter side, so the cross keeps equal arms on a button that is not
    // square. On 20x20 the strokes run between 6 and 14.
    const double m = std::min(w, h) * 0.3;
    c.Line(m, m, w - m, h - m, 2.2, colour);
    c.Line(w - m, m, m, h - m, 2.2, colour);
}

// ---- played effects ----

// n frames of a burst growing and fading, with a caption that settles.
std::vector<Canvas> BurstFrames(int w, int h, int n, uint32_t core, uint32_t rays,
                                const std::string& caption, uint32_t text) {
    std::vector<Canvas> frames;
    for (int i = 0; i < n; ++i) {
        // Runs from 1/n to 1, so the first frame already shows a burst and the last has its full
        // radius. For 150x150 and 10 frames the radius grows from 27.75 to 75.
        const double t = (i + 1.0) / n;
        Canvas c(w, h);
        const double cx = w / 2.0, cy = h / 2.0;
        const double r = std::min(w, h) * 0.5 * (0.3 + 0.7 * t);
        // Falls from 239 to about 102 over ten frames, so the burst is still visible in the last
        // one rather than faded out.
        const int fade = static_cast<int>(255 * (1 - 0.6 * t));
        for (int k = 0; k < 12; ++k) {
            // Twelve rays 30 degrees apart; adding t, in radians, turns the whole star a little
            // further in each frame.
            const double a = k * kPi / 6 + t;
            c.Line(cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3, cx + std::cos(a) * r,
                   cy + std::sin(a) * r, 3, WithAlpha(rays, fade));
        }
        c.Disc(cx, cy, r * 0.55, r * 0.55, WithAlpha(core, fade));
        c.Disc(cx, cy, r * 0.35, r * 0.35, WithAlpha(0xFFFFF4C0, fade));
        // The caption grows over the first three frames and then holds: with a height of 90 or 150
        // the sizes are 22, 24, 26 and then 28. It takes no fade, so it stays readable while the
        // burst pales.
        const int size = std::min(28, h / 3) - (i < 3 ? 3 - i : 0) * 2;
        c.TextIn(caption, 0, 0, w, h, TextStyle{size, true, text, 0xFF3A1A00});
        frames.push_back(std::move(c));
    }
    return frames;
}

// n frames of fireworks for the end of a game.
std::vector<Canvas> CelebrationFrames(int w, int h, int n) {
    std::vector<Canvas> frames;
    const uint32_t sparks[] = {0xFFFF5A5A, 0xFFFFD34A, 0xFF6AD0FF, 0xFF9CFF6A};
    // Centres as fractions of the width and height. This table and the sparks are read by the same
    // index, so both need an entry for each of the four bursts.
    const double centres[][2] = {{0.25, 0.35}, {0.75, 0.3}, {0.5, 0.55}, {0.2, 0.7}};
    for (int i = 0; i < n; ++i) {
        Canvas c(w, h);
        for (int b = 0; b < 4; ++b) {
            // Each burst runs 2.5 frames ahead of the one before and wraps round to 0. With n = 10
            // the fourth starts at 0.75, reaches 0.95 in frame 2 and begins anew at 0.05 in frame
            // 3. Frame n would equal frame 0, so the strip also joins up when repeated.
            const double t = std::fmod((i + b * 2.5) / n, 1.0);
            const double cx = centres[b][0] * w, cy = centres[b][1] * h;
            const double r = 8 + t * 40;
            for (int k = 0; k < 10; ++k) {
                const double a = k * kPi / 5;
                // The sparks lose their opacity as they fly out, so a burst is nearly gone when it
                // wraps and its jump back to the centre is less visible.
                c.Disc(cx + std::cos(a) * r, cy + std::sin(a) * r, 3, 3,
                       WithAlpha(sparks[b], static_cast<int>(255 * (1 - t))));
            }
        }
        c.TextIn("恭喜", 0, 0, w, h, TextStyle{30, true, kGold, 0xFF7A1010});
        frames.push_back(std::move(c));
    }
    return frames;
}

// The prize egg: tilted by `tilt` radians, cracked open by `open` (0-1).
Canvas Egg(int size, double tilt, double open) {
    // The egg is described by tests on points, which lets the two halves of the shell be cut and
    // moved by changing the test rather than by drawing outlines.
    Canvas c(size, size);
    const double cx = size / 2.0, cy = size * 0.55, rx = size * 0.3, ry = size * 0.38;
    auto egg = [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        // The point is turned into the egg's own axes, u across and v along, and tested against an
        // ellipse. Since y grows downwards, negative v is the upper half, where widening u by 1.15
        // narrows the shape from 30 to about 26 pixels at size 100.
        const double u = dx * std::cos(tilt) + dy * std::sin(tilt);
        const double v = -dx * std::sin(tilt) + dy * std::cos(tilt);
        // Narrower at the top.
        const double k = v < 0 ? 1.15 : 1.0;
        return (u * k / rx) * (u * k / rx) + (v / ry) * (v / ry) <= 1;
    };
    // Drawn before the shell, so the halves cover the glow and it shows through the gap and around
    // them.
    if (open > 0) {
        // Light rising out of the shell.
        c.Shape(Ellipse(cx, cy - ry * 0.2, rx * (1 + open), ry * (0.6 + open * 0.6)),
                WithAlpha(0xFFFFF2A0, static_cast<int>(200 * open)), 0, 0, size, size);
    }
    // Both halves are cut at the same height, 51.2 for size 100. Closed, one takes the points
    // below it and the other those on or above it, so they meet without gap or overlap. Opening
    // lowers the lower half's edge by up to 4 pixels.
    auto lower = [=](double x, double y) { return egg(x, y) && y > cy - ry * 0.1 + open * 4; };
    auto upper = [=](double x, double y) {
        // Testing a point further down makes the piece appear further up: fully open, the top is
        // drawn 0.5 * 38 = 19 pixels above its closed place.
        return egg(x, y + open * ry * 0.5) && y + open * ry * 0.5 <= cy - ry * 0.1;
    };
    const Paint shell = Vertical(cy - ry, cy + ry, 0xFFFFE7A8, 0xFFE08A2A);
    c.Shape(lower, shell, 0, 0, size, size);
    c.Shape(upper, shell, 0, 0, size, size);
    // Red dots on the shell.
    for (int k = 0; k < 5; ++k) {
        // Five dots 12 pixels apart at size 100, alternating between 19 and 9.5 pixels below the
        // centre.
        const double dx = (k - 2) * rx * 0.4, dy = ((k % 2) ? 0.25 : 0.5) * ry;
        // The dot is combined with the lower half's test, so the outermost ones stop at the rim of
        // the shell instead of hanging over it.
        c.Shape([&](double x,
                    double y) { return lower(x, y) && Ellipse(cx + dx, cy + dy, 4, 4)(x, y); },
                0xFFD0342A, static_cast<int>(cx + dx) - 5, static_cast<int>(cy + dy) - 5, 11, 11);
    }
    if (open > 0)
        c.TextIn("奖", 0, static_cast<int>(-open * 6), size, size,
                 TextStyle{24, true, 0xFFD0202A, 0xFFFFFFFF});
    return c;
}

// ---- panels ----

Canvas ClockFace(int size) {
    // The order gives the look: the two bells go first and the body covers their inner parts, then
    // the pale dial goes on 3 pixels smaller to leave a brown rim. For size 48 the radii are 22
    // and 19, and the ticks run from 16 to 18, just inside the dial.
    Canvas c(size, size);
    const double r = size / 2.0 - 2;
    c.Shape(Ellipse(size * 0.2, size * 0.18, 6, 6), kGoldDark, 0, 0, size, size);
    c.Shape(Ellipse(size * 0.8, size * 0.18, 6, 6), kGoldDark, 0, 0, size, size);
    c.Shape(Ellipse(size / 2.0, size / 2.0 + 1, r, r), 0xFF7A4A0A, 0, 0, size, size);
    c.Shape(Ellipse(size / 2.0, size / 2.0 + 1, r - 3, r - 3), 0xFFFFF8E6, 0, 0, size, size);
    for (int k = 0; k < 12; ++k) {
        const double a = k * kPi / 6;
        c.Line(size / 2.0 + std::cos(a) * (r - 6), size / 2.0 + 1 + std::sin(a) * (r - 6),
               size / 2.0 + std::cos(a) * (r - 4), size / 2.0 + 1 + std::sin(a) * (r - 4), 1.2,
               0xFF7A4A0A);
    }
    return c;
}

// A dark rounded panel with a title strip.
Canvas TitledPanel(int w, int h, const std::string& title, uint32_t base) {
    Canvas c = PanelPicture(w, h, 8, Shade(base, 1.15), Shade(base, 0.8), Shade(base, 0.35));
    // An empty title leaves out the strip as well as the text, as the failure panel below needs.
    if (!title.empty()) {
        c.Shape(RoundRect(6, 5, w - 12, 24, 5), WithAlpha(0x000000, 70), 0, 0, w, h);
        c.TextIn(title, 6, 5, w - 12, 24, TextStyle{14, true, kGold, 0xFF2A1A00});
    }
    return c;
}

// The corner radius is one less than `corner`, so the curve lies wholly inside the corner pieces
// when AddSkin9 cuts with the same number. A curve reaching into an edge piece would be stretched
// with it.
Canvas Skin(int size, int corner, uint32_t fill, uint32_t edge) {
    return PanelPicture(size, size, corner - 1, Shade(fill, 1.05), fill, edge);
}

Canvas CheckBox(bool checked) {
    Canvas c(15, 15);
    c.Shape(RoundRect(0, 0, 15, 15, 3), 0xFF5A3510, 0, 0, 15, 15);
    c.Shape(RoundRect(1, 1, 13, 13, 2), Vertical(1, 14, 0xFFFFFFFF, 0xFFE4DCC8), 0, 0, 15, 15);
    if (checked) {
        // The two strokes of the tick share the point (6.5, 11), so they join without a break.
        c.Line(3.5, 7.5, 6.5, 11, 2.2, 0xFF1E8A3A);
        c.Line(6.5, 11, 12, 3.5, 2.2, 0xFF1E8A3A);
    }
    return c;
}

Canvas Portrait(bool male) {
    const int w = 70, h = 84;
    const uint32_t frame = male ? 0xFF3A6FB0 : 0xFFC85A8A;
    Canvas c = PanelPicture(w, h, 6, Shade(frame, 1.3), frame, Shade(frame, 0.5));
    // The face picture goes at (7,10); a plain head stands in for it.
    c.Fill(7, 10, 56, 56, 0xFFE8E2D6);
    // Head and shoulders are given the picture window as their box. The shoulders' ellipse reaches
    // down to y = 76, past the window's end at 66, where the 18 pixel caption strip begins.
    c.Shape(Ellipse(35, 30, 11, 12), Shade(frame, 0.8), 7, 10, 56, 56);
    c.Shape(Ellipse(35, 62, 20, 14), Shade(frame, 0.8), 7, 10, 56, 56);
    c.TextIn(male ? "男" : "女", 0, 66, w, 18, TextStyle{12, true, kWhite, 0});
    return c;
}

}  // namespace

// Draws the pictures and hands them to `game` under the names they are registered by. A name must
// be used once: a second file of the same path is dropped while its list entry is still added.
void MakeGameResources(ResourceSet& game) {
    // Card faces in the three styles.
    AddCardFaces(game, "cardface", {70, 95, 17, kCream, 0xFF2456A6});
    AddCardFaces(game, "cardface86", {58, 86, 15, kCream, 0xFF2456A6});
    AddCardFaces(game, "cardfaces0", {58, 86, 15, 0xFFFFF6E4, 0xFF8A2430});

    struct Button {
        const char* name;
        const char* caption;
        int w, h, textSize;
        ButtonLook (*look)();
    };
    const Button buttons[] = {
        {"buttonstart", "开始", 80, 32, 16, GoldButton},
        {"buttonout", "出牌", 64, 28, 14, GoldButton},
        {"buttonhint", "提示", 64, 28, 14, BlueButton},
        {"buttonpass", "不出", 64, 28, 14, RedButton},
        {"buttonrequestseecard", "看牌", 60, 24, 12, BlueButton},
        {"ButtonOneSheet", "单张", 40, 22, 12, BlueButton},
        {"ButtonTwoSheet", "对子", 40, 22, 12, BlueButton},
        {"ButtonThreeSheet", "三张", 40, 22, 12, BlueButton},
        {"ButtonBomb", "炸弹", 40, 22, 12, RedButton},
        {"ButtonMarlovek", "马洛维", 40, 22, 11, GoldButton},
        {"buttonshoudong", "手动", 64, 28, 14, GoldButton},
        {"buttonsortcard", "排序", 48, 24, 12, BlueButton},
        {"buttonchangeseat", "换座", 64, 28, 14, BlueButton},
        {"ButtonSpeak", "发言", 60, 24, 12, BlueButton},
        {"buttontrust", "托管", 60, 24, 12, GoldButton},
        {"SubPanelButtonOK", "确定", 60, 24, 12, GoldButton},
        {"SubPanelButtonCancel", "取消", 60, 24, 12, BlueButton},
        {"SubPanelButtonReward", "领奖", 70, 24, 12, GoldButton},
    };
    for (const Button& b : buttons) {
        // The look comes back by value, so setting the text size affects this button and not
        // others of the same colour.
        ButtonLook look = b.look();
        look.textSize = b.textSize;
        game.AddStrip(b.name, ButtonFrames(b.w, b.h, b.caption, look), true);
    }
    game.AddStrip("buttonclose", SignButtonFrames(20, 20, CrossSign, RedButton()), true);
    game.AddStrip("SubPanelButtonClose", SignButtonFrames(24, 24, CrossSign, RedButton()), true);
    // Frame 0 is the empty box and frame 1 the ticked one.
    game.AddStrip("SetUpPanelPushButton", {CheckBox(false), CheckBox(true)}, true);

    game.AddStrip("startsign", {SignPicture(56, 28, "准备", 0xFF2E9E4E, kWhite)}, true);
    game.AddStrip("passsign", {SignPicture(56, 28, "不出", 0xFF8A8A8A, kWhite)}, true);
    {
        // The frame index is the finishing place less one, so captions and plates must stay in the
        // same order.
        std::vector<Canvas> places;
        const char* captions[] = {"头游", "二游", "三游", "末游"};
        const uint32_t plates[] = {0xFFE0A21C, 0xFF9AA8B8, 0xFFB8733A, 0xFF6A6A6A};
        for (int i = 0; i < 4; ++i)
            places.push_back(SignPicture(48, 32, captions[i], plates[i], kWhite));
        game.AddStrip("endoutrank", places, true);
    }

    // Effects played once take about a second: 10 frames of 3 updates at 30 fps.
    constexpr int kOnceFrames = 10, kOnceDelay = 2;
    game.AddStrip("bombani",
                  BurstFrames(150, 150, kOnceFrames, 0xFFFF7A1A, 0xFFFFC030, "炸弹", 0xFFFFF0A0),
                  true, kOnceDelay);
    game.AddStrip("squencetwoani",
                  BurstFrames(160, 90, kOnceFrames, 0xFF3AA0FF, 0xFF9AD8FF, "连对", kWhite), true,
                  kOnceDelay);
    game.AddStrip("PlaneAni",
                  BurstFrames(160, 90, kOnceFrames, 0xFF40C070, 0xFFB0F0A0, "飞机", kWhite), true,
                  kOnceDelay);
    game.AddStrip("MarlovekAni",
                  BurstFrames(160, 90, kOnceFrames, 0xFFC040C0, 0xFFF0A0F0, "马洛维", kWhite), true,
                  kOnceDelay);
    game.AddStrip("twolatchani", CelebrationFrames(220, 140, kOnceFrames), true, kOnceDelay);
    {
        std::vector<Canvas> wobble, opening;
        // Eight steps of 45 degrees make one full swing: the tilt goes 0, 0.127, 0.18, back
        // through 0 to -0.18. The next step would be frame 0 again, so the wobble repeats
        // smoothly.
        for (int i = 0; i < 8; ++i) wobble.push_back(Egg(100, 0.18 * std::sin(i * kPi / 4), 0));
        // The 9.0 is kOnceFrames - 1, so opening runs exactly from 0 to 1; the two must change
        // together. The first frame equals the wobble's first, so one can follow the other without
        // a jump.
        for (int i = 0; i < kOnceFrames; ++i) opening.push_back(Egg(100, 0, i / 9.0));
        game.AddStrip("anilucky", wobble, true, 2);
        game.AddStrip("aniluckyplay", opening, true, kOnceDelay);
    }

    struct Digits {
        const char* name;
        int w, h;
        uint32_t colour, outline;
    };
    const Digits digits[] = {
        {"hentscorenumber", 12, 18, 0xFFFFE070, 0xFF3A2200},
        {"playerhentscorenumber", 10, 14, 0xFFFFFFFF, 0xFF203040},
        {"numbercardleft", 10, 14, 0xFFFFE070, 0xFF202020},
        {"matchranknumber", 16, 22, 0xFFFFD040, 0xFF6A1A00},
        {"clocknumber", 14, 20, 0xFFD0202A, 0xFFFFFFFF},
    };
    for (const Digits& d : digits)
        game.AddStrip(d.name, DigitFrames(d.w, d.h, d.colour, d.outline), true);

    game.AddStrip("clockback", {ClockFace(48)}, true);
    // The back of the score digits: one unlabelled plate.
    game.AddTexture("gamebutton", PanelPicture(120, 28, 8, 0xFF2C4A66, 0xFF16283A, 0xFF0A121A));

    {
        // Headers and row lines are baked into the picture. The lines fall at y = 90, 123, 156 and
        // 189, one under each of four rows 33 pixels high.
        Canvas panel = TitledPanel(400, 200, "本局结果", 0xFF1E3A5A);
        const char* headers[] = {"名字", "名次", "抓分", "报喜分", "得分"};
        const int columns[] = {38, 132, 195, 267, 315};
        for (int i = 0; i < 5; ++i)
            panel.Text(headers[i], columns[i], 40, 64, Align::Left,
                       TextStyle{12, true, 0xFFFFE070, 0});
        for (int row = 0; row < 4; ++row)
            panel.Fill(30, 64 + 33 * row + 26, 350, 1, WithAlpha(0xFFFFFF, 40));
        game.AddStrip("endpanel", {panel}, true);
    }
    {
        Canvas plate = PanelPicture(130, 40, 8, 0xE0304A66, 0xE0182838, 0xFF0A121A);
        plate.Shape(RoundRect(14, 6, 87, 27, 4), WithAlpha(0x000000, 90), 0, 0, 130, 40);
        plate.Shape(RoundRect(104, 8, 22, 24, 4), WithAlpha(0x000000, 90), 0, 0, 130, 40);
        game.AddStrip("localinforback", {plate}, true);
    }
    // Frame 0 is the female portrait and frame 1 the male one.
    game.AddStrip("headportraitback", {Portrait(false), Portrait(true)}, true);

    game.AddSkin9("TextHintBack", Skin(24, 8, 0xFFFFFFF0, 0xFF8A6D3B), 8);
    game.AddSkin9("ToolMenuBack", Skin(24, 8, 0xF0203448, 0xFF0A121A), 8);
    {
        // Drawn over the phrase it marks: a gold rim and a light wash, so the
        // white text stays readable under it.
        Canvas select(12, 12);
        select.Shape(Ring(RoundRect(0, 0, 12, 12, 4), RoundRect(1, 1, 10, 10, 3)), 0xFFE0A830, 0, 0,
                     12, 12);
        select.Shape(RoundRect(1, 1, 10, 10, 3), WithAlpha(0xE0A830, 70), 0, 0, 12, 12);
        game.AddSkin9("ToolMenuSelect", select, 4);
    }
    game.AddSkin9("htmlviewback", Skin(48, 16, 0xFF24405E, 0xFF0A121A), 16);
    game.AddSkin9("matchhintnormal", Skin(48, 16, 0xF0203A58, 0xFF0A121A), 16);

    {
        Canvas diploma(380, 260);
        diploma.Shape(RoundRect(0, 0, 380, 260, 10), 0xFF8A1A1A, 0, 0, 380, 260);
        diploma.Shape(RoundRect(8, 8, 364, 244, 6), Vertical(8, 252, 0xFFFFF8E0, 0xFFF2E2B8), 0, 0,
                      380, 260);
        diploma.Shape(Ring(RoundRect(14, 14, 352, 232, 4), RoundRect(16, 16, 348, 228, 3)),
                      kGoldDark, 0, 0, 380, 260);
        diploma.TextIn("荣誉证书", 0, 22, 380, 36, TextStyle{26, true, 0xFFB01818, 0});
        game.AddStrip("matchhintdiploma", {diploma}, true);
    }
    {
        Canvas badge(64, 64);
        // The ribbon is drawn first; its tip at y = 22 disappears under the disc, whose top is at
        // 14.
        badge.Shape(Polygon({{20, 0}, {32, 22}, {44, 0}}), 0xFFC02828, 0, 0, 64, 64);
        badge.Shape(Ellipse(32, 38, 24, 24), 0xFF9A6A10, 0, 0, 64, 64);
        badge.Shape(Ellipse(32, 38, 21, 21), Vertical(16, 60, 0xFFFFE48A, 0xFFD89A20), 0, 0, 64,
                    64);
        std::vector<std::pair<double, double>> star;
        // Ten points 36 degrees apart, starting straight up at (32, 24), alternate between radius
        // 14 and 6 and so give a star of five tips.
        for (int k = 0; k < 10; ++k) {
            const double a = -kPi / 2 + k * kPi / 5, r = k % 2 ? 6.0 : 14.0;
            star.push_back({32 + std::cos(a) * r, 38 + std::sin(a) * r});
        }
        // The points are listed one by one, so this list and the loop's count of ten must be kept
        // in step.
        badge.Shape(Polygon({star[0], star[1], star[2], star[3], star[4], star[5], star[6], star[7],
                             star[8], star[9]}),
                    0xFFFFFFFF, 0, 0, 64, 64);
        game.AddStrip("matchbadgelogo", {badge}, true);
    }
    {
        Canvas failure = TitledPanel(300, 190, "", 0xFF2A3A4A);
        failure.Text("本轮名次：", 100, 30, 110, Align::Right, TextStyle{14, true, kWhite, 0});
        failure.TextIn("很遗憾，您已被淘汰", 0, 70, 300, 24, TextStyle{14, true, 0xFFFFD070, 0});
        game.AddStrip("matchhintfailure", {failure}, true);
    }
    game.AddStrip("MsgBoxBack", {TitledPanel(260, 140, "提示", 0xFF24405E)}, true);
    {
        Canvas setup = TitledPanel(260, 145, "设置", 0xFF24405E);
        const char* captions[] = {"声音", "动画", "窗口置顶", "窗口提示"};
        // Top-left places of the four options in two columns. The text starts 20 pixels further
        // right, which leaves room for a 15 pixel CheckBox picture and a gap of 5.
        const int places[][2] = {{24, 37}, {24, 66}, {148, 37}, {148, 66}};
        for (int i = 0; i < 4; ++i)
            setup.Text(captions[i], places[i][0] + 20, places[i][1] + 1, 80, Align::Left,
                       TextStyle{12, false, kWhite, 0});
        game.AddStrip("SetUpPanelBack", {setup}, true);
    }
}

}  // namespace assetgen
