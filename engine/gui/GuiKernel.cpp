// The root widget's input state and mouse path (see GuiKernel.h for what the
// window layer adds).
#include "engine/gui/GuiKernel.h"

#include <algorithm>

#include "platform/window/ChildWindows.h"
#include "platform/window/Clock.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;
using namespace platform::window;  // message numbers

const GuiClassInfo GuiKernel::classInfo = {"GuiKernel", sizeof(GuiKernel), &GUI::classInfo};

GuiKernel::GuiKernel() = default;

GuiKernel::~GuiKernel() {
    // The tree goes while the root is still whole: a widget destructor may call
    // back into it (ClearRole, painter), and no slot may point at a freed widget.
    for (GUI*& holder : m_pRole) holder = nullptr;
    m_pTooltip = m_pHover = m_pDragged = nullptr;
    for (GUI*& capture : m_pCapture) capture = nullptr;
    // Widgets removed from the tree but not deleted may still be listed; they
    // must not reach into a root that is gone.
    for (GUI* w : m_pImpl->updating) w->m_pImpl->updateListed = false;
    m_pImpl->updating.clear();
    DeleteSubtree();
}

// ---- the update pass ----

namespace {

// Where a widget sits in the tree: its index among its parent's children at
// each level from the root down. Ancestors come before their descendants.
void TreePath(const GUI* w, const GUI* root, std::vector<int>* path) {
    path->clear();
    for (const GUI* at = w; at != root; at = at->GetParent()) {
        const GUI* parent = at->GetParent();
        path->push_back(parent->IndexOfChild(const_cast<GUI*>(at)));
    }
    std::reverse(path->begin(), path->end());
}

}  // namespace

// Whether the widget is in this tree and would be reached by a walk of it:
// every widget on the way down is enabled and none refused its children.
bool GuiKernel::ReachedByUpdate(const GUI* w) const {
    for (const GUI* at = w; at != this; at = at->GetParent()) {
        if (!at) return false;
        if (!at->IsEnabled()) return false;
        if (at != w &&
            std::find(m_updateRefused.begin(), m_updateRefused.end(), at) != m_updateRefused.end())
            return false;
    }
    return true;
}

// The root's Update, then that of every listed widget that needs one, in the
// order a walk of the tree would visit them (parents first, then children in
// drawing order). Only the listed widgets are visited.
void GuiKernel::UpdateFrame(float dt) {
    if (!Update(dt)) return;
    auto& listed = m_pImpl->updating;
    std::erase_if(listed, [this](GUI* w) {
        const bool keep = w->NeedsUpdate() && IsInTree(w);
        if (!keep) w->m_pImpl->updateListed = false;
        return !keep;
    });
    if (listed.empty()) return;
    if (listed != m_updateSortedFor || m_pImpl->orderChanges != m_updateSortedAt) {
        m_updateDue.clear();
        for (GUI* w : listed) {
            m_updateDue.push_back({{}, w});
            if (listed.size() > 1) TreePath(w, this, &m_updateDue.back().path);
        }
        std::sort(m_updateDue.begin(), m_updateDue.end(),
                  [](const DueUpdate& a, const DueUpdate& b) { return a.path < b.path; });
        m_updateSortedFor = listed;
        m_updateSortedAt = m_pImpl->orderChanges;
    }
    m_updateRefused.clear();
    for (const DueUpdate& due : m_updateDue) {
        GUI* w = due.widget;
        // An earlier update may have deleted it (it left the list) or taken it
        // out of the tree.
        if (std::find(listed.begin(), listed.end(), w) == listed.end()) continue;
        if (!ReachedByUpdate(w)) continue;
        if (!w->Update(dt)) m_updateRefused.push_back(w);
    }
}

const GuiClassInfo* GuiKernel::GetClassInfo() const {
    return &classInfo;
}

void GuiKernel::AttachWindow(HWND window, Painter* painter, int width, int height) {
    m_hWnd = window;
    m_pPainter = painter;
    SetSubtreeRoot(this);
    GetImpl()->size = {width, height};
    SetName(nullptr);
    m_pRole[UI_ROLE_ACTIVE] = this;
    m_windowCursor = pw::GetCursor();
}

int GuiKernel::EnableSound(int on) {
    int previous = m_soundMuted;
    m_soundMuted = on ? 0 : 1;
    return previous;
}

// ---- roles ----

GUI* GuiKernel::GetRoleHolder(int role) const {
    return role >= 0 && role < UI_ROLE_COUNT ? m_pRole[role] : nullptr;
}

