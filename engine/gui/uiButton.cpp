/*
 * Turns left-button and hover events into frames of a content animation and into notifications. In
 * uiButton the mouse handlers and Enable pick a state, SetState shows it and Click notifies; a
 * held auto-repeat button goes on clicking from Update, timed from the tick stored at the press.
 * uiPushButton keeps a checked flag instead, which SetCheck updates, together with its group
 * siblings, before Click reports it.
 */
#include "engine/gui/uiButton.h"

#include "engine/gui/GuiKernel.h"
#include "platform/window/Clock.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

namespace {

// The values double as frame numbers: SetState hands them unchanged to SetContentFrame, so their
// order must match the animation's.
enum : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

// A widget without a root counts as not muted.
int RootMuted(const GUI* widget) {
    GuiKernel* root = widget->GetRoot();
    return root && root->IsSoundMuted();
}

}  // namespace

// ---- uiButton ----

const GuiClassInfo uiButton::classInfo = {"uiButton", sizeof(uiButton), &GUI::classInfo};

const GuiClassInfo* uiButton::GetClassInfo() const {
    return &classInfo;
}

int uiButton::Create(const char* name, const char* animation, GUI* owner) {
    return CreateFromAnimation(name, animation, 0, 4, 0, 0, owner, 0);
}

int uiButton::CreateFromFrames(const char* name, const char* animation, int firstFrame,
                               GUI* owner) {
    return CreateFromAnimation(name, animation, firstFrame, 4, 0, 0, owner, 0);
}

int uiButton::IsMuted() const {
    return RootMuted(this);
}

// A held button shows pressed even when the pointer is elsewhere, so the capture is tested before
// the hover. The changes are silent because no user action caused them.
void uiButton::Enable(int on) {
    m_enabled = on;
    if (!on)
        SetState(kDisabled, 1);
    else if (HoldsLeftCapture())
        SetState(kPressed, 1);
    else if (IsHovered())
        SetState(kHover, 1);
    else
        SetState(kNormal, 1);
}

int uiButton::Click() {
    return Notify(UIN_BUTTON_CLICK, static_cast<WPARAM>(m_enabled), 0);
}

void uiButton::SetState(int state, int silent) {
    if (state >= kNormal && state <= kDisabled) SetContentFrame(state, silent, 0);
}

int uiButton::Update(float dt) {
    if (!HoldsLeftCapture()) SetFrameUpdates(0);
    if (m_enabled && m_autoRepeat && HoldsLeftCapture() && IsHovered()) {
        // A difference of 32-bit ticks stays right across the counter's wrap,
        // where a sum (press tick + delay) would overflow and fire at once.
        const uint32_t now = static_cast<uint32_t>(pw::TickCount());
        // Pressed at 0xFFFFFF00 and now at 0x00000100, the difference is 0x200 = 512, so it
        // clicks. The press tick isn't renewed, so later updates click too while the button stays
        // held and hovered.
        if (now - m_pressTick > kRepeatDelay) Click();
    }
    return GUI::Update(dt);
}

// A disabled button keeps its frame and doesn't click, but the base class still gets the event.
void uiButton::OnLButton(int x, int y, int state) {
    if (m_enabled) {
        switch (state) {
            case UIBTN_CLICK:
                Click();
                break;
            case UIBTN_DOWN:
                SetState(kPressed, IsMuted());
                m_pressTick = static_cast<uint32_t>(pw::TickCount());
                // Held down, it repeats from its frame updates.
                if (m_autoRepeat) SetFrameUpdates(1);
                break;
            case UIBTN_UP:
                SetState(kHover, 1);
                break;
            case UIBTN_CANCEL:
                SetState(kNormal, 1);
                break;
            case UIBTN_DBLCLK:
                SetState(IsHovered() ? kHover : kNormal, 1);
                break;
            default:
                break;
        }
    }
    GUI::OnLButton(x, y, state);
}

void uiButton::OnMouseEnter() {
    if (m_enabled) {
        // Coming back with the button still held restores the pressed frame silently; its sound
        // was due at the press.
        if (HoldsLeftCapture())
            SetState(kPressed, 1);
        else
            SetState(kHover, IsMuted());
        SetCursor(pw::LoadCursor(pw::IDC_HAND));
    }
    GUI::OnMouseEnter();
}

void uiButton::OnMouseLeave() {
    GUI::OnMouseLeave();
    if (m_enabled) SetState(HoldsLeftCapture() ? kPressed : kNormal, 1);
    // The arrow returns even when disabled, or a button disabled under the pointer would leave the
    // hand cursor behind.
    SetCursor(pw::LoadCursor(pw::IDC_ARROW));
}

// ---- uiPushButton ----

const GuiClassInfo uiPushButton::classInfo = {"uiPushButton", sizeof(uiPushButton),
                                              &GUI::classInfo};

const GuiClassInfo* uiPushButton::GetClassInfo() const {
    return &classInfo;
}

int uiPushButton::Create(const char* name, const char* animation, GUI* owner) {
    return CreateFromAnimation(name, animation, 0, 2, 0, 0, owner, 0);
}

int uiPushButton::IsMuted() const {
    return RootMuted(this);
}

int uiPushButton::SetCheck(int checked) {
    if (m_group == kNoGroup) {
        if (checked == 0) {
            m_checked = 0;
            SetState(0, 1);
        } else if (checked == 1) {
            m_checked = 1;
            SetState(1, IsMuted());
        }
        return m_checked;
    }
    // A radio button can't be unchecked by itself; that happens only when a sibling is checked.
    if (!checked) return m_checked;
    if (GUI* owner = GetOwner()) {
        for (int i = 0; i < owner->GetChildCount(); ++i) {
            GUI* child = owner->GetChildAt(i);
            if (child == this || !child->IsKindOf(&uiPushButton::classInfo)) continue;
            auto* sibling = static_cast<uiPushButton*>(child);
            if (sibling->m_group != m_group) continue;
            // The sibling's flag is set directly, since its SetCheck(0) does nothing within a
            // group.
            sibling->m_checked = 0;
            sibling->SetState(0, 1);
        }
    }
    m_checked = 1;
    SetState(1, IsMuted());
    return m_checked;
}

int uiPushButton::Click() {
    const int code = m_group == kNoGroup ? UIN_CHECK_TOGGLE : UIN_RADIO_SELECT;
    return Notify(code, static_cast<WPARAM>(m_checked), 0);
}

void uiPushButton::SetState(int state, int silent) {
    if (state == 0 || state == 1) SetContentFrame(state, silent, 0);
}

void uiPushButton::OnLButton(int x, int y, int state) {
    if (state == UIBTN_CLICK) {
        // The flag must change before Click, which sends it: an unchecked toggle reports 1 here.
        SetCheck(m_group == kNoGroup ? !m_checked : 1);
        Click();
    }
    GUI::OnLButton(x, y, state);
}
