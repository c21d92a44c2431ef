// Widget content, dirty-rectangle bookkeeping and the update and draw passes.
#include <algorithm>
#include <new>

#include "engine/core/ClampInt.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "engine/res/ResourceManager.h"

// ---- content ----

namespace {

// Content from the resource manager: the library when no other is installed.
class ResourceContentLibrary : public GuiContentLibrary {
public:
    bool HasAnimation(const char* name) override {
        ResourceManager* manager = GetResourceManager();
        return manager && manager->HasResource(RESTYPE_ANIMATION, name);
    }
    bool HasTexture(const char* name) override {
        ResourceManager* manager = GetResourceManager();
        return manager && manager->HasResource(RESTYPE_TEXTURE, name);
    }
    int CreateAnimationPlayer(AniPlayer* player, const char* name, int firstFrame,
                              int frameCount) override {
        ResourceManager* manager = GetResourceManager();
        return manager ? manager->CreateAnimationPlayer(player, name, firstFrame, frameCount) : 0;
    }
    int CreateImagePlayer(AniPlayer* player, const char* name, int x, int y, int w, int h,
                          int offsetX, int offsetY, int alpha, int method) override {
        ResourceManager* manager = GetResourceManager();
        return manager ? manager->CreateImagePlayer(player, name, x, y, w, h, offsetX, offsetY,
                                                    alpha, method)
                       : 0;
    }
};

ResourceContentLibrary g_resourceLibrary;
GuiContentLibrary* g_installedLibrary = nullptr;

}  // namespace

GuiContentLibrary* GetGuiContentLibrary() {
    return g_installedLibrary ? g_installedLibrary : &g_resourceLibrary;
}

GuiContentLibrary* SetGuiContentLibrary(GuiContentLibrary* library) {
    GuiContentLibrary* previous = g_installedLibrary;
    g_installedLibrary = library;
    return previous;
}

int GUI::BindAnimation(const char* animation, int firstFrame, int frameCount, int fit) {
    GuiContentLibrary* library = GetGuiContentLibrary();
    if (!animation || !library->HasAnimation(animation)) return 0;
    if (!m_pImpl->player && !(m_pImpl->player = new (std::nothrow) AniPlayer)) return 0;
    int r = library->CreateAnimationPlayer(m_pImpl->player, animation, firstFrame, frameCount);
    if (r) {
        m_pImpl->content.kind = GUICONTENT_ANIMATION;
        GuiCopyName(m_pImpl->content.name, animation);
        if (fit) FitToContent();
        RequestDraw();
    }
    return r;
}

int GUI::BindImage(const char* texture, int x, int y, int w, int h, int offsetX, int offsetY,
                   int alpha, int method, int fit) {
    GuiContentLibrary* library = GetGuiContentLibrary();
    if (!texture || !library->HasTexture(texture)) return 0;
    if (!m_pImpl->player && !(m_pImpl->player = new (std::nothrow) AniPlayer)) return 0;
    int r = library->CreateImagePlayer(m_pImpl->player, texture, x, y, w, h, offsetX, offsetY,
                                       alpha, method);
    if (r) {
        m_pImpl->content.kind = GUICONTENT_IMAGE;
        GuiCopyName(m_pImpl->content.name, texture);
        if (fit) FitToContent();
        RequestDraw();
    }
    return r;
}

int GUI::UnbindContent() {
    delete m_pImpl->player;
    m_pImpl->player = nullptr;
    m_pImpl->content = GuiContentRecord{};
    RequestDraw();
    return 1;
}

int GUI::FitToContent() {
    AniPlayer* player = m_pImpl->player;
    if (!IsCreated() || !player) return 0;
    if (IsInitialised()) return SetSize(player->GetWidth(), player->GetHeight());
    m_pImpl->size = {player->GetWidth(), player->GetHeight()};
    return 1;
}

int GUI::SetContentFrame(int frame, int silent, int markChanged) {
    AniPlayer* player = m_pImpl->player;
    if (!player) return 0;
    RequestDraw();
    return player->GoToFrame(frame, silent, markChanged);
}

void GUI::PlayContent(int loops, int step, int silent) {
    if (m_pImpl->player) m_pImpl->player->Play(loops, step, silent);
    ListForUpdates();
    RequestDraw();
}

void GUI::StopContent() {
    if (m_pImpl->player) m_pImpl->player->Stop();
    RequestDraw();
}

int GUI::GetContentFrameCount() const {
    return m_pImpl->player ? m_pImpl->player->GetFrameCount() : 0;
}

AniPlayFrame* GUI::GetContentFrame(int index) const {
    return m_pImpl->player ? m_pImpl->player->GetFrame(index) : nullptr;
}

void GUI::SetContentAlpha(int value, int mode, int frame) {
    if (m_pImpl->player) m_pImpl->player->SetAlpha(value, mode, frame);
    m_pImpl->state |= GUIST_CLIP_DIRTY;
    RequestDraw();
}

// ---- dirty rectangles ----