GUI* GuiKernel::SetRoleHolder(int role, GUI* w) {
    switch (role) {
        case UI_ROLE_ACTIVE:
            return SetActiveWidget(w);
        case UI_ROLE_HOOK:
            return SetHookWidget(w);
        case UI_ROLE_FOCUS:
            return SetFocusWidget(w);
        case UI_ROLE_TOOLTIP_HOST:
            return SetTooltipHost(w);
        case UI_ROLE_EXCLUSIVE:
            return SetExclusiveWidget(w);
        case UI_ROLE_POPUP:
            return SetPopup(w);
        case UI_ROLE_POPUP_MENU:
            return SetPopupMenu(w);
        default:
            return nullptr;
    }
}

GUI* GuiKernel::SetActiveWidget(GUI* w) {
    GUI* previous = m_pRole[UI_ROLE_ACTIVE];
    if (w && !IsInTree(w)) return previous;
    m_pRole[UI_ROLE_ACTIVE] = w ? w : this;
    if (w != previous) {
        if (previous) previous->OnRoleChanged(UI_ROLE_ACTIVE, 0);
        if (w) w->OnRoleChanged(UI_ROLE_ACTIVE, 1);
    }
    return previous;
}

GUI* GuiKernel::SetHookWidget(GUI* w) {
    GUI* previous = m_pRole[UI_ROLE_HOOK];
    if (w && !IsInTree(w)) return previous;
    m_pRole[UI_ROLE_HOOK] = w;
    return previous;
}

// Roles 2 to 6: the slot is written before anyone is told, so a handler that
// changes roles from OnRoleChanged overrides the write in progress.
GUI* GuiKernel::SwapRole(int role, GUI* w) {
    GUI* previous = m_pRole[role];
    if (w && !IsInTree(w)) return previous;
    m_pRole[role] = w;
    if (w != previous) {
        if (previous) previous->OnRoleChanged(role, 0);
        if (w) w->OnRoleChanged(role, 1);
    }
    // Focus, exclusive, popup and popup menu also take the active role.
    if (role != UI_ROLE_TOOLTIP_HOST) SetActiveWidget(w);
    return previous;
}

GUI* GuiKernel::SetFocusWidget(GUI* w) {
    return SwapRole(UI_ROLE_FOCUS, w);
}
GUI* GuiKernel::SetTooltipHost(GUI* w) {
    return SwapRole(UI_ROLE_TOOLTIP_HOST, w);
}
GUI* GuiKernel::SetExclusiveWidget(GUI* w) {
    return SwapRole(UI_ROLE_EXCLUSIVE, w);
}
GUI* GuiKernel::SetPopup(GUI* w) {
    return SwapRole(UI_ROLE_POPUP, w);
}
GUI* GuiKernel::SetPopupMenu(GUI* w) {
    return SwapRole(UI_ROLE_POPUP_MENU, w);
}

// ---- hover, captures, tooltip ----

void GuiKernel::ShowWindowCursor() {
    if (m_hWnd) pw::SetCursor(m_windowCursor);
}

GUI* GuiKernel::SetHoverWidget(GUI* w) {
    GUI* previous = m_pHover;
    if (w && !IsInTree(w)) return previous;
    m_pHover = w;
    if (previous == w) return previous;
    if (previous) previous->OnMouseLeave();
    if (!w) {
        ShowWindowCursor();
        return previous;
    }
    w->OnMouseEnter();
    if (m_pTooltip && m_pTooltip != w && !m_pTooltip->HasChild(w, 1)) ClearTooltipWidget();
    return previous;
}

void GuiKernel::ClearTooltipWidget() {
    m_pTooltip = nullptr;
    if (GUI* host = m_pRole[UI_ROLE_TOOLTIP_HOST]) host->OnTooltip(nullptr);
}

void GuiKernel::SendButton(Button button, GUI* w, int x, int y, int state) {
    switch (button) {
        case kLeft:
            w->OnLButton(x, y, state);
            break;
        case kRight:
            w->OnRButton(x, y, state);
            break;
        case kMiddle:
            w->OnMButton(x, y, state);
            break;
    }
}

