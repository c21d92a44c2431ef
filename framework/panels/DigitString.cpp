/*
 * Draws an integer as a row of child widgets, one per digit, each showing one frame of the same
 * animation, and moves the row along queued steps. SetValue rebuilds the children and then lays
 * them out. The four move methods differ only in the curve they hand to QueueCurve, which turns it
 * into relative steps.
 */
#include "framework/panels/DigitString.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/gui/GuiServices.h"

const GuiClassInfo DigitString::classInfo = {"DigitString", sizeof(DigitString), &GUI::classInfo};

namespace {

constexpr int kMinusFrame = 10;

// Rounded half away from zero.
int Nearest(double v) {
    return static_cast<int>(std::lround(v));
}

// The animation's size; 0 x 0 when it can't be made.
GuiSize AnimationSize(const std::string& name) {
    GuiContentLibrary* library = GetGuiContentLibrary();
    if (name.empty() || !library->HasAnimation(name.c_str())) return {};
    AniPlayer player;
    if (!library->CreateAnimationPlayer(&player, name.c_str(), 0, 0)) return {};
    return {player.GetWidth(), player.GetHeight()};
}

}  // namespace

// A std::string must not be built from a null pointer, so null becomes an empty name, for which
// AnimationSize gives 0 x 0.
DigitString::DigitString(const char* animation) : m_strRes(animation ? animation : "") {}

DigitString::~DigitString() = default;

const GuiClassInfo* DigitString::GetClassInfo() const {
    return &classInfo;
}

int DigitString::OnCreate(int, int) {
    return 1;
}

GUI* DigitString::MakeDigit(int digit) {
    if (digit < -1 || digit > 9) return nullptr;
    // Frames 0 to 9 are the digits themselves; the minus sign, passed as -1, is the frame after
    // them.
    const int frame = digit == -1 ? kMinusFrame : digit;
    auto* widget = new (std::nothrow) GUI;
    if (!widget) return nullptr;
    // Frames wrap round: an animation without the frame must not show another.
    if (!widget->FromAnimation("数字", m_strRes.c_str(), 0, 0, this, 0) ||
        frame >= widget->GetContentFrameCount()) {
        delete widget;
        return nullptr;
    }
    widget->SetContentFrame(frame, 0, 0);
    return widget;
}

void DigitString::SetValue(int value, int minDigits) {
    RemoveAllChildren(1);
    m_nValue = value;
    m_nMinDigits = minDigits;
    // In 64 bits: the magnitude of the least int does not fit in an int.
    int64_t magnitude = value;
    std::vector<int> digits;  // most significant first
    if (magnitude < 0) {
        digits.push_back(-1);
        magnitude = -magnitude;
    }
    std::vector<int> reversed;
    if (magnitude == 0) reversed.push_back(0);
    for (; magnitude > 0; magnitude /= 10) reversed.push_back(static_cast<int>(magnitude % 10));
    // Zeros are added at the end of the reversed list, which becomes the front: 42 with minDigits
    // 4 gives 0, 0, 4, 2. Zero and negative values are not padded, so -42 gives minus, 4, 2.
    if (value > 0 && minDigits > 0) {
        while (static_cast<int>(reversed.size()) < minDigits) reversed.push_back(0);
    }
    digits.insert(digits.end(), reversed.rbegin(), reversed.rend());
    for (int digit : digits) {
        GUI* widget = MakeDigit(digit);
        // A refused widget still belongs to this method; an accepted one belongs to the tree.
        if (widget && !AppendChild(widget, 0, 0)) delete widget;
    }
    DigitStringLayout();
}

void DigitString::DigitStringLayout() {
    const GuiSize digit = AnimationSize(m_strRes);
    const int count = GetChildCount();
    // Three digits of 20 x 30 give a size of 60 x 30, with the digits at x = 0, 20 and 40. Without
    // children the width of one digit is kept.
    SetSize(count > 0 ? count * digit.cx : digit.cx, digit.cy);
    for (int i = 0; i < count; ++i) GetChildAt(i)->SetPos(i * digit.cx, 0);
}

// ---- motion ----

// `curve(k)` is the displacement after step k of `steps` from the start for
// the whole (dx, dy); the last one is (dx, dy) exactly.
template <class Curve>
int DigitString::QueueCurve(int x, int y, int steps, int append, Curve curve) {
    // Also keeps the curves from dividing by zero, as they divide by steps.
    if (steps <= 0) return 0;
    Point pos;
    GetPos(&pos);
    if (x == pos.x && y == pos.y) {
        QueueMoveStep(0, 0);
        return 1;
    }
    Point start = pos;
    if (append) {
        // An appended move starts where the queued ones will end; otherwise the queue is dropped
        // and the move starts from the present position.
        GetMoveTarget(&start);
    } else {
        StopMoving();
    }
    const int dx = x - start.x;
    const int dy = y - start.y;
    Point previous{0, 0};
    for (int k = 1; k <= steps; ++k) {
        const Point p = curve(k, steps, dx, dy, y < start.y);
        // Each step is the difference of two rounded displacements, so rounding errors don't add
        // up: 10 pixels in 3 even steps pass 3, 7, 10 and queue 3, 4, 3.
        QueueMoveStep(p.x - previous.x, p.y - previous.y);
        previous = p;
    }
    QueueMoveStep(0, 0);
    return 1;
}

namespace {

// Step k of n, counted from the end: the fraction still to go before it.
double Left(int k, int n) {
    return static_cast<double>(n - k) / n;
}
double Done(int k, int n) {
    return static_cast<double>(k) / n;
}

}  // namespace

int DigitString::MoveTo(int x, int y, int steps, int append) {
    return QueueCurve(x, y, steps, append, [](int k, int n, int dx, int dy, bool) {
        const double t = Done(k, n);
        return Point{Nearest(dx * t), Nearest(dy * t)};
    });
}

int DigitString::MoveToAccelerated(int x, int y, int steps, int append) {
    return QueueCurve(x, y, steps, append, [](int k, int n, int dx, int dy, bool) {
        const double t = Done(k, n);
        // For dx = 100 in 4 steps the displacements are 6, 25, 56, 100, so the steps grow: 6, 19,
        // 31, 44.
        return Point{Nearest(dx * t * t), Nearest(dy * t * t)};
    });
}

int DigitString::MoveToDecelerated(int x, int y, int steps, int append) {
    return QueueCurve(x, y, steps, append, [](int k, int n, int dx, int dy, bool) {
        const double u = Left(k, n);
        // The rest of the way shrinks with the square: 100 in 4 steps gives 44, 75, 94, 100. At
        // the last step u is 0, which makes the end exact.
        return Point{dx - Nearest(dx * u * u), dy - Nearest(dy * u * u)};
    });
}

int DigitString::MoveSteps(int x, int y, int steps, int append) {
    return QueueCurve(x, y, steps, append, [](int k, int n, int dx, int dy, bool rising) {
        // x moves evenly while y follows a throw: going up it slows towards the top, going down it
        // gains speed. With equal heights dy is 0 and the path is a level line.
        if (rising) {
            const double u = Left(k, n);
            return Point{dx - Nearest(dx * u), dy - Nearest(dy * u * u)};
        }
        const double t = Done(k, n);
        return Point{Nearest(dx * t), Nearest(dy * t * t)};
    });
}
