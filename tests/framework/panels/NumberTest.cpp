// DigitString and Number in a headless window: the digits of a value, the
// four motion curves and their exact ends, and the rolls of a Number with
// the changes that wait during one, clipped to the number.
#include <climits>

#include "LayoutTestKit.h"
#include "framework/panels/DigitString.h"
#include "framework/panels/Number.h"

namespace {

using namespace panelstest;

// Frame d shows digit d, frame 10 the minus sign; each 8 x 12 in a colour of its own.
constexpr uint32_t kDigit[11] = {0xF00000, 0x00F000, 0x0000F0, 0xF0F000, 0xF000F0, 0x00F0F0,
                                 0x800000, 0x008000, 0x000080, 0x808000, 0xFFFFFF};

// Supplies the skin and helpers that the tests share. Digits, Queue and Pos turn a widget's state
// into short strings, so a single comparison covers every digit, offset or coordinate and a
// failure prints the whole state.
class NumberTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        FakeLibrary::Animation a;
        // The order of the pushes fixes the meaning: a frame's place in the vector is the index a
        // digit shows, so kDigit must keep the minus sign last, at 10.
        for (uint32_t rgb : kDigit)
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(8, 12, rgb), 8, 12));
        library.animations["Test.Digits"] = a;
    }
    DigitString* Strip(const char* animation = "Test.Digits") {
        auto* strip = new DigitString(animation);
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns a pointer.
        EXPECT_EQ(1, strip->Create("数字", 1, 1, nullptr, 0));
        EXPECT_EQ(1, root.AppendChild(strip, 20, 20));
        return strip;
    }
    Number* MakeNumber(int x, int y) {
        auto* number = new Number("Test.Digits");
        EXPECT_EQ(1, number->Create("名次", 1, 1, nullptr, 0));
        EXPECT_EQ(1, root.AppendChild(number, x, y));
        return number;
    }
    // The frames the digits show, "-" for the minus sign, and where they sit.
    static std::string Digits(GUI* strip) {
        // Builds for example "-@0 4@8 2@16 24x12" for -42: frame and x of each child in child
        // order, then the strip's own size. With no children only the size is left, after a space.
        std::string out;
        for (int i = 0; i < strip->GetChildCount(); ++i) {
            GUI* digit = strip->GetChildAt(i);
            const int frame = digit->GetContentPlayer()->GetIndex();
            out += Format("%s%s@%d", i ? " " : "",
                          frame == 10 ? "-" : std::to_string(frame).c_str(), digit->GetX());
        }
        return out + Format(" %dx%d", strip->GetWidth(), strip->GetHeight());
    }
    // The queued offsets, "dx,dy" each.
    static std::string Queue(GUI* w) {
        std::string out;
        for (const GuiMoveStep& s : w->GetImpl()->moveSteps)
            out += Format("%s%d,%d", out.empty() ? "" : " ", s.dx, s.dy);
        return out;
    }
    static std::string Pos(GUI* w) { return Format("%d,%d", w->GetX(), w->GetY()); }
};