GUI* GuiKernel::SetButtonCapture(Button button, GUI* w, int makeActive) {
    GUI* previous = m_pCapture[button];
    if (w && !IsInTree(w)) return previous;
    m_pCapture[button] = w;
    const bool previousDragged = button == kLeft && previous && previous == m_pDragged;
    if (w) {
        if (previous && previous != w) SendButton(button, previous, 0, 0, UIBTN_CANCEL);
    } else if (previous && previous != m_pHover) {
        SendButton(button, previous, 0, 0, UIBTN_CANCEL);
    }
    if (previousDragged) previous->OnDragEnd();
    if (button == kLeft) {
        if (w) {
            SetHoverWidget(w);
            m_dragOffset = {m_mousePos.x - w->GetAbsX(), m_mousePos.y - w->GetAbsY()};
        }
        m_pDragged = nullptr;
    }
    if (makeActive) SetActiveWidget(w);
    return previous;
}

GUI* GuiKernel::SetLButtonCapture(GUI* w, int makeActive) {
    return SetButtonCapture(kLeft, w, makeActive);
}
GUI* GuiKernel::SetRButtonCapture(GUI* w, int makeActive) {
    return SetButtonCapture(kRight, w, makeActive);
}
GUI* GuiKernel::SetMButtonCapture(GUI* w, int makeActive) {
    return SetButtonCapture(kMiddle, w, makeActive);
}

void GuiKernel::CancelCapture(Button button) {
    SetButtonCapture(button, nullptr, 0);
}

void GuiKernel::ReleaseAllCaptures() {
    CancelCapture(kLeft);
    CancelCapture(kRight);
    CancelCapture(kMiddle);
}

GUI* GuiKernel::SetTooltipWidget(GUI* w) {
    GUI* previous = m_pTooltip;
    if (w && !IsInTree(w)) return previous;
    m_pTooltip = w;
    if (GUI* host = m_pRole[UI_ROLE_TOOLTIP_HOST]) {
        if (w && w == previous)
            host->OnTooltipRepeat(w);
        else
            host->OnTooltip(w);
    }
    return previous;
}

void GuiKernel::ForgetWidget(GUI* w) {
    auto inside = [w](GUI* holder) { return holder && (holder == w || holder->IsDescendantOf(w)); };
    if (inside(m_pRole[UI_ROLE_ACTIVE])) {
        GUI* previous = m_pRole[UI_ROLE_ACTIVE];
        m_pRole[UI_ROLE_ACTIVE] = this;
        previous->OnRoleChanged(UI_ROLE_ACTIVE, 0);
    }
    if (inside(m_pRole[UI_ROLE_HOOK])) m_pRole[UI_ROLE_HOOK] = nullptr;
    if (inside(m_pRole[UI_ROLE_FOCUS])) SetFocusWidget(nullptr);
    if (inside(m_pRole[UI_ROLE_TOOLTIP_HOST])) SetTooltipHost(nullptr);
    if (inside(m_pRole[UI_ROLE_EXCLUSIVE])) SetExclusiveWidget(nullptr);
    if (inside(m_pRole[UI_ROLE_POPUP])) SetPopup(nullptr);
    if (inside(m_pRole[UI_ROLE_POPUP_MENU])) SetPopupMenu(nullptr);
    if (inside(m_pTooltip)) ClearTooltipWidget();
    if (inside(m_pHover)) SetHoverWidget(nullptr);
    if (inside(m_pCapture[kLeft])) CancelCapture(kLeft);
    if (inside(m_pDragged)) m_pDragged = nullptr;
    if (inside(m_pCapture[kRight])) CancelCapture(kRight);
    if (inside(m_pCapture[kMiddle])) CancelCapture(kMiddle);
}

void GuiKernel::CheckHover() {
    if (!m_hWnd) return;
    POINT cursor;
    pw::GetCursorPos(&cursor);
    RECT client;
    pw::GetClientRect(m_hWnd, &client);
    POINT topLeft{client.left, client.top};
    pw::ClientToScreen(m_hWnd, &topLeft);
    const Rect screen{topLeft.x, topLeft.y, topLeft.x + client.right - client.left,
                      topLeft.y + client.bottom - client.top};
    // The window system names top-level windows only: a child window counts
    // as under the cursor when its top-level window is.
    HWND topLevel = m_hWnd;
    while (HWND parent = pw::GetParent(topLevel)) topLevel = parent;
    // A child window over the frame (an HTML pane) takes the mouse there.
    const bool overChild =
        topLevel == m_hWnd &&
        pw::ChildWindowFromPoint(m_hWnd, {cursor.x - topLeft.x, cursor.y - topLeft.y}) != nullptr;
    if (RectContains(screen, cursor.x, cursor.y) && pw::WindowFromPoint(cursor) == topLevel &&
        !overChild) {
        m_cursorOutside = 0;
        return;
    }
    if (m_cursorOutside) return;
    m_cursorOutside = 1;
    SetHoverWidget(nullptr);
    ClearTooltipWidget();
}

