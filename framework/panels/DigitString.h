// DigitString: a number drawn as a row of digit widgets, each a plain child
// showing one frame of the digit animation (frames 0 to 9 the digits, frame
// 10 the minus sign).
//
// Its motions queue one offset per frame along a curve whose cumulative
// offsets are rounded, half away from zero, from the exact curve, so every
// motion ends exactly at its target.
#pragma once

#include <string>

#include "engine/gui/GUI.h"

class DigitString : public GUI {
public:
    static const GuiClassInfo classInfo;

    explicit DigitString(const char* animation);
    ~DigitString() override;
    const GuiClassInfo* GetClassInfo() const override;

    int OnCreate(int width, int height) override;
    // Even speed.
    int MoveTo(int x, int y, int steps, int append) override;
    // Slow start, fast end.
    int MoveToAccelerated(int x, int y, int steps, int append) override;
    // Fast start, slow end.
    int MoveToDecelerated(int x, int y, int steps, int append) override;
    // x at even speed, y along a parabola: rising ever slower, or falling
    // ever faster.
    virtual int MoveSteps(int x, int y, int steps, int append);

    // Rebuilds the digits: a minus sign for a negative value, and leading
    // zeros up to minDigits for a positive one.
    void SetValue(int value, int minDigits);
    int GetValue() const { return m_nValue; }
    // -1 the minus sign, 0 to 9 a digit; null for anything else or when the
    // animation can't show it.
    GUI* MakeDigit(int digit);
    // The row takes the digit size times the digits (one digit's size with
    // none) and the digits sit side by side.
    void DigitStringLayout();

    const std::string& GetAnimationName() const { return m_strRes; }

private:
    template <class Curve>
    int QueueCurve(int x, int y, int steps, int append, Curve curve);

    std::string m_strRes;
    int m_nValue = 0;
    int m_nMinDigits = 0;
};
