// The widget's side of mouse input: roles, hit testing and the delivery of the
// root's current mouse message to one widget.
#include <cstddef>

#include "engine/gui/GUI.h"
#include "engine/gui/GuiKernel.h"
#include "platform/window/WindowManager.h"

using namespace platform::window;  // message numbers

GUI* GUI::SetRole(int role) {
    GuiKernel* root = m_pImpl->root;
    return root ? root->SetRoleHolder(role, this) : nullptr;
}

// Passes a null holder without checking that this widget holds the role, so a call through one
// widget can clear a role held by another under the same root.
GUI* GUI::ClearRole(int role) {
    GuiKernel* root = m_pImpl->root;
    return root ? root->SetRoleHolder(role, nullptr) : nullptr;
}

// A null point stands for the root's current mouse position.
GUI* GUI::HitTest(const Point* pt, int recursive) {
    if (pt) return HitTestAt(pt->x, pt->y, recursive);
    return HitTestAt(GetMouseX(), GetMouseY(), recursive);
}

// Takes window coordinates and answers with this widget, a descendant or null. A child is reached
// only through its parent, so the part of a child outside its parent's rectangle is not hit.
GUI* GUI::HitTestAt(int x, int y, int recursive) {
    GuiKernel* root = m_pImpl->root;
    // A cursor reported outside ends the test even when the caller passed its own point. Without a
    // root neither check is made.
    if (root && (root->IsCursorOutside() || !RectContains(GetAbsRect(), x, y))) return nullptr;
    const int localX = x - m_pImpl->absPos.x;
    const int localY = y - m_pImpl->absPos.y;
    // The running bits let an override call HitTestAt on its own widget for the
    // ordinary answer.
    if ((m_pImpl->style & GUIS_TOOLTIP) && !(m_pImpl->state & GUIST_IN_TOOLTIP)) {
        // The query comes before the children are walked, so a child that also answers makes its
        // SetTooltipWidget call after its parent's.
        m_pImpl->state |= GUIST_IN_TOOLTIP;
        if (QueryTooltip(localX, localY) && root) root->SetTooltipWidget(this);
        m_pImpl->state &= static_cast<uint8_t>(~GUIST_IN_TOOLTIP);
    }
    if ((m_pImpl->style & GUIS_SELFHIT) && !(m_pImpl->state & GUIST_IN_SELFHIT)) {
        m_pImpl->state |= GUIST_IN_SELFHIT;
        // This answer is final: the children are not tried, and a null sends the parent's loop on
        // to its next child.
        GUI* r = HitTestSelf(localX, localY);
        m_pImpl->state &= static_cast<uint8_t>(~GUIST_IN_SELFHIT);
        return r;
    }
    if (!recursive) return this;
    auto& children = m_pImpl->children;
    // Runs from the last child to the first, the reverse of the drawing order, so of two
    // overlapping children the one drawn later wins. The index is tested before it is lowered:
    // three children give 2, 1, 0 and the unsigned value is not used after wrapping.
    for (size_t i = children.size(); i-- > 0;) {
        if (i >= children.size()) continue;  // a tooltip query removed children
        GUI* child = children[i];
        // Both bits are required, and a child lacking either is skipped with its whole subtree.
        if ((child->m_pImpl->style & (GUIS_VISIBLE | GUIS_MOUSE)) != (GUIS_VISIBLE | GUIS_MOUSE))
            continue;
        if (GUI* r = child->HitTestAt(x, y, recursive)) return r;
    }
    return this;
}