namespace {

bool IsPress(unsigned message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

}  // namespace

LRESULT GuiKernel::OnMouseMessage(unsigned message, WPARAM wParam, LPARAM lParam) {
    m_message = {message,
                 wParam,
                 lParam,
                 platform::window::TickCount(),
                 {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}};
    switch (message) {
        case WM_MOUSEMOVE:
            // The flag is otherwise only refreshed once a frame: the first
            // move into the window would still count as outside and reach
            // no widget under the cursor.
            CheckHover();
            break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const Button button = message == WM_LBUTTONUP   ? kLeft
                                  : message == WM_RBUTTONUP ? kRight
                                                            : kMiddle;
            bool othersHeld = false;
            for (int b = kLeft; b <= kMiddle; ++b) othersHeld |= b != button && m_pCapture[b];
            if (!othersHeld && m_hWnd) pw::ReleaseCapture();
            CheckHover();
            if (m_cursorOutside) {
                CancelCapture(button);
                return 0;
            }
            break;
        }
        case WM_MOUSEWHEEL:
            if (m_hWnd) {
                POINT p{m_message.point.x, m_message.point.y};
                pw::ScreenToClient(m_hWnd, &p);
                m_message.point = {p.x, p.y};
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            CheckHover();
            if (m_cursorOutside) return 0;
            if (m_hWnd) {
                pw::SetFocus(m_hWnd);
                pw::SetCapture(m_hWnd);
            }
            break;
        default:
            break;
    }
    const Point point = m_message.point;
    m_mousePos = point;

    GUI* capture = m_pCapture[kLeft];
    if (message == WM_MOUSEMOVE && capture && capture->IsVisible()) {
        // A drag hook may remove the widget (the root then forgets it and its
        // capture goes): from there on it is neither moved nor remembered, or
        // the root would keep a pointer past its deletion by the release list.
        auto stillCaptured = [&] { return m_pCapture[kLeft] == capture; };
        const Point target = {point.x - m_dragOffset.x, point.y - m_dragOffset.y};
        if (capture->IsMouseEnabled() && capture->IsDraggable() &&
            (target.x != capture->GetAbsX() || target.y != capture->GetAbsY())) {
            Point pos = target;
            capture->OnDragging(&pos);
            if (stillCaptured()) {
                capture->SetAbsPosPt(&pos);
                capture->OnDragged();
            }
            if (stillCaptured()) m_pDragged = capture;
        }
        if (stillCaptured() && capture != m_pHover)
            capture->OnMouseMove(point.x - capture->GetAbsX(), point.y - capture->GetAbsY());
    }

    const bool press = IsPress(message);
    if (GUI* menu = m_pRole[UI_ROLE_POPUP_MENU]; menu && menu->IsVisible()) {
        if (GUI* r = menu->HitTest(&point, 1)) {
            r->DispatchMouseMessage();
            return 0;
        }
        if (press) menu->Show(0);
    }
    GUI* r = nullptr;
    if (GUI* popup = m_pRole[UI_ROLE_POPUP]; popup && popup->IsVisible()) {
        r = popup->HitTest(&point, 1);
        if (!r) {
            if (press) popup->Show(0);
            r = this;
        }
    } else if (GUI* exclusive = m_pRole[UI_ROLE_EXCLUSIVE]; exclusive && exclusive->IsVisible()) {
        r = exclusive->HitTest(&point, 1);
    } else {
        r = HitTest(&point, 1);
    }
    (r ? r : this)->DispatchMouseMessage();
    return 0;
}

// ---- window events ----

void GuiKernel::OnFocusGained() {
    GUI* focus = m_pRole[UI_ROLE_FOCUS];
    if (focus && focus->IsVisible()) SetActiveWidget(focus);
    if (m_pPainter) m_pPainter->Invalidate(nullptr, nullptr);
}

void GuiKernel::OnFocusLost() {
    if (GUI* menu = m_pRole[UI_ROLE_POPUP_MENU]) menu->Show(0);
    ReleaseAllCaptures();
    if (m_pPainter) m_pPainter->Invalidate(nullptr, nullptr);
}

void GuiKernel::OnNonClientLButtonDown() {
    SetLButtonCapture(this, 1);
    CancelCapture(kRight);
    CancelCapture(kMiddle);
    SetActiveWidget(this);
}

void GuiKernel::OnChildWindowPress() {
    if (GUI* menu = m_pRole[UI_ROLE_POPUP_MENU]) menu->Show(0);
}