// The part of `area` inside the painter's clip (all of it without a clip).
int GUI::PainterVisible(const Rect& area, Rect* out) const {
    Painter* painter = GetPainter();
    if (!painter) return 0;
    Rect clip;
    painter->GetClipRect(&clip);
    *out = area;
    if (Rect::IsEmpty(&clip)) return 1;
    return Rect::Intersect(out, &area, &clip);
}

int GUI::GetClipRect(const Rect* area, Rect* out, int force) {
    Painter* painter = GetPainter();
    if (!painter) return 0;
    Rect visible;
    const int result = PainterVisible(*area, &visible);
    if (!force && visible == m_pImpl->clipRect) {
        *out = visible;
        return result;
    }
    painter->Invalidate(&m_pImpl->clipRect, nullptr);
    painter->Invalidate(&visible, nullptr);
    m_pImpl->clipRect = visible;
    *out = visible;
    return result;
}

Rect GUI::Invalidate(const Rect* area, int recursive) {
    if (area && !Rect::IsEmpty(area)) {
        Rect widened;
        Rect::Union(&widened, &m_pImpl->clipRect, area);
        m_pImpl->clipRect = widened;
    }
    m_pImpl->state |= GUIST_CLIP_DIRTY;
    RequestDraw();
    if (recursive) {
        for (GUI* child : m_pImpl->children) child->Invalidate(nullptr, 1);
    }
    return m_pImpl->clipRect;
}

void GUI::RequestDraw() {
    if (GuiKernel* root = TreeRoot()) root->m_pImpl->drawWanted = true;
}

Rect GUI::InvalidateNow(const Rect* area, int recursive) {
    Invalidate(area, recursive);
    RecomputeClipRects();
    return m_pImpl->clipRect;
}

bool GUI::ContentArea(int x, int y, int width, int height, Rect* out) {
    AniPlayer* player = m_pImpl->player;
    AniPlayFrame* frame = player ? player->GetCurrentFrame() : nullptr;
    if (!frame) return false;
    out->left = x + frame->offsetX;
    out->top = y + frame->offsetY;
    if (IsStretch()) {
        out->right = out->left + width;
        out->bottom = out->top + height;
    } else {
        out->right = out->left + frame->w;
        out->bottom = out->top + frame->h;
    }
    return true;
}

// The window area the widget draws at (x, y): its content frame's rectangle
// (forced when the frame changed), or its own rectangle without a player, or
// the union of both for a widget that draws over its own rectangle too. False
// when a player has no frame to show and nothing else is drawn.
bool GUI::DrawnArea(int x, int y, int width, int height, Rect* out, int* force) {
    const bool content = ContentArea(x, y, width, height, out);
    *force = content && m_pImpl->player->IsChanged();
    const Rect own = {x, y, x + width, y + height};
    if (m_pImpl->drawsOwnArea) {
        if (content)
            Rect::Union(out, out, &own);
        else
            *out = own;
        return true;
    }
    if (m_pImpl->player) return content;
    *out = own;
    return true;
}

void GUI::RecomputeClipRects() {
    m_pImpl->state &= static_cast<uint8_t>(~GUIST_CLIP_DIRTY);
    if (Painter* painter = GetPainter()) {
        painter->Invalidate(&m_pImpl->clipRect, nullptr);
        Rect area;
        Rect out;
        int force = 0;
        if (DrawnArea(m_pImpl->absPos.x, m_pImpl->absPos.y, m_pImpl->size.cx, m_pImpl->size.cy,
                      &area, &force))
            GetClipRect(&area, &out, force);
    }
    auto& list = m_pImpl->drawList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] && list[i]->IsClipDirty()) list[i]->RecomputeClipRects();
    }
}

int GUI::SetPaintClipRect(const Rect* rect, Rect* previous) {
    if (Painter* painter = GetPainter()) painter->SetClipRect(rect, previous);
    return 1;
}

int GUI::SetPaintClip(int x, int y, int width, int height) {
    if (Painter* painter = GetPainter()) painter->SetClipXYWH(x, y, width, height);
    return 1;
}

// ---- default per-frame behaviour ----

int GUI::Update(float) {
    if (AniPlayer* player = m_pImpl->player; player && player->GetLoops() != 0) {
        player->Update(m_pImpl->root ? m_pImpl->root->IsSoundMuted() : 0);
        if (player->IsChanged()) RequestDraw();
        // Looked up again: a handler run by the player's sound cannot reach it,
        // but OnContentEnd below may unbind the content.
        if (m_pImpl->player && m_pImpl->player->GetLoops() == 0) OnContentEnd();
    }
    auto& steps = m_pImpl->moveSteps;
    if (!steps.empty()) {
        // Taken off before it is applied: OnMoving/OnMove handlers may queue or
        // drop movement themselves.
        GuiMoveStep step = steps.front();
        steps.pop_front();
        if (step.dx || step.dy)
            SetPos(ClampToInt(int64_t(m_pImpl->pos.x) + step.dx),
                   ClampToInt(int64_t(m_pImpl->pos.y) + step.dy));
        if (m_pImpl->moveSteps.empty()) OnMoveEnd();
    }
    return 1;
}

