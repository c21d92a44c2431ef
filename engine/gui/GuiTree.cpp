// The widget tree: children and their order, removal and the release list,
// visibility and flags, positions and sizes, queued movement.
#include <algorithm>
#include <cmath>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"

namespace {

enum MoveForm { kUniform, kAccelerated, kDecelerated };

// Positions come from servers and files too. Held within this bound, every
// sum the tree makes of them (absolute positions, rectangles, move steps)
// stays far inside int; no window is anywhere near this wide.
constexpr int64_t kCoordinateLimit = 1 << 24;

int Coordinate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -kCoordinateLimit, kCoordinateLimit));
}

// GuiImpl::placement
enum Placement { kPlaceAsked = 0, kPlaceFront = 1, kPlaceBack = 2 };

std::deque<GUI*>::iterator Find(std::deque<GUI*>& list, GUI* w) {
    return std::find(list.begin(), list.end(), w);
}

}  // namespace

// ---- children and order ----

int GUI::RefuseChild(GUI* child) const {
    // A child that already has a parent would sit in two lists and be deleted
    // twice; it has to be detached from the other parent first.
    return !child || child == this || IsDescendantOf(child) || child->m_pImpl->parent;
}

void GUI::SetSubtreeRoot(GuiKernel* root) {
    if (m_pImpl->root != root) UnlistForUpdates();
    m_pImpl->root = root;
    ListForUpdates();
    for (GUI* child : m_pImpl->children) child->SetSubtreeRoot(root);
}

void GUI::ForgetRefusedChild(GUI* child) {
    // Refused by OnCreateEx: the child is not listed, so it must not keep
    // pointing at a parent that does not know it, nor may the root keep the
    // roles it (or a child it built) took while it was being created.
    child->m_pImpl->parent = nullptr;
    if (m_pImpl->root) m_pImpl->root->ForgetWidget(child);
}

// Lists an attached child before the reference (after: behind it; no
// reference or one that is gone: at the end), unless its hooks raised or
// lowered it while it was being attached.
void GUI::ListChild(GUI* child, GUI* reference, int after) {
    auto& children = m_pImpl->children;
    const int placement = child->m_pImpl->placement;
    child->m_pImpl->placement = kPlaceAsked;
    auto it = reference ? Find(children, reference) : children.end();
    if (placement == kPlaceBack)
        children.push_front(child);
    else if (placement == kPlaceFront || it == children.end())
        children.push_back(child);
    else
        children.insert(after ? it + 1 : it, child);
    NoteChildOrder(1);
    RequestDraw();
}

void GUI::NoteChildOrder(int changes) {
    m_pImpl->orderCounter += changes;
    if (GuiKernel* root = TreeRoot()) root->m_pImpl->orderChanges++;
}

// A removed widget keeps its root pointer (for its painter and sound) and may
// outlive that root: only a widget still in the tree reaches it.
GuiKernel* GUI::TreeRoot() const {
    GuiKernel* root = m_pImpl->root;
    return root && (root == this || IsDescendantOf(root)) ? root : nullptr;
}

int GUI::AppendChild(GUI* child, int x, int y) {
    if (RefuseChild(child) || !CanAddChild(child, x, y)) return 0;
    child->m_pImpl->parent = this;
    child->m_pImpl->placement = kPlaceAsked;
    child->SetSubtreeRoot(m_pImpl->root);
    child->SetPos(x, y);
    if (!child->IsInitialised() && !child->AttachFirstTime()) {
        ForgetRefusedChild(child);
        return 0;
    }
    ListChild(child, nullptr, 0);
    return 1;
}

int GUI::InsertChild(GUI* child, int x, int y, GUI* reference, int after) {
    if (!reference || Find(m_pImpl->children, reference) == m_pImpl->children.end())
        return AppendChild(child, x, y);
    if (RefuseChild(child)) return 0;
    if (!CanAddChild(child, x, y)) return AppendChild(child, x, y);
    child->m_pImpl->parent = this;
    child->m_pImpl->placement = kPlaceAsked;
    child->SetSubtreeRoot(m_pImpl->root);
    child->SetPos(x, y);
    if (!child->IsInitialised() && !child->AttachFirstTime()) {
        ForgetRefusedChild(child);
        return 0;
    }
    // The child's own creation may have changed the children: the reference
    // is looked up again.
    ListChild(child, reference, after);
    return 1;
}

void GUI::DetachForRemoval(GUI* child, int release) {
    // Struck from the draw list at once: a pass that is walking it skips the
    // child, so a removed widget is neither drawn over its freshly dirtied area
    // nor visited after its new owner deleted it. The list is rebuilt at the
    // next synchronisation anyway (the order counter has moved).
    auto& drawList = m_pImpl->drawList;
    std::replace(drawList.begin(), drawList.end(), child, static_cast<GUI*>(nullptr));
    child->InvalidateNow(nullptr, 1);
    child->OnDetach(release);
    child->m_pImpl->parent = nullptr;
    child->m_pImpl->owner = nullptr;
    if (m_pImpl->root) m_pImpl->root->ForgetWidget(child);
    if (release) m_pImpl->releaseList.push_back(child);
}

