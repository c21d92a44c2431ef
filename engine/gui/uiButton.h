// uiButton: a push button drawn from four frames of its content animation
// (0 normal, 1 hover, 2 pressed, 3 disabled), with the hand cursor while it
// is hovered, the pressed frame's sound, and an optional auto-repeat that
// clicks every frame once the button has been held for half a second.
//
// uiPushButton: a two-frame toggle (0 unchecked, 1 checked), or a radio button
// when it has a group id shared with sibling push buttons. It is not a kind of
// uiButton: it has no hover, pressed or disabled frames.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"

class uiButton : public GUI {
public:
    static const GuiClassInfo classInfo;
    // Held this long (ms) before auto-repeat starts clicking.
    static constexpr uint32_t kRepeatDelay = 500;

    using GUI::Create;
    const GuiClassInfo* GetClassInfo() const override;

    // Frames 0 to 3 of the animation, at the animation's size.
    int Create(const char* name, const char* animation, GUI* owner);
    // Four frames starting at `firstFrame`.
    int CreateFromFrames(const char* name, const char* animation, int firstFrame, GUI* owner);

    // The button's own enabled flag; GUI::Enable (frame updates) is separate.
    void Enable(int on);
    int IsEnabled() const { return m_enabled; }
    void SetAutoRepeat(int on) { m_autoRepeat = on; }

    int Update(float dt) override;
    void OnLButton(int x, int y, int state) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    virtual int Click();
    // States 0 to 3 show that frame; others do nothing.
    virtual void SetState(int state, int silent);

private:
    int HoldsLeftCapture() const { return GetLButtonCapture() == this; }
    int IsHovered() const { return GetHoverWidget() == this; }
    int IsMuted() const;

    int m_enabled = 1;
    int m_autoRepeat = 0;
    uint32_t m_pressTick = 0;
};

class uiPushButton : public GUI {
public:
    static const GuiClassInfo classInfo;
    static constexpr int kNoGroup = -1;

    using GUI::Create;
    const GuiClassInfo* GetClassInfo() const override;

    // Frames 0 and 1 of the animation.
    int Create(const char* name, const char* animation, GUI* owner);

    // 0 unchecks and 1 checks a plain toggle (other values do nothing); in a
    // group any nonzero value checks this button and unchecks its siblings of
    // the group. Returns the checked flag.
    int SetCheck(int checked);
    int GetCheck() const { return m_checked; }
    // kNoGroup makes a plain toggle.
    void SetGroup(int group) { m_group = group; }
    int GetGroup() const { return m_group; }

    void OnLButton(int x, int y, int state) override;

    virtual int Click();
    // States 0 and 1 show that frame; others do nothing.
    virtual void SetState(int state, int silent);

private:
    int IsMuted() const;

    int m_checked = 0;
    int m_group = kNoGroup;
};