TEST_F(NumberTest, DigitStringShowsTheDigitsSignAndLeadingZeros) {
    struct Case {
        int value, minDigits;
        const char* digits;
    };
    // Padding applies to positive values only: 7 with 3 becomes 007, while 0 stays a single digit
    // and -5 gets no zeros. INT_MIN has no positive counterpart in an int, so its ten digits check
    // that the sign is split off without overflow. INT_MAX with 11 gets exactly one leading zero.
    const Case cases[] = {
        {7, 3, "0@0 0@8 7@16 24x12"},
        {0, 3, "0@0 8x12"},
        {-42, 3, "-@0 4@8 2@16 24x12"},
        {-5, 3, "-@0 5@8 16x12"},
        {12, 0, "1@0 2@8 16x12"},
        {305, 2, "3@0 0@8 5@16 24x12"},
        {INT_MIN, 0, "-@0 2@8 1@16 4@24 7@32 4@40 8@48 3@56 6@64 4@72 8@80 88x12"},
        {INT_MAX, 11, "0@0 2@8 1@16 4@24 7@32 4@40 8@48 3@56 6@64 4@72 7@80 88x12"},
    };
    DigitString* strip = Strip();
    // One strip takes all the values in turn, so each SetValue must also remove the digits of the
    // one before; going from three digits to one would show any left over.
    for (const Case& c : cases) {
        strip->SetValue(c.value, c.minDigits);
        EXPECT_EQ(c.digits, Digits(strip)) << c.value << " with " << c.minDigits;
        EXPECT_EQ(c.value, strip->GetValue());
    }
    // The minus sign is asked for as -1, not by its frame number, so 10 gives null although frame
    // 10 exists.
    EXPECT_EQ(nullptr, strip->MakeDigit(10));
    EXPECT_EQ(nullptr, strip->MakeDigit(-2));
    // Ten frames only: there is no minus sign to show.
    FakeLibrary::Animation tenFrames = library.animations["Test.Digits"];
    tenFrames.frames.pop_back();
    library.animations["Test.TenDigits"] = tenFrames;
    DigitString* ten = Strip("Test.TenDigits");
    ten->SetValue(-3, 0);
    // The missing sign leaves no gap: the 3 starts at x 0 and the width counts one digit.
    EXPECT_EQ("3@0 8x12", Digits(ten));
    // Both strips sit at (20, 20), so this one has to go before the pixels of the other are read
    // below.
    delete ten;
    GUI* minus = strip->MakeDigit(-1);
    ASSERT_NE(nullptr, minus);
    EXPECT_EQ(strip, minus->GetOwner());
    delete minus;
    strip->SetValue(-42, 0);
    Frame();
    SavePicture("DigitString.png");
    // Samples the middle of each 8 x 12 cell, x 24, 32 and 40 at y 26, expecting the frames of
    // "-42": 10, 4, 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Format("%06X", kDigit[i == 0   ? 10
                                        : i == 1 ? 4
                                                 : 2]),
                  Format("%06X", PixelAt(20 + 8 * i + 4, 26)));
}

TEST_F(NumberTest, WithoutItsAnimationADigitStringShowsNothingAndKeepsItsSize) {
    DigitString* strip = Strip("Test.None");
    // A size unlike the 1 x 1 of creation, so that a SetValue which resized the empty strip would
    // be noticed.
    strip->SetSize(30, 10);
    strip->SetValue(42, 3);
    EXPECT_EQ(0, strip->GetChildCount());
    EXPECT_EQ("30,10", Format("%d,%d", strip->GetWidth(), strip->GetHeight()));
}

TEST_F(NumberTest, MotionCurvesEndExactlyAtTheirTarget) {
    struct Case {
        const char* form;
        int x, y, steps;
        const char* queue;
    };
    // From (20, 20). Cumulative offsets rounded half away from zero.
    const Case cases[] = {
        {"even", 30, 20, 4, "3,0 2,0 3,0 2,0 0,0"},
        {"even", 10, 20, 4, "-3,0 -2,0 -3,0 -2,0 0,0"},
        {"accelerated", 36, 20, 4, "1,0 3,0 5,0 7,0 0,0"},
        {"decelerated", 36, 20, 4, "7,0 5,0 3,0 1,0 0,0"},
        {"decelerated", 20, 4, 4, "0,-7 0,-5 0,-3 0,-1 0,0"},
        // Up: x even, y ever slower; down: y ever faster.
        {"steps", 28, 4, 4, "2,-7 2,-5 2,-3 2,-1 0,0"},
        {"steps", 28, 36, 4, "2,1 2,3 2,5 2,7 0,0"},
        {"even", 20, 20, 4, "0,0"},
        {"even", 21, 22, 0, ""},
    };
    // Offsets are differences of rounded running totals, so rounding errors never add up. Even, 10
    // pixels in 4 steps: 2.5, 5, 7.5, 10 round to 3, 5, 8, 10, giving 3 2 3 2. Accelerated, 16
    // pixels: totals 1, 4, 9, 16 give 1 3 5 7, and decelerated is the reverse. A final 0,0 marks
    // the end; a move of zero steps is refused and queues nothing.
    for (const Case& c : cases) {
        // A new strip for each case gives every move the same start and an empty queue.
        DigitString* strip = Strip();
        const std::string form = c.form;
        const int result = form == "even"          ? strip->MoveTo(c.x, c.y, c.steps, 0)
                           : form == "accelerated" ? strip->MoveToAccelerated(c.x, c.y, c.steps, 0)
                           : form == "decelerated" ? strip->MoveToDecelerated(c.x, c.y, c.steps, 0)
                                                   : strip->MoveSteps(c.x, c.y, c.steps, 0);
        EXPECT_EQ(c.steps ? 1 : 0, result) << c.form << " " << c.queue;
        EXPECT_EQ(c.queue, Queue(strip)) << c.form;
        delete strip;
    }
    // Long and odd moves land on the point, whatever the curve.
    DigitString* strip = Strip();
    for (int form = 0; form < 5; ++form) {
        for (const Point target :
             {Point{20, 0}, Point{-13, 97}, Point{1001, -7}, Point{20, 20 - 20}}) {
            strip->StopMoving();
            strip->SetPos(20, 20);
            const int steps = 15;
            if (form == 0) strip->MoveTo(target.x, target.y, steps, 0);
            if (form == 1) strip->MoveToAccelerated(target.x, target.y, steps, 0);
            if (form == 2) strip->MoveToDecelerated(target.x, target.y, steps, 0);
            if (form == 3) strip->MoveSteps(target.x, target.y, steps, 0);
            if (form == 4) strip->MoveSteps(target.x, target.y, steps, 1);
            // One entry per step and the end marker, 16 in all. A frame uses up one entry, which
            // is why the loop below runs one time more than there are steps.
            EXPECT_EQ(steps + 1u, strip->GetImpl()->moveSteps.size());
            for (int i = 0; i <= steps; ++i) Frame();
            EXPECT_EQ(Format("%d,%d", target.x, target.y), Pos(strip)) << form;
        }
    }
}