int GUI::OnDraw(int x, int y, int width, int height) {
    AniPlayer* player = m_pImpl->player;
    AniPlayFrame* frame = player ? player->GetCurrentFrame() : nullptr;
    if (!frame) return 1;
    Rect area;
    ContentArea(x, y, width, height, &area);
    Rect visible;
    if (!GetClipRect(&area, &visible, player->IsChanged())) return 1;
    DrawContentFrame(x, y, width, height, area);
    return 1;
}

// Reporting the content and the own rectangle one after the other would mark
// both dirty in every frame where they differ: one union, reported once.
int GUI::DrawContentBehind(int x, int y, int width, int height, Rect* visible) {
    if (!GetPainter()) return 0;
    Rect area;
    int force = 0;
    DrawnArea(x, y, width, height, &area, &force);
    Rect shown;
    if (!GetClipRect(&area, &shown, force)) return 0;
    Rect content;
    if (ContentArea(x, y, width, height, &content)) DrawContentFrame(x, y, width, height, content);
    const Rect own = {x, y, x + width, y + height};
    return PainterVisible(own, visible);
}

// Queues the current frame at its content rectangle `area` and clears the
// player's changed flag.
void GUI::DrawContentFrame(int x, int y, int width, int height, const Rect& area) {
    AniPlayer* player = m_pImpl->player;
    AniPlayFrame* frame = player->GetCurrentFrame();
    Painter* painter = GetPainter();
    const bool stretch = IsStretch();
    int previousMode = 0;
    const bool setMode = frame->method >= 1 && frame->method <= 4;
    if (setMode) previousMode = painter->SetBlendMode(frame->method);
    Rect clip = {x, y, x + player->GetWidth(), y + player->GetHeight()};
    const Quad quad = {frame->texture, frame->x, frame->y, frame->w, frame->h, frame->alpha};
    painter->DrawTexture(player->GetClip() ? &clip : nullptr, area.left, area.top,
                         stretch ? width : 0, stretch ? height : 0, 0, 0, &quad);
    if (setMode) painter->SetBlendMode(previousMode);
    player->ClearChanged();
}

// ---- passes ----

bool GUI::NeedsUpdate() const {
    return m_pImpl->frameUpdates || !m_pImpl->moveSteps.empty() ||
           (m_pImpl->player && m_pImpl->player->GetLoops() != 0);
}

void GUI::SetFrameUpdates(int on) {
    m_pImpl->frameUpdates = on != 0;
    if (on) ListForUpdates();
}

// A root's own Update is called by its frame loop, so it never lists itself.
// A widget is left listed until the pass finds it needs nothing: what makes
// it need updates (a step, a play) can end in many places.
void GUI::ListForUpdates() {
    GuiKernel* root = m_pImpl->root;
    if (m_pImpl->updateListed || !root || root == this || !NeedsUpdate()) return;
    root->m_pImpl->updating.push_back(this);
    m_pImpl->updateListed = true;
}

void GUI::UnlistForUpdates() {
    if (!m_pImpl->updateListed) return;
    m_pImpl->updateListed = false;
    if (GuiKernel* root = m_pImpl->root) std::erase(root->m_pImpl->updating, this);
}

void GUI::Synchronise() {
    // Only the outermost pass over this widget may swap the draw list or free
    // released children: an inner one runs while the outer walks them. Nor is
    // anything freed while a mouse handler runs (a redraw at once from inside
    // one, after it released its own widget).
    if (m_pImpl->passDepth > 0) return;
    if (m_pImpl->orderCounter > 0) {
        m_pImpl->orderCounter = 0;
        m_pImpl->drawList = m_pImpl->children;
    }
    if (m_pImpl->root && m_pImpl->root->IsDispatching()) return;
    while (!m_pImpl->releaseList.empty()) {
        GUI* w = m_pImpl->releaseList.front();
        m_pImpl->releaseList.pop_front();
        delete w;
    }
}

void GUI::UpdateTree(float dt) {
    if (Update(dt)) UpdateChildren(dt);
}

void GUI::UpdateChildren(float dt) {
    if (m_pImpl->children.empty()) return;
    Synchronise();
    m_pImpl->passDepth++;
    auto& list = m_pImpl->drawList;
    for (size_t i = 0; i < list.size(); ++i) {
        GUI* child = list[i];
        if (child && child->IsEnabled() && child->Update(dt)) child->UpdateChildren(dt);
    }
    m_pImpl->passDepth--;
}

void GUI::Draw() {
    if (OnDraw(m_pImpl->absPos.x, m_pImpl->absPos.y, m_pImpl->size.cx, m_pImpl->size.cy))
        DrawChildren();
}

void GUI::DrawChildren() {
    if (m_pImpl->children.empty()) return;
    Synchronise();
    m_pImpl->passDepth++;
    auto& list = m_pImpl->drawList;
    for (size_t i = 0; i < list.size(); ++i) {
        GUI* child = list[i];
        if (!child) continue;
        if (child->IsClipDirty()) child->RecomputeClipRects();
        if (child->IsVisible()) child->Draw();
    }
    m_pImpl->passDepth--;
}
