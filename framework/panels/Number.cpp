#include "framework/panels/Number.h"

#include <new>

#include "framework/panels/DigitString.h"

const GuiClassInfo Number::classInfo = {"Number", sizeof(Number), &GUI::classInfo};

Number::Number(const char* animation) : m_strRes(animation ? animation : "") {}

Number::~Number() = default;

const GuiClassInfo* Number::GetClassInfo() const {
    return &classInfo;
}

int Number::OnCreate(int, int) {
    DigitString* strips[2] = {};
    for (DigitString*& strip : strips) {
        strip = new (std::nothrow) DigitString(m_strRes.c_str());
        if (!strip) return 0;
        if (strip->Create("数字", 1, 1, this, 0) != 1 || !AppendChild(strip, 0, 0)) {
            delete strip;
            return 0;
        }
        strip->EnableMouse(0);
    }
    m_pOld = strips[0];
    m_pNew = strips[1];
    return 1;
}

int Number::OnDraw(int x, int y, int width, int height) {
    // The children are drawn here, clipped to the number, so that a rolling
    // strip outside it is cut off.
    SetPaintClip(x, y, width, height);
    DrawChildren();
    SetPaintClipRect(nullptr, nullptr);
    return 0;
}

int Number::OnNotify(GUI* sender, int code, WPARAM, LPARAM) {
    if (code == UIN_MOVE_END && sender && sender == m_pOld) {
        m_pOld->Show(0);
        ApplyPending();
    }
    return 0;
}

bool Number::IsRolling() const {
    return m_pOld && m_pOld->IsMoving();
}

void Number::SetValue(int value, int minDigits, int animate) {
    if (IsRolling()) {
        m_lstPending.push_back({value, minDigits, animate});
        return;
    }
    if (!Apply({value, minDigits, animate})) ApplyPending();
}

void Number::ApplyPending() {
    // A change that starts no roll (shown at once, or the same value) gets no
    // end of roll either: the next one follows straight away, or the queue
    // would wait for the next roll and then show values already stale.
    while (!m_lstPending.empty()) {
        const Change next = m_lstPending.front();
        m_lstPending.pop_front();
        if (Apply(next)) return;
    }
}

bool Number::Apply(const Change& change) {
    const int old = m_nValue;
    m_nValue = change.value;
    if (!m_pOld || !m_pNew) return false;
    m_pOld->SetValue(old, change.minDigits);
    m_pNew->SetValue(change.value, change.minDigits);
    DigitString* larger = old > change.value ? m_pOld : m_pNew;
    SetSize(larger->GetWidth(), larger->GetHeight());
    if (change.animate != 1) {
        m_pNew->StopMoving();
        m_pNew->SetPos(0, 0);
        m_pNew->Show(1);
        m_pOld->Show(0);
        return false;
    }
    m_pOld->StopMoving();
    m_pNew->StopMoving();
    m_pOld->Show(1);
    m_pNew->Show(1);
    const int h = GetHeight();
    if (change.value == old) {
        m_pNew->SetPos(0, 0);
        m_pOld->Show(0);
        return false;
    }
    // Growing: the new value rolls in from below and pushes the old one up;
    // shrinking: it comes down from above.
    const int from = change.value > old ? h : -h;
    m_pOld->SetPos(0, 0);
    m_pNew->SetPos(0, from);
    m_pOld->MoveTo(0, -from, kRollSteps, 0);
    m_pNew->MoveTo(0, 0, kRollSteps, 0);
    return true;
}
