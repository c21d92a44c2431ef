// Number: the layout control of kind Number, a value drawn with digit images
// that rolls when it changes: the new value comes in from below when it
// grows and from above when it shrinks, pushing the old one out, in 15
// frames, clipped to the control. Changes that arrive during a roll wait
// and are shown one after another, each in turn.
#pragma once

#include <list>
#include <string>

#include "engine/gui/GUI.h"

class DigitString;

class Number : public GUI {
public:
    static const GuiClassInfo classInfo;
    static constexpr int kRollSteps = 15;

    explicit Number(const char* animation);
    ~Number() override;
    const GuiClassInfo* GetClassInfo() const override;

    int OnCreate(int width, int height) override;
    int OnDraw(int x, int y, int width, int height) override;
    // The end of the old value's roll.
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

    // Shows a new value, rolling when animate is 1.
    void SetValue(int value, int minDigits, int animate);
    int GetValue() const { return m_nValue; }
    bool IsRolling() const;
    size_t GetPendingCount() const { return m_lstPending.size(); }
    DigitString* GetOldStrip() const { return m_pOld; }
    DigitString* GetNewStrip() const { return m_pNew; }

private:
    struct Change {
        int value;
        int minDigits;
        int animate;
    };
    // Shows one change; true when it started a roll.
    bool Apply(const Change& change);
    // Applies waiting changes until one rolls or none is left.
    void ApplyPending();

    DigitString* m_pOld = nullptr;
    DigitString* m_pNew = nullptr;
    std::string m_strRes;
    int m_nValue = 0;
    std::list<Change> m_lstPending;
};
