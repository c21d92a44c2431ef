// Child windows: their pixels, their z-order, what they changed since the
// last frame, their composition over the top-level frame and the mouse
// routing to them.
#include "platform/window/ChildWindows.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/window/Messages.h"
#include "platform/window/WindowInternals.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {
namespace {

struct ChildRecord {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    bool changed = false;
    RECT shown;  // area in the top window as of the last TakeChildWindowDirt
};

std::map<HWND, ChildRecord> g_children;
std::vector<HWND> g_order;  // back to front
std::map<HWND, RECT> g_pendingDirt;
// Counts the pictures children were given; with the window layout's count it
// tells TakeChildWindowDirt when nothing can have moved or changed.
uint64_t g_pictureChanges = 0;
struct DirtLook {
    uint64_t layout;
    uint64_t pictures;
};
std::map<HWND, DirtLook> g_lastDirtLook;  // by top window

bool IsEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

void Unite(RECT* into, const RECT& r) {
    if (IsEmpty(r)) return;
    if (IsEmpty(*into)) {
        *into = r;
        return;
    }
    *into = {std::min(into->left, r.left), std::min(into->top, r.top),
             std::max(into->right, r.right), std::max(into->bottom, r.bottom)};
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND TopOf(HWND hwnd) {
    while (HWND parent = GetParent(hwnd)) hwnd = parent;
    return hwnd;
}

bool IsStatic(HWND hwnd) {
    WNDCLASS wc;
    return GetWindowClass(hwnd, &wc) && wc.lpszClassName &&
           strcasecmp(wc.lpszClassName, "static") == 0;
}

// The client area of `hwnd` in the coordinates of its top window.
RECT ClientInTop(HWND hwnd, HWND top) {
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin, topOrigin;
    ClientToScreen(hwnd, &origin);
    ClientToScreen(top, &topOrigin);
    int dx = origin.x - topOrigin.x, dy = origin.y - topOrigin.y;
    return {client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
}

// Where the child shows in its top window: its client area cut to every
// ancestor's; empty while it or an ancestor is hidden.
RECT ShownArea(HWND child) {
    if (!IsWindowVisible(child)) return {};
    HWND top = TopOf(child);
    RECT area = ClientInTop(child, top);
    for (HWND up = GetParent(child); up; up = GetParent(up))
        area = Intersect(area, ClientInTop(up, top));
    return area;
}

void AddDirt(HWND top, const RECT& r) {
    if (!IsEmpty(r)) Unite(&g_pendingDirt[top], r);
}

// Lays the children of `parent` over `pixels`, which hold the area `target`
// of the top window (stride in pixels), back to front. Nothing here (nor in
// AnyChildShownIn or HitTest) changes g_order while it is walked.
void Compose(HWND parent, uint32_t* pixels, int stride, const RECT& target) {
    for (HWND child : g_order) {
        if (GetParent(child) != parent) continue;
        RECT area = Intersect(ShownArea(child), target);
        if (IsEmpty(area)) continue;
        auto it = g_children.find(child);
        if (it != g_children.end() && !it->second.pixels.empty()) {
            const ChildRecord& c = it->second;
            RECT origin = ClientInTop(child, TopOf(child));
            RECT content{origin.left, origin.top, origin.left + c.width, origin.top + c.height};
            RECT copy = Intersect(area, content);
            for (int y = copy.top; y < copy.bottom; ++y) {
                const uint32_t* from =
                    &c.pixels[size_t(y - origin.top) * c.width + (copy.left - origin.left)];
                uint32_t* to = pixels + size_t(y - target.top) * stride + (copy.left - target.left);
                std::memcpy(to, from, size_t(copy.right - copy.left) * 4);
            }
        }
        Compose(child, pixels, stride, target);
    }
}

bool AnyChildShownIn(HWND parent, const RECT& target) {
    for (HWND child : g_order)
        if (GetParent(child) == parent && !IsEmpty(Intersect(ShownArea(child), target)))
            return true;
    return false;
}

class ComposedSink final : public PresentSink {
public:
    explicit ComposedSink(HWND top) : m_top(top) {}

    bool Present(const PresentImage& image, int x, int y, int w, int h, int sx, int sy) override {
        PresentSink* backend = ActiveWindowSystem().GetPresentSink(m_top);
        if (!backend || !image.pixels) return false;
        RECT target{x, y, x + w, y + h};
        if (w <= 0 || h <= 0 || !AnyChildShownIn(m_top, target))
            return backend->Present(image, x, y, w, h, sx, sy);
        // The frame's rectangle is copied first, so the back buffer itself never
        // holds a child's pixels and the frame beneath shows again once it goes.
        w = std::min(w, image.width - sx);
        h = std::min(h, image.height - sy);
        if (w <= 0 || h <= 0 || sx < 0 || sy < 0) return false;
        target = {x, y, x + w, y + h};
        m_scratch.resize(size_t(w) * h);
        for (int row = 0; row < h; ++row) {
            const auto* from =
                reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                  size_t(sy + row) * image.strideBytes);
            std::memcpy(&m_scratch[size_t(row) * w], from + sx, size_t(w) * 4);
        }
        Compose(m_top, m_scratch.data(), w, target);
        PresentImage composed{m_scratch.data(), w * 4, w, h};
        return backend->Present(composed, x, y, w, h, 0, 0);
    }

private:
    HWND m_top;
    std::vector<uint32_t> m_scratch;
};

// Kept for the whole run: a painter holds its sink as long as it lives, and a
// sink whose window is gone finds no backend sink and presents nothing.
std::map<HWND, std::unique_ptr<ComposedSink>> g_sinks;

// Front to back.
HWND HitTest(HWND parent, POINT p) {
    for (auto it = g_order.rbegin(); it != g_order.rend(); ++it) {
        if (GetParent(*it) != parent) continue;
        RECT area = ShownArea(*it);
        if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) continue;
        if (HWND inner = HitTest(*it, p)) return inner;
        if (!IsStatic(*it)) return *it;
    }
    return nullptr;
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
}

bool IsDescendant(HWND hwnd, HWND ancestor) {
    for (HWND up = GetParent(hwnd); up; up = GetParent(up))
        if (up == ancestor) return true;
    return false;
}

}  // namespace