TEST_F(NumberTest, AppendedMotionStartsAtTheQueuedTarget) {
    DigitString* strip = Strip();
    ASSERT_EQ(1, strip->MoveTo(30, 20, 2, 0));
    ASSERT_EQ(1, strip->MoveTo(30, 30, 2, 1));
    // No frame has run, so the strip is still at (20, 20); the second move counts from the queued
    // end (30, 20) and therefore has no x part.
    EXPECT_EQ("5,0 5,0 0,0 0,5 0,5 0,0", Queue(strip));
    // Without append the queue is dropped and the move starts here.
    ASSERT_EQ(1, strip->MoveTo(24, 20, 2, 0));
    EXPECT_EQ("2,0 2,0 0,0", Queue(strip));
    // At the point already: only the end marker joins what is queued.
    strip->StopMoving();
    ASSERT_EQ(1, strip->MoveTo(30, 20, 1, 0));
    // The strip has not moved yet, so the target equals its present position even though the queue
    // leads to (30, 20). The three steps asked for are not queued.
    ASSERT_EQ(1, strip->MoveTo(20, 20, 3, 1));
    EXPECT_EQ("10,0 0,0 0,0", Queue(strip));
}

TEST_F(NumberTest, ARisingNumberRollsInFromBelowAndEndsAtRest) {
    Number* number = MakeNumber(50, 50);
    number->SetValue(5, 2, 0);
    EXPECT_EQ("0@0 5@8 16x12", Digits(number->GetNewStrip()));
    EXPECT_FALSE(number->GetOldStrip()->IsVisible());
    EXPECT_FALSE(number->IsRolling()) << "animate 0 shows the value at once";

    // The previous value moves to the old strip and the new strip takes 12, so both can be on
    // screen while they roll.
    number->SetValue(12, 2, 1);
    EXPECT_EQ("0@0 5@8 16x12", Digits(number->GetOldStrip()));
    EXPECT_EQ("1@0 2@8 16x12", Digits(number->GetNewStrip()));
    EXPECT_EQ("16,12", Format("%d,%d", number->GetWidth(), number->GetHeight()));
    std::string newY, oldY;
    for (int i = 0; i < 16 && number->IsRolling(); ++i) {
        Frame();
        newY += Format("%s%d", i ? " " : "", number->GetNewStrip()->GetY());
        oldY += Format("%s%d", i ? " " : "", number->GetOldStrip()->GetY());
        // After seven frames the strips are at y 6 and -6. The old one covers window rows 44 to 55
        // and the new one 56 to 67, but the number shows only rows 50 to 61: row 46 must be
        // ground, row 50 the old 0 and row 61 the new 1.
        if (i == 6) {
            SavePicture("NumberRolling.png");
            // Clipped to the number: nothing of the old value above it.
            EXPECT_EQ(Format("%06X", kGround), Format("%06X", PixelAt(54, 46)));
            EXPECT_EQ(Format("%06X", kDigit[0]), Format("%06X", PixelAt(54, 50)));
            EXPECT_EQ(Format("%06X", kDigit[1]), Format("%06X", PixelAt(54, 61)));
        }
    }
    // The strip's height of 12 spread evenly over 15 steps is 0.8 a frame: totals 0.8, 1.6, 2.4
    // round to 1, 2, 2, hence 11 10 10. The last 0 is the frame of the end marker. A shorter roll
    // would leave the string short, a longer one would fail the IsRolling check.
    EXPECT_EQ("11 10 10 9 8 7 6 6 5 4 3 2 2 1 0 0", newY);
    EXPECT_EQ("-1 -2 -2 -3 -4 -5 -6 -6 -7 -8 -9 -10 -10 -11 -12 -12", oldY);
    EXPECT_FALSE(number->IsRolling());
    EXPECT_FALSE(number->GetOldStrip()->IsVisible());
    EXPECT_EQ("0,0", Pos(number->GetNewStrip()));
    // Falling, the new value comes down from above.
    number->SetValue(3, 1, 1);
    // Read before any frame, so this is the starting place, one height above the number.
    EXPECT_EQ("0,-12", Pos(number->GetNewStrip()));
    EXPECT_EQ("16,12", Format("%d,%d", number->GetWidth(), number->GetHeight()))
        << "the larger value's strip: 12";
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_EQ("0,0", Pos(number->GetNewStrip()));
    EXPECT_EQ("0,12", Pos(number->GetOldStrip()));
    EXPECT_EQ(3, number->GetValue());
}