// Every path returns 0, so the result does not tell whether a handler ran.
int GUI::DispatchMouseMessage() {
    GuiKernel* root = m_pImpl->root;
    if (!root) return 0;
    const GuiMouseMessage& m = root->GetMouseMessage();
    if (m.message == 0 || !RectContains(GetAbsRect(), m.point.x, m.point.y)) return 0;
    // Read before the capture calls and handlers below, which may end the drag; the left-button
    // release needs the earlier state.
    const bool draggedBefore = root->GetDragged() == this;
    const int x = m.point.x - m_pImpl->absPos.x;
    const int y = m.point.y - m_pImpl->absPos.y;
    switch (m.message) {
        case WM_MOUSEMOVE:
            if (root->GetHover() == this) {
                OnMouseMove(x, y);
                OnMouseEvent(x, y, UIM_MOVE);
            } else {
                // The move that brings the mouse onto a new widget only changes the hover;
                // OnMouseMove starts with the next one. The cursor is likewise set on this change
                // and not on later moves.
                root->SetHoverWidget(nullptr);
                root->SetHoverWidget(this);
                if (root->GetHwnd())
                    platform::window::SetCursor(m_pImpl->cursor ? m_pImpl->cursor
                                                                : root->GetWindowCursor());
            }
            break;
        case WM_LBUTTONDOWN:
            root->SetLButtonCapture(nullptr, 1);
            OnLButton(x, y, UIBTN_DOWN);
            // Set after OnLButton, so a capture which that handler gave to another widget is
            // replaced here.
            root->SetLButtonCapture(this, 1);
            OnMouseEvent(x, y, UIM_LDOWN);
            break;
        case WM_LBUTTONUP: {
            GUI* previous = root->SetLButtonCapture(nullptr, 0);
            OnLButton(x, y, UIBTN_UP);
            OnMouseEvent(x, y, UIM_LUP);
            // A click needs press and release on the same widget: pressed on A and released on B,
            // B gets UIBTN_UP alone. A widget that was being dragged gets no click either.
            if (previous == this && !draggedBefore) {
                OnLButton(x, y, UIBTN_CLICK);
                OnMouseEvent(x, y, UIM_LCLICK);
            }
            break;
        }
        // No capture is taken here, so unless a handler sets one, the release that follows gives
        // UIBTN_UP without a second UIBTN_CLICK.
        case WM_LBUTTONDBLCLK:
            OnLButton(x, y, UIBTN_DBLCLK);
            OnMouseEvent(x, y, UIM_LDBLCLK);
            break;
        case WM_RBUTTONDOWN:
            root->SetRButtonCapture(nullptr, 1);
            OnRButton(x, y, UIBTN_DOWN);
            root->SetRButtonCapture(this, 1);
            OnMouseEvent(x, y, UIM_RDOWN);
            break;
        case WM_RBUTTONUP: {
            GUI* previous = root->SetRButtonCapture(nullptr, 0);
            OnRButton(x, y, UIBTN_UP);
            OnMouseEvent(x, y, UIM_RUP);
            // Unlike the left button, a drag does not suppress this click.
            if (previous == this) {
                OnRButton(x, y, UIBTN_CLICK);
                OnMouseEvent(x, y, UIM_RCLICK);
            }
            break;
        }
        case WM_RBUTTONDBLCLK:
            OnRButton(x, y, UIBTN_DBLCLK);
            OnMouseEvent(x, y, UIM_RDBLCLK);
            break;
        case WM_MBUTTONDOWN:
            root->SetMButtonCapture(nullptr, 1);
            OnMButton(x, y, UIBTN_DOWN);
            root->SetMButtonCapture(this, 1);
            OnMouseEvent(x, y, UIM_MDOWN);
            break;
        case WM_MBUTTONUP: {
            GUI* previous = root->SetMButtonCapture(nullptr, 0);
            OnMButton(x, y, UIBTN_UP);
            OnMouseEvent(x, y, UIM_MUP);
            if (previous == this) {
                OnMButton(x, y, UIBTN_CLICK);
                OnMouseEvent(x, y, UIM_MCLICK);
            }
            break;
        }
        case WM_MBUTTONDBLCLK:
            OnMButton(x, y, UIBTN_DBLCLK);
            OnMouseEvent(x, y, UIM_MDBLCLK);
            break;
        // Only OnMouseWheel is called, with no OnMouseEvent beside it; a delta of -120 arrives as
        // 0.
        case WM_MOUSEWHEEL:
            // The sign of the delta gives the direction: a fast wheel reports
            // several notches (240, 360 ...) in one message.
            OnMouseWheel(x, y, GET_WHEEL_DELTA_WPARAM(m.wParam) > 0 ? 1 : 0);
            break;
        default:
            break;
    }
    return 0;
}

// The 0 returned without a root is also a valid coordinate, so it cannot serve as a test for one.
int GUI::GetMouseX() const {
    return m_pImpl->root ? m_pImpl->root->GetMousePos().x : 0;
}
int GUI::GetMouseY() const {
    return m_pImpl->root ? m_pImpl->root->GetMousePos().y : 0;
}
GUI* GUI::GetHoverWidget() const {
    return m_pImpl->root ? m_pImpl->root->GetHover() : nullptr;
}
GUI* GUI::GetLButtonCapture() const {
    return m_pImpl->root ? m_pImpl->root->GetLCapture() : nullptr;
}
GUI* GUI::GetRButtonCapture() const {
    return m_pImpl->root ? m_pImpl->root->GetRCapture() : nullptr;
}
// True for the dragged widget itself, not for its parents or children.
int GUI::IsDragging() const {
    return m_pImpl->root && m_pImpl->root->GetDragged() == this;
}
