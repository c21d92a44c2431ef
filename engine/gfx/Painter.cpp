/*
 * Passes drawing calls on to one current target surface, which is the back buffer unless
 * BeginScene selects a scene surface. Calls between BeginScene and EndScene are only recorded;
 * EndScene flushes them, presents the back buffer if asked, and makes the back buffer the target
 * again. Init has to succeed first, because it creates the default font and the back buffer, and
 * the drawing calls use the target without testing it. The two functions at the end create and
 * destroy the painter for callers.
 */
#include "engine/gfx/Painter.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gfx/PaintSurface.h"
#include "engine/gfx/ParticleEmitter.h"
#include "engine/gfx/Screenshot.h"

namespace {

class PainterImpl final : public Painter {
public:
    // Also runs after ReleasePainter has called Release; the second call finds no window and
    // returns at once.
    ~PainterImpl() override { Release(); }

    // Only noted here: the target's next Flush does the clearing. Colour 0 cancels a clear that is
    // still waiting.
    void Clear(uint32_t colour) override { m_target->SetPendingClear(colour); }

    // Scenes don't nest. A scene of 0, or a handle that leads to no surface, selects the back
    // buffer.
    bool BeginScene(uint32_t scene) override {
        if (m_inScene) {
            WriteLog(LOG_WARNING, "Can't begin scene!");
            return false;
        }
        m_inScene = true;
        auto* surface =
            scene ? static_cast<PaintSurface*>(GetHandlePools()[POOL_SCENE].Get(scene)) : nullptr;
        m_target = surface ? surface : m_backBuffer.get();
        // Lock drops whatever was recorded and the clip, so both draw calls and SetClipRect belong
        // after this call.
        return m_target->Lock();
    }

    bool EndScene(int present) override {
        bool result = m_target->Flush();
        if (result) {
            if (present && m_target == m_backBuffer.get()) {
                result = m_backBuffer->PresentDirty(m_window);
            } else {
                // True means that the back buffer was presented. A scene surface, or a frame ended
                // without presenting, gives false even though its flush worked.
                result = false;
            }
        }
        m_target = m_backBuffer.get();
        m_inScene = false;
        return result;
    }

    bool Present(PresentSink* window, const Rect* destination, const Rect* source) override {
        return m_backBuffer && m_backBuffer->Present(window, destination, source);
    }

    // Draws into the back buffer whatever the current target is. The scene's pixels are read when
    // the back buffer is flushed, so the scene should have ended by then.
    bool DrawScene(uint32_t scene, int x, int y, int sx, int sy, int w, int h) override {
        auto* surface = static_cast<PaintSurface*>(GetHandlePools()[POOL_SCENE].Get(scene));
        if (!surface || !m_backBuffer) return false;
        return surface->DrawOnto(m_backBuffer.get(), x, y, sx, sy, w, h);
    }

    bool SaveScreenshot(const char* name, uint32_t code) override {
        if (!m_backBuffer) return false;
        if (name) return m_backBuffer->Save(name, code);
        // Without a name, the next screenshot name is chosen for the format in the code. The
        // string must outlive the Save call, which gets only a pointer into it.
        const std::string path = NextScreenshotName(ImageFormatOf(int(code)));
        return m_backBuffer->Save(path.c_str(), code);
    }

    bool CreateBackBuffer(int width, int height) override {
        if (width <= 0 || height <= 0) return false;
        if (!m_backBuffer) {
            // The surface object is made once and only resized later, so m_target stays valid when
            // the size changes.
            m_backBuffer = std::make_unique<PaintSurface>();
            m_target = m_backBuffer.get();
        }
        return m_backBuffer->Resize(width, height);
    }

    int GetWidth() override { return m_backBuffer ? m_backBuffer->GetWidth() : 0; }
    int GetHeight() override { return m_backBuffer ? m_backBuffer->GetHeight() : 0; }
    // Goes to the back buffer even while a scene is the target, unlike Invalidate below.
    void InvalidateAll() override { m_backBuffer->Invalidate(nullptr, nullptr); }
    void GetDirtyRect(Rect* out) override { m_target->GetDirtyRect(out); }

    void InvalidateXYWH(int x, int y, int w, int h) override {
        // A zero width or height stands for the whole target here, not for an empty area.
        if (w == 0 || h == 0) return Invalidate(nullptr, nullptr);
        const Rect rect{x, y, x + w, y + h};
        Invalidate(&rect, nullptr);
    }
    void Invalidate(const Rect* rect, Rect* previous) override {
        m_target->Invalidate(rect, previous);
    }

    void GetClipRect(Rect* out) override { m_target->GetClipRect(out); }
    void SetClipXYWH(int x, int y, int w, int h) override {
        // A zero width or height removes the clip.
        if (w == 0 || h == 0) return SetClipRect(nullptr, nullptr);
        const Rect rect{x, y, x + w, y + h};
        SetClipRect(&rect, nullptr);
    }
    void SetClipRect(const Rect* rect, Rect* previous) override {
        m_target->SetClipRect(rect, previous);
    }

