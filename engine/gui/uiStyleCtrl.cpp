/*
 * Draws a widget of variable size from a small set of frames, where the frame count selects the
 * layout. OnDraw first collects the pieces with their target rectangles, then draws them in that
 * order, clipped to the widget. Corner and end pieces keep their natural size, and the pieces
 * between them stretch to fill what is left.
 */
#include "engine/gui/uiStyleCtrl.h"

#include <vector>

const GuiClassInfo uiStyleCtrl::classInfo = {"uiStyleCtrl", sizeof(uiStyleCtrl), &GUI::classInfo};
const GuiClassInfo uiFlashCtrlClassInfo = {"uiFlashCtrl", 0, &GUI::classInfo};
const GuiClassInfo uiSliderBarClassInfo = {"uiSliderBar", 0, &GUI::classInfo};

namespace {

// One frame by index and the rectangle it is drawn into, which may come out empty or negative in a
// small widget.
struct Piece {
    int frame;
    int x, y, width, height;
};

}  // namespace

const GuiClassInfo* uiStyleCtrl::GetClassInfo() const {
    return &classInfo;
}

int uiStyleCtrl::SetVertical(int on) {
    const int previous = m_vertical;
    // Read by OnDraw for two and three frames only; the other layouts ignore it.
    m_vertical = on;
    return previous;
}

int uiStyleCtrl::OnDraw(int x, int y, int width, int height) {
    const int count = GetContentFrameCount();
    // Other counts, zero included, are left to the base class. This also keeps the index within
    // the nine entries of w and h below.
    if (count != 2 && count != 3 && count != 4 && count != 8 && count != 9)
        return GUI::OnDraw(x, y, width, height);
    const Rect area{x, y, x + width, y + height};
    Rect visible;
    if (!GetClipRect(&area, &visible, 0)) return 1;
    const int L = x, T = y, R = x + width, B = y + height, W = width, H = height;
    int w[9] = {};
    int h[9] = {};
    for (int i = 0; i < count; ++i) {
        const AniPlayFrame* f = GetContentFrame(i);
        w[i] = f->w;
        h[i] = f->h;
    }
    std::vector<Piece> pieces;
    auto natural = [&](int i, int px, int py) { pieces.push_back({i, px, py, w[i], h[i]}); };
    auto sized = [&](int i, int px, int py, int pw, int ph) {
        pieces.push_back({i, px, py, pw, ph});
    };
    switch (count) {
        case 2:
            natural(0, L, T);
            if (m_vertical)
                natural(1, L, B - h[1]);
            else
                natural(1, R - w[1], T);
            break;
        case 3:
            natural(0, L, T);
            if (m_vertical) {
                sized(1, L, T + h[0], w[1], H - h[0] - h[2]);
                natural(2, L, B - h[2]);
            } else {
                // The middle takes what the two ends leave: in a width of 100 with ends of 10 and
                // 12 it starts at 10 and is 78 wide.
                sized(1, L + w[0], T, W - w[0] - w[2], h[1]);
                natural(2, R - w[2], T);
            }
            break;
        case 4:
            natural(0, L, T);
            natural(1, R - w[1], T);
            natural(2, L, B - h[2]);
            natural(3, R - w[3], B - h[3]);
            break;
        case 8:
            // Frames run row by row: 0 to 2 along the top, 3 and 4 at the left and right, 5 to 7
            // along the bottom. The centre is not drawn.
            natural(0, L, T);
            sized(1, L + w[0], T, W - w[0] - w[2], h[1]);
            natural(2, R - w[2], T);
            sized(3, L, T + h[0], w[3], H - h[0] - h[5]);
            sized(4, R - w[4], T + h[2], w[4], H - h[2] - h[7]);
            natural(5, L, B - h[5]);
            sized(6, L + w[5], B - h[6], W - w[5] - w[7], h[6]);
            natural(7, R - w[7], B - h[7]);
            break;
        case 9:
            natural(0, L, T);
            sized(1, L + w[0], T, W - w[0] - w[2], h[1]);
            natural(2, R - w[2], T);
            sized(3, L, T + h[0], w[3], H - h[0] - h[6]);
            // The centre is bounded by the edge pieces, not the corners, so it meets the inner
            // sides of frames 1, 3, 5 and 7.
            sized(4, L + w[3], T + h[1], W - w[3] - w[5], H - h[1] - h[7]);
            sized(5, R - w[5], T + h[2], w[5], H - h[2] - h[8]);
            natural(6, L, B - h[6]);
            sized(7, L + w[6], B - h[7], W - w[6] - w[8], h[7]);
            natural(8, R - w[8], B - h[8]);
            break;
    }
    Painter* painter = GetPainter();
    for (const Piece& p : pieces) {
        // A widget smaller than its caps leaves no room for a middle piece: an
        // empty or negative size draws nothing (the painter would read it as
        // "natural size"), and the widget's rectangle clips what the caps
        // would draw outside it.
        if (p.width <= 0 || p.height <= 0) continue;
        const AniPlayFrame* f = GetContentFrame(p.frame);
        // The quad carries the frame's own source size, while the call below passes the piece's
        // size; where they differ the frame is stretched.
        const Quad quad{f->texture, f->x, f->y, f->w, f->h, f->alpha};
        painter->DrawTexture(&area, p.x, p.y, p.width, p.height, 0, 0, &quad);
    }
    return 1;
}