// The values the new strip shows at the start of each roll and at once.
class RollWatch {
public:
    explicit RollWatch(Number* number) : m_number(number) {}
    void Frame(const std::function<void()>& frame) {
        // Sampled before the frame runs, so a value that is set and replaced within one frame is
        // not recorded. A "!" after a value means it was shown without a roll.
        const int value = m_number->GetNewStrip()->GetValue();
        if (value != m_last)
            shown +=
                Format("%s%d%s", shown.empty() ? "" : " ", value, m_number->IsRolling() ? "" : "!");
        m_last = value;
        frame();
    }
    std::string shown;

private:
    Number* m_number;
    // No test shows INT_MIN, so the first sample always counts as a change.
    int m_last = INT_MIN;
};

TEST_F(NumberTest, ChangesDuringARollAreShownOneAfterAnotherEachRolling) {
    Number* number = MakeNumber(50, 50);
    number->SetValue(10, 0, 1);
    RollWatch watch(number);
    number->SetValue(30, 0, 1);
    number->SetValue(7, 0, 1);
    number->SetValue(99, 0, 1);
    EXPECT_EQ(3u, number->GetPendingCount());
    // GetValue gives the value being rolled in, not the last one requested; it reaches 99 only
    // when the queue has drained.
    EXPECT_EQ(10, number->GetValue());
    // Four rolls of 16 frames take 64, which leaves some to spare. The lambda is needed because
    // Frame belongs to the fixture and RollWatch stands outside it.
    for (int i = 0; i < 80; ++i) watch.Frame([&] { Frame(); });
    EXPECT_EQ("10 30 7 99", watch.shown);
    EXPECT_EQ(99, number->GetValue());
    EXPECT_EQ(0u, number->GetPendingCount());
    EXPECT_FALSE(number->IsRolling());
    EXPECT_EQ("0,0", Pos(number->GetNewStrip()));
}

TEST_F(NumberTest, AChangeThatDoesNotRollLetsTheNextOneFollowAtOnce) {
    Number* number = MakeNumber(50, 50);
    number->SetValue(10, 0, 1);
    RollWatch watch(number);
    // Shown at once, the same value again, then a roll: none waits for a roll
    // that a change without one would never end.
    number->SetValue(20, 0, 1);
    // When the roll to 20 ends, 30 is shown at once, the repeated 30 has nothing to roll, and 40
    // starts, all before the next sample.
    number->SetValue(30, 0, 0);
    number->SetValue(30, 0, 1);
    number->SetValue(40, 0, 1);
    for (int i = 0; i < 60; ++i) watch.Frame([&] { Frame(); });
    EXPECT_EQ("10 20 40", watch.shown) << "30 is shown between two frames";
    EXPECT_EQ(40, number->GetValue());
    EXPECT_EQ(0u, number->GetPendingCount());
    // Nothing left over for a later roll to bring back.
    number->SetValue(50, 0, 1);
    for (int i = 0; i < 20; ++i) watch.Frame([&] { Frame(); });
    // The watch keeps its text from the first loop, so only 50 may be added; a leftover change
    // would appear as a further value.
    EXPECT_EQ("10 20 40 50", watch.shown);
    EXPECT_EQ(50, number->GetNewStrip()->GetValue());
}

}  // namespace