    void GetStretchSource(Rect* out) override { m_target->GetStretchSource(out); }
    void SetStretchSourceXYWH(int x, int y, int w, int h) override {
        // A zero width or height clears the rectangle, which also cancels a pending stretch.
        if (w == 0 || h == 0) {
            SetStretchSource(nullptr, nullptr);
            return;
        }
        const Rect rect{x, y, x + w, y + h};
        SetStretchSource(&rect, nullptr);
    }
    int SetStretchSource(const Rect* rect, Rect* previous) override {
        return m_target->SetStretchSource(rect, previous);
    }
    void GetStretchDest(Rect* out) override { m_target->GetStretchDest(out); }
    void SetStretchDestXYWH(int x, int y, int w, int h) override {
        if (w == 0 || h == 0) {
            SetStretchDest(nullptr, nullptr);
            return;
        }
        const Rect rect{x, y, x + w, y + h};
        SetStretchDest(&rect, nullptr);
    }
    int SetStretchDest(const Rect* rect, Rect* previous) override {
        return m_target->SetStretchDest(rect, previous);
    }

    int SetVisible(int visible) override { return m_target->SetVisible(visible); }
    int SetBlendMode(int mode) override { return m_target->SetBlendMode(mode); }
    int GetBlendMode() override { return m_target->GetBlendMode(); }

    bool DrawTexture(const Rect* clip, int x, int y, int w, int h, uint32_t tint,
                     uint32_t background, const Quad* quad) override {
        return m_target->QueueTexture(clip, x, y, w, h, tint, background, quad, false);
    }
    bool DrawTintedTexture(const Rect* clip, int x, int y, uint32_t tint,
                           const Quad* quad) override {
        // Asks for the silhouette even when the tint is 0, and draws the quad once, without tiling
        // or background.
        return m_target->QueueTexture(clip, x, y, 0, 0, tint, 0, quad, true);
    }
    bool DrawText(const Rect* clip, int x, int y, int widthLimit, uint32_t flags, uint32_t colour,
                  uint32_t background, const char* text, int maxChars) override {
        // The font is settled when the call is queued, so a later SetFont leaves this text alone.
        return m_target->QueueText(clip, x, y, widthLimit, flags, colour, background, GetFont(),
                                   text, maxChars);
    }
    bool DrawSurface(const Rect* clip, int x, int y, int w, int h, uint32_t overlay,
                     uint32_t background, uint32_t surface) override {
        return m_target->QueueSurface(clip, x, y, w, h, overlay, background, surface);
    }
    bool DrawRect(const Rect* clip, int x, int y, int w, int h, uint32_t outline,
                  uint32_t fill) override {
        return m_target->QueueRect(clip, x, y, w, h, outline, fill);
    }
    bool DrawLine(const Rect* clip, int x0, int y0, int x1, int y1, uint32_t colour) override {
        return m_target->QueueLine(clip, x0, y0, x1, y1, colour);
    }

    // Returns the raw setting, which is 0 while the default font is in use. Passing that value
    // back restores the default, which the result of GetFont wouldn't do in the same way.
    uint32_t SetFont(uint32_t font) override { return std::exchange(m_font, font); }
    uint32_t GetDefaultFont() override { return m_defaultFont; }
    uint32_t GetFont() override { return m_font ? m_font : m_defaultFont; }

    ParticleEmitter* CreateParticleEmitter(const void* info, uint32_t length, const Quad* sprite,
                                           int hotSpotX, int hotSpotY) override {
        return NewParticleEmitter(this, info, length, sprite, hotSpotX, hotSpotY);
    }

    bool Init(PresentSink* window, int width, int height) override {
        if (!window) return false;
        // Set before InitDevice because Release does nothing without a window; a failure halfway
        // would otherwise leave the font behind.
        m_window = window;
        if (!InitDevice(window, width, height)) {
            Release();
            return false;
        }
        return true;
    }

    bool Release() override {
        if (!m_window) return true;
        // The target may point at the back buffer destroyed next, so it is cleared first. No
        // drawing call may follow until Init has succeeded again.
        m_target = nullptr;
        m_backBuffer.reset();
        if (m_defaultFont) DestroyXFont(m_defaultFont);
        m_defaultFont = 0;
        m_window = nullptr;
        return true;
    }

private:
    bool InitDevice(PresentSink* window, int width, int height) {
        // An existing back buffer means that the painter is already set up. Init answers this
        // refusal with Release, so a running painter must not be initialised again.
        if (!window || width <= 0 || height <= 0 || m_backBuffer) return false;
        m_defaultFont = CreateXFontByName("宋体", 12, 0, 0);
        if (!m_defaultFont) return false;
        // With the chosen font at 0, GetFont falls back to the default made above.
        SetFont(0);
        return CreateBackBuffer(width, height);
    }

    PresentSink* m_window = nullptr;
    uint32_t m_defaultFont = 0;
    uint32_t m_font = 0;
    bool m_inScene = false;
    std::unique_ptr<PaintSurface> m_backBuffer;
    // Not owned: either the back buffer or a surface from the scene pool.
    PaintSurface* m_target = nullptr;
};

}  // namespace

// Returns a painter ready for use, or null when any part of the setup failed. The caller owns it
// and ends it with ReleasePainter.
Painter* CreatePainter(PresentSink* window, int width, int height) {
    auto* painter = new PainterImpl();
    if (!painter->Init(window, width, height)) {
        delete painter;
        return nullptr;
    }
    return painter;
}

// Sets the caller's pointer to null, so a second call with the same variable does nothing.
void ReleasePainter(Painter** painter) {
    if (!painter || !*painter) return;
    (*painter)->Release();
    delete *painter;
    *painter = nullptr;
}