bool SetChildWindowPixels(HWND child, const PresentImage& image) {
    if (!IsWindow(child) || !GetParent(child) || !image.pixels || image.width <= 0 ||
        image.height <= 0)
        return false;
    ChildRecord& c = g_children[child];
    c.width = image.width;
    c.height = image.height;
    c.pixels.resize(size_t(image.width) * image.height);
    for (int row = 0; row < image.height; ++row)
        std::memcpy(
            &c.pixels[size_t(row) * image.width],
            reinterpret_cast<const uint8_t*>(image.pixels) + size_t(row) * image.strideBytes,
            size_t(image.width) * 4);
    c.changed = true;
    ++g_pictureChanges;
    return true;
}

bool TakeChildWindowDirt(HWND top, RECT* dirt) {
    RECT total{};
    auto pending = g_pendingDirt.find(top);
    if (pending != g_pendingDirt.end()) {
        total = pending->second;
        g_pendingDirt.erase(pending);
    }
    const DirtLook look{internal::WindowLayoutChanges(), g_pictureChanges};
    auto last = g_lastDirtLook.find(top);
    if (last == g_lastDirtLook.end() || last->second.layout != look.layout ||
        last->second.pictures != look.pictures) {
        for (HWND child : g_order) {
            if (TopOf(child) != top) continue;
            ChildRecord& c = g_children[child];
            RECT now = ShownArea(child);
            if (c.changed || !SameRect(now, c.shown)) {
                Unite(&total, c.shown);
                Unite(&total, now);
            }
            c.shown = now;
            c.changed = false;
        }
        g_lastDirtLook[top] = look;
    }
    if (IsEmpty(total)) return false;
    if (dirt) *dirt = total;
    return true;
}

HWND ChildWindowFromPoint(HWND top, POINT client) {
    return IsWindow(top) ? HitTest(top, client) : nullptr;
}

namespace internal {

PresentSink* ComposedPresentSink(HWND top) {
    std::unique_ptr<ComposedSink>& sink = g_sinks[top];
    if (!sink) sink = std::make_unique<ComposedSink>(top);
    return sink.get();
}

void ChildWindowCreated(HWND child) {
    if (GetParent(child)) g_order.push_back(child);
}

void ChildWindowRaised(HWND child) {
    auto it = std::find(g_order.begin(), g_order.end(), child);
    if (it == g_order.end()) return;
    g_order.erase(it);
    g_order.push_back(child);
    // The siblings it now covers are drawn beneath it from the next frame on.
    AddDirt(TopOf(child), ShownArea(child));
}

void ChildWindowDestroyed(HWND child) {
    auto it = g_children.find(child);
    if (it != g_children.end()) {
        AddDirt(TopOf(child), it->second.shown);
        g_children.erase(it);
    }
    std::erase(g_order, child);
    if (!GetParent(child)) {
        g_pendingDirt.erase(child);
        g_lastDirtLook.erase(child);
    }
}

bool RouteMouseToChild(const MSG& msg, MSG* routed) {
    if (!IsMouseMessage(msg.message) || !IsWindow(msg.hwnd) || GetParent(msg.hwnd)) return false;
    const bool wheel = msg.message == WM_MOUSEWHEEL;
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (wheel) ScreenToClient(msg.hwnd, &p);
    HWND target = GetCapture();
    if (target) {
        // A press in the frame keeps the mouse for the frame until release.
        if (!IsDescendant(target, msg.hwnd)) return false;
    } else {
        target = HitTest(msg.hwnd, p);
        if (!target) return false;
    }
    *routed = msg;
    routed->hwnd = target;
    if (!wheel) {
        ClientToScreen(msg.hwnd, &p);
        ScreenToClient(target, &p);
        routed->lParam = MAKELPARAM(p.x, p.y);
    }
    return true;
}

bool FindSystemClass(const char* name, WNDCLASS* wc) {
    if (!name || strcasecmp(name, "static") != 0) return false;
    *wc = WNDCLASS{};
    wc->lpfnWndProc = DefWindowProc;
    wc->lpszClassName = name;
    return true;
}

}  // namespace internal
}  // namespace platform::window