GUI* GUI::RemoveChild(GUI* child, int release) {
    auto& children = m_pImpl->children;
    auto it = Find(children, child);
    if (it == children.end()) return nullptr;
    // Unlisted before any handler runs, so a handler that removes the same child
    // again finds nothing and cannot queue it for deletion twice.
    children.erase(it);
    NoteChildOrder(1);
    DetachForRemoval(child, release);
    return child;
}

GUI* GUI::Detach(int release) {
    return m_pImpl->parent ? m_pImpl->parent->RemoveChild(this, release) : nullptr;
}

int GUI::RemoveAllChildren(int release) {
    std::deque<GUI*> removed;
    removed.swap(m_pImpl->children);
    NoteChildOrder(1);
    for (GUI* child : removed) DetachForRemoval(child, release);
    return static_cast<int>(removed.size());
}

// While the widget is not listed under its parent (its attachment runs, or
// its removal), there is nothing to move: an attachment lists it at the end
// asked for, a removal leaves it out.
int GUI::MoveToEnd(bool front) {
    GUI* parent = m_pImpl->parent;
    if (!parent) return 0;
    auto& siblings = parent->m_pImpl->children;
    auto it = Find(siblings, this);
    if (it == siblings.end()) {
        m_pImpl->placement = front ? kPlaceFront : kPlaceBack;
    } else {
        siblings.erase(it);
        if (front)
            siblings.push_back(this);
        else
            siblings.push_front(this);
        parent->NoteChildOrder(2);
    }
    Invalidate(nullptr, 1);
    return 1;
}

int GUI::BringToFront() {
    return MoveToEnd(true);
}

int GUI::SendToBack() {
    return MoveToEnd(false);
}

GUI* GUI::GetChildAt(int index) const {
    auto i = static_cast<unsigned>(index);
    return i < m_pImpl->children.size() ? m_pImpl->children[i] : nullptr;
}

GUI* GUI::GetNextChild(GUI* child) const {
    auto& children = m_pImpl->children;
    if (!child) return children.empty() ? nullptr : children.front();
    auto it = Find(children, child);
    if (it == children.end() || it + 1 == children.end()) return nullptr;
    return *(it + 1);
}

GUI* GUI::GetPrevChild(GUI* child) const {
    auto& children = m_pImpl->children;
    if (!child) return children.empty() ? nullptr : children.back();
    auto it = Find(children, child);
    if (it == children.end() || it == children.begin()) return nullptr;
    return *(it - 1);
}

