#include "platform/window/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/window/WindowManager.h"

namespace platform::window {
namespace {

constexpr int kSize = 32;

struct Card {
    float cx, cy;  // centre
    float angle;   // radians
    uint32_t face;
};

// Where (x, y) lies in the card's own frame, from -1 to 1 across its width
// and height; the card is 16 x 22 pixels with rounded corners.
bool OnCard(const Card& c, float x, float y, float* u, float* v) {
    const float dx = x - c.cx, dy = y - c.cy;
    const float s = std::sin(c.angle), co = std::cos(c.angle);
    const float lx = dx * co + dy * s, ly = -dx * s + dy * co;
    constexpr float kHalfW = 8.0f, kHalfH = 11.0f, kRadius = 2.5f;
    const float qx = std::max(std::abs(lx) - (kHalfW - kRadius), 0.0f);
    const float qy = std::max(std::abs(ly) - (kHalfH - kRadius), 0.0f);
    if (qx * qx + qy * qy > kRadius * kRadius) return false;
    *u = lx / kHalfW;
    *v = ly / kHalfH;
    return true;
}

// Two lobes over a point, in the card's own pixels (u across, v down).
bool InHeart(float u, float v) {
    const float x = u * 8.0f, y = v * 11.0f;
    constexpr float kRadius = 2.7f, kLobeX = 2.4f, kLobeY = -2.0f;
    auto inLobe = [&](float cx) {
        return (x - cx) * (x - cx) + (y - kLobeY) * (y - kLobeY) <= kRadius * kRadius;
    };
    if (inLobe(-kLobeX) || inLobe(kLobeX)) return true;
    // The point: a triangle from under the lobes down to the tip.
    constexpr float kTop = -1.2f, kTip = 4.8f, kHalf = kLobeX + kRadius - 0.3f;
    if (y < kTop || y > kTip) return false;
    return std::abs(x) <= kHalf * (kTip - y) / (kTip - kTop);
}

IconImage DrawApplicationIcon() {
    IconImage image{kSize, kSize, std::vector<uint32_t>(kSize * kSize, 0)};
    const Card back{12.0f, 15.0f, -0.30f, 0xFF2A5CAA};
    const Card front{19.5f, 17.0f, 0.25f, 0xFFFFFFFF};
    for (int py = 0; py < kSize; ++py) {
        for (int px = 0; px < kSize; ++px) {
            const float x = px + 0.5f, y = py + 0.5f;
            uint32_t& out = image.argb[py * kSize + px];
            float u, v;
            for (const Card* c : {&back, &front}) {
                if (!OnCard(*c, x, y, &u, &v)) continue;
                const bool edge = std::abs(u) > 0.84f || std::abs(v) > 0.88f;
                if (edge)
                    out = 0xFF202020;
                else if (c == &front && InHeart(u, v))
                    out = 0xFFD01818;
                else if (c == &back && ((px + py) / 2) % 2 == 0)
                    out = 0xFF4C7ED0;  // the back's pattern
                else
                    out = c->face;
            }
        }
    }
    return image;
}

}  // namespace

IconImage GetIconImage(HICON icon) {
    if (!icon || icon != LoadIcon(IDI_APPLICATION)) return {};
    static const IconImage application = DrawApplicationIcon();
    return application;
}

}  // namespace platform::window