int GUI::IndexOfChild(GUI* child) const {
    auto& children = m_pImpl->children;
    auto it = Find(children, child);
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

int GUI::HasChild(GUI* widget, int recursive) const {
    auto& children = m_pImpl->children;
    if (Find(children, widget) != children.end()) return 1;
    if (recursive) {
        for (GUI* child : children) {
            if (child->HasChild(widget, 1)) return 1;
        }
    }
    return 0;
}

int GUI::IsDescendantOf(const GUI* widget) const {
    if (!widget) return 0;
    for (const GUI* p = m_pImpl->parent; p; p = p->m_pImpl->parent) {
        if (p == widget) return 1;
    }
    return 0;
}

// ---- visibility and flags ----

int GUI::Show(int visible) {
    int previous = IsVisible();
    if ((visible != 0) != (previous != 0)) {
        SetStyleBit(GUIS_VISIBLE, visible);
        OnShow(visible);
        Invalidate(nullptr, 1);
    }
    return previous;
}

int GUI::Enable(int on) {
    int previous = IsEnabled();
    if ((on != 0) != (previous != 0)) {
        SetStyleBit(GUIS_ENABLED, on);
        Invalidate(nullptr, 1);
    }
    return previous;
}

int GUI::SetStretch(int on) {
    int previous = SetStyleBit(GUIS_STRETCH, on);
    Invalidate(nullptr, 1);
    return previous;
}

// ---- positions and size ----

void GUI::UpdateAbsPos() {
    Point abs = m_pImpl->pos;
    if (GUI* parent = m_pImpl->parent) {
        abs.x += parent->m_pImpl->absPos.x;
        abs.y += parent->m_pImpl->absPos.y;
    }
    m_pImpl->absPos = abs;
    for (GUI* child : m_pImpl->children) child->UpdateAbsPos();
}

int GUI::SetPos(int x, int y) {
    if (m_pImpl->state & GUIST_IN_SETPOS) return 0;
    m_pImpl->state |= GUIST_IN_SETPOS;
    x = Coordinate(x);
    y = Coordinate(y);
    int r = OnMoving(&x, &y);
    if (r) {
        if (m_pImpl->pos.x != x || m_pImpl->pos.y != y) RequestDraw();
        m_pImpl->pos = {x, y};
        UpdateAbsPos();
        OnMove(x, y);
    }
    m_pImpl->state &= static_cast<uint8_t>(~GUIST_IN_SETPOS);
    return r;
}

int GUI::SetAbsPos(int x, int y) {
    if (GUI* parent = m_pImpl->parent)
        return SetPos(Coordinate(int64_t(x) - parent->m_pImpl->absPos.x),
                      Coordinate(int64_t(y) - parent->m_pImpl->absPos.y));
    return SetPos(x, y);
}

void GUI::CenterIn(GUI* target, int dx, int dy) {
    if (!target) target = m_pImpl->root;
    if (!target) return;
    SetAbsPos(Coordinate(int64_t(target->GetAbsX()) +
                         (int64_t(target->GetWidth()) - GetWidth()) / 2 + dx),
              Coordinate(int64_t(target->GetAbsY()) +
                         (int64_t(target->GetHeight()) - GetHeight()) / 2 + dy));
}

int GUI::SetSize(int width, int height) {
    if (m_pImpl->state & GUIST_IN_SETSIZE) return 0;
    m_pImpl->state |= GUIST_IN_SETSIZE;
    int r = OnSizing(&width, &height);
    if (r) {
        const GuiSize before = m_pImpl->size;
        if (width > 0) m_pImpl->size.cx = width;
        if (height > 0) m_pImpl->size.cy = height;
        if (m_pImpl->size.cx != before.cx || m_pImpl->size.cy != before.cy) RequestDraw();
        OnSize(m_pImpl->size.cx, m_pImpl->size.cy);
    }
    m_pImpl->state &= static_cast<uint8_t>(~GUIST_IN_SETSIZE);
    return r;
}

Rect GUI::GetAbsRect(Rect* out) const {
    Rect r = {m_pImpl->absPos.x, m_pImpl->absPos.y, m_pImpl->absPos.x + m_pImpl->size.cx,
              m_pImpl->absPos.y + m_pImpl->size.cy};
    if (out) *out = r;
    return r;
}

// ---- movement ----

int GUI::GetMoveTarget(Point* out) const {
    if (out) {
        int64_t x = m_pImpl->pos.x, y = m_pImpl->pos.y;
        for (const GuiMoveStep& s : m_pImpl->moveSteps) {
            x += s.dx;
            y += s.dy;
        }
        *out = {Coordinate(x), Coordinate(y)};
    }
    return static_cast<int>(m_pImpl->moveSteps.size());
}

int GUI::IsMoving() const {
    return IsEnabled() && !m_pImpl->moveSteps.empty();
}

int GUI::MoveTo(int x, int y, int steps, int append) {
    return QueueMove(x, y, steps, append, kUniform);
}

int GUI::MoveToAccelerated(int x, int y, int steps, int append) {
    return QueueMove(x, y, steps, append, kAccelerated);
}

int GUI::MoveToDecelerated(int x, int y, int steps, int append) {
    return QueueMove(x, y, steps, append, kDecelerated);
}

int GUI::QueueMove(int x, int y, int steps, int append, int form) {
    if (steps == 0) return 0;
    auto& queue = m_pImpl->moveSteps;
    // The target is held where SetPos would put it, so each difference below
    // fits an int.
    x = Coordinate(x);
    y = Coordinate(y);
    if (x == m_pImpl->pos.x && y == m_pImpl->pos.y) {
        queue.push_back({0, 0});
        ListForUpdates();
        return 1;
    }
    Point start = m_pImpl->pos;
    if (append) {
        GetMoveTarget(&start);
    } else {
        queue.clear();
    }
    const int dx = x - start.x;
    const int dy = y - start.y;
    if (form == kUniform) {
        for (int i = 0; i < steps; ++i) queue.push_back({dx / steps, dy / steps});
        if (dx % steps || dy % steps) queue.push_back({dx % steps, dy % steps});
    } else {
        const double squared = static_cast<double>(steps) * steps;
        const float fx = static_cast<float>(2.0 * dx / squared);
        const float fy = static_cast<float>(2.0 * dy / squared);
        std::vector<GuiMoveStep> ramp;
        int sumX = 0;
        int sumY = 0;
        for (int i = 1; i < steps; ++i) {
            GuiMoveStep s = {static_cast<int>(std::trunc(i * fx)),
                             static_cast<int>(std::trunc(i * fy))};
            sumX += s.dx;
            sumY += s.dy;
            ramp.push_back(s);
        }
        const GuiMoveStep rest = {dx - sumX, dy - sumY};
        const bool hasRest = rest.dx || rest.dy;
        if (form == kAccelerated) {
            queue.insert(queue.end(), ramp.begin(), ramp.end());
            if (hasRest) queue.push_back(rest);
        } else {
            if (hasRest) queue.push_back(rest);
            queue.insert(queue.end(), ramp.rbegin(), ramp.rend());
        }
    }
    queue.push_back({0, 0});
    ListForUpdates();
    return 1;
}
