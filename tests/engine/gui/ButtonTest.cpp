// Push buttons and toggles driven by mouse messages through the headless
// window: the frames each one shows (and whether with sound), its cursor, the
// notifications its owner receives, auto-repeat under an injected clock.
#include <string>

#include "WidgetKit.h"
#include "engine/gui/uiButton.h"
#include "platform/window/Clock.h"

using namespace guitest;

namespace {

// Two fixtures build a small widget tree under the root, feed it mouse messages and compare the
// outcome as text. Shown gives the sounds played since the last reading, then @ and the current
// frame; reading empties the sounds as Take empties the log, so an expectation covers what
// happened since the previous reading. Many tests therefore drain one or both before the step they
// examine, and kNotify narrows the log to what owners receive. The button tests lead from hover,
// press and release through disabling and timed repeat to pixels on the screen. The push button
// tests cover a lone toggle and radios tied together by group number and owner.
const std::vector<std::string> kNotify = {"Notify"};

// bg covers the window; the button sits at (10, 10), 50 x 20.
class ButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        AddAnimation("btn", 4, 50, 20);
        bg = Add(&root, "bg", 0, 0, 400, 300);
        // Create is given no size: the 50 x 20 comes from the animation's frames, as the first
        // test checks through GetWidth.
        ASSERT_EQ(1, button->Create("ok", "btn", nullptr));
        ASSERT_EQ(1, bg->AppendChild(button, 10, 10));
        // Sounds and log entries made while building the tree are dropped, so the strings expected
        // in the tests start from nothing.
        TakeSounds();
        log.Take();
    }
    RecordingWidget* bg = nullptr;
    // Allocated with the fixture object, so it already exists when SetUp creates its content and
    // hands it to bg.
    uiButton* button = new uiButton;
};

TEST_F(ButtonTest, PressAndReleaseOverItClicks) {
    EXPECT_EQ(50, button->GetWidth());
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(pw::LoadCursor(pw::IDC_HAND), button->GetCursor());
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    // Hovering plays f1 and pressing plays f2; the release returns to frame 1 without playing f1 a
    // second time.
    EXPECT_EQ("f1 f2 @1", Shown(button));
    // The last number packs the cursor's place inside the button, 16 bits for each coordinate:
    // (20, 20) less the button's (10, 10) is (10, 10), and 10 * 65536 + 10 = 655370. Code 528 is
    // the click, reported before the closing 84.
    EXPECT_EQ(
        "bg.Notify(ok,82,0,0) bg.Notify(ok,84,1,655370) bg.Notify(ok,84,0,655370) "
        "bg.Notify(ok,528,1,0) bg.Notify(ok,84,2,655370)",
        log.Take(kNotify));
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ("@0", Shown(button));
    EXPECT_EQ(pw::LoadCursor(pw::IDC_ARROW), button->GetCursor());
}

TEST_F(ButtonTest, ReleasedElsewhereCancelsWithoutClick) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    // The hover and press have been covered above, so their sounds and reports are dropped and the
    // rest concerns leaving and releasing.
    TakeSounds();
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 200, 200);  // leaving while pressed keeps the pressed frame
    EXPECT_EQ("@2", Shown(button));
    Mouse(pw::WM_LBUTTONUP, 200, 200);
    EXPECT_EQ("@0", Shown(button));
    // A release away from the button reports 84 with 4 and no position, and the 528 of a click is
    // absent.
    EXPECT_EQ("bg.Notify(ok,83,0,0) bg.Notify(ok,84,4,0)", log.Take(kNotify));
    EXPECT_EQ(0, ShownFrame(button));
}

TEST_F(ButtonTest, DisabledShowsFrameThreeAndOnlyReportsTheButton) {
    button->Enable(0);
    EXPECT_EQ("@3", Shown(button));
    Click(20, 20);
    EXPECT_EQ(nullptr, button->GetCursor());  // no hand: the window's arrow stays
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ("@3", Shown(button));
    EXPECT_EQ(pw::LoadCursor(pw::IDC_ARROW), button->GetCursor());
    // The same 84 reports as for an enabled button, but without the 528 between them: disabling
    // withholds the click, not the mouse traffic.
    EXPECT_EQ(
        "bg.Notify(ok,82,0,0) bg.Notify(ok,84,1,655370) bg.Notify(ok,84,0,655370) "
        "bg.Notify(ok,84,2,655370) bg.Notify(ok,83,0,0)",
        log.Take(kNotify));
    EXPECT_EQ(3, ShownFrame(button));
}

// Enable picks the frame from the state the button is in at that moment, and silently: 2 while
// held under the cursor, 1 when hovered, 0 with the cursor away. The press must survive a disable
// and re-enable for the first case to hold.
TEST_F(ButtonTest, EnableSequencesWhilePressedAndHovered) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    TakeSounds();
    button->Enable(0);
    EXPECT_EQ("@3", Shown(button));
    button->Enable(1);
    EXPECT_EQ("@2", Shown(button));
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    TakeSounds();
    button->Enable(0);
    button->Enable(1);
    EXPECT_EQ("@1", Shown(button));
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    TakeSounds();
    // The button is enabled already; the repeated call must leave it at frame 0 and play nothing.
    button->Enable(1);
    EXPECT_EQ("@0", Shown(button));
}

TEST_F(ButtonTest, ComingBackWhilePressedShowsThePressedFrameSilentlyAndClicks) {
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    Mouse(pw::WM_MOUSEMOVE, 200, 200);
    // The two sounds belong to the hover and the press, and leaving adds none. Reading them here
    // also empties them, so the next Shown can prove that the way back is silent.
    EXPECT_EQ("f1 f2 @2", Shown(button));
    log.Take();
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ("@2", Shown(button));  // no hover frame and no sound on the way back
    EXPECT_EQ(pw::LoadCursor(pw::IDC_HAND), button->GetCursor());
    Mouse(pw::WM_LBUTTONUP, 20, 20);
    EXPECT_EQ("@1", Shown(button));
    // The 528 shows that a click needs the press and the release over the button, not an unbroken
    // stay between them.
    EXPECT_EQ(
        "bg.Notify(ok,82,0,0) bg.Notify(ok,84,0,655370) bg.Notify(ok,528,1,0) "
        "bg.Notify(ok,84,2,655370)",
        log.Take(kNotify));
}

TEST_F(ButtonTest, AMutedWindowShowsEveryFrameSilently) {
    root.EnableSound(0);
    Click(20, 20);
    EXPECT_EQ("@1", Shown(button));
}

TEST_F(ButtonTest, DoubleClickShowsTheHoverFrame) {
    Click(20, 20);
    TakeSounds();
    // Unlike a plain press, the double-click message does not lead to frame 2 or its sound.
    Mouse(pw::WM_LBUTTONDBLCLK, 20, 20);
    EXPECT_EQ("@1", Shown(button));
}

TEST_F(ButtonTest, AutoRepeatClicksEveryFrameAfterHalfASecondAcrossTheTickWrap) {
    // The press lands 100 ms before the 32-bit tick count wraps.
    pw::ManualClock clock(0xFFFFFFFFull - 100);
    // Installed before the press so that the hold is timed on this clock, and declared after it so
    // that it is destroyed first.
    pw::ScopedClock scoped(clock);
    button->SetAutoRepeat(1);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    log.Take();
    // The 32-bit count goes from 4294967195 to 299. Unsigned subtraction still gives 400, whereas
    // comparing the two counts directly would put the press in the future.
    clock.Advance(400);  // wrapped, 400 ms held
    Frame();
    EXPECT_EQ("", log.Take(kNotify));
    clock.Advance(100);  // exactly 500: not yet
    Frame();
    EXPECT_EQ("", log.Take(kNotify));
    // At 501 ms the hold is past the limit. The clock then stands still for two frames and both
    // click, so the repeat follows frames and not a further interval.
    clock.Advance(1);
    Frame();
    Frame();
    EXPECT_EQ("bg.Notify(ok,528,1,0) bg.Notify(ok,528,1,0)", log.Take(kNotify));
    Mouse(pw::WM_MOUSEMOVE, 200, 200);  // off the button: no more repeats
    // Drops the report of leaving, so that the empty log below speaks for the frame alone.
    log.Take();
    Frame();
    EXPECT_EQ("", log.Take(kNotify));
}

TEST_F(ButtonTest, ADisabledButtonDoesNotRepeat) {
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    button->SetAutoRepeat(1);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    button->Enable(0);
    log.Take();
    // Well past the 500 ms limit, so being disabled is the sole reason for the silence. The hold
    // still counts from the press: after Enable the next frame clicks without the clock moving.
    clock.Advance(600);
    Frame();
    EXPECT_EQ("", log.Take(kNotify));
    button->Enable(1);  // held all along: the repeat resumes
    Frame();
    EXPECT_EQ("bg.Notify(ok,528,1,0)", log.Take(kNotify));
}

TEST_F(ButtonTest, WithoutAutoRepeatHoldingDoesNothing) {
    pw::ManualClock clock(1000);
    pw::ScopedClock scoped(clock);
    Mouse(pw::WM_MOUSEMOVE, 20, 20);
    Mouse(pw::WM_LBUTTONDOWN, 20, 20);
    log.Take();
    // Four times the repeat delay, with SetAutoRepeat not called.
    clock.Advance(2000);
    Frame();
    EXPECT_EQ("", log.Take(kNotify));
}

TEST_F(ButtonTest, TheFramesReachTheScreen) {
    // Four frames of 30 x 10. Placed at (100, 100), the button covers x 100 to 129 and y 100 to
    // 109, so the probe at (115, 105) lies inside it.
    AddSkin("skin", {{30, 10}, {30, 10}, {30, 10}, {30, 10}});
    auto* b = new uiButton;
    ASSERT_EQ(1, b->Create("b", "skin", nullptr));
    ASSERT_EQ(1, bg->AppendChild(b, 100, 100));
    std::string seen;
    auto look = [&] {
        Frame();
        for (int i = 0; i < 4; ++i) {
            // A colour that matches no frame adds no digit, so a wrong picture shortens the
            // string.
            if (PixelAt(115, 105) == kFrame[i]) seen += std::to_string(i);
        }
    };
    // The cursor starts inside the window, away from the button, whatever the
    // tests before this one left behind.
    Mouse(pw::WM_MOUSEMOVE, 300, 250);
    look();
    Mouse(pw::WM_MOUSEMOVE, 110, 105);
    look();
    Mouse(pw::WM_LBUTTONDOWN, 110, 105);
    look();
    Mouse(pw::WM_LBUTTONUP, 110, 105);
    look();
    b->Enable(0);
    look();
    Mouse(pw::WM_LBUTTONDOWN, 110, 105);  // disabled: no frame changes
    Mouse(pw::WM_LBUTTONUP, 110, 105);
    look();
    b->Enable(1);
    look();
    Mouse(pw::WM_MOUSEMOVE, 300, 250);
    look();
    // In order: away 0, hovered 1, pressed 2, released 1, disabled 3, clicked while disabled 3,
    // enabled under the cursor 1, away 0.
    EXPECT_EQ("01213310", seen);
}

// Game messages re-enable the same buttons within one pump: a state set twice
// between two frames still reaches the screen.
TEST_F(ButtonTest, AStateSetTwiceBetweenFramesIsDrawn) {
    AddSkin("skin", {{30, 10}, {30, 10}, {30, 10}, {30, 10}});
    auto* b = new uiButton;
    ASSERT_EQ(1, b->Create("b", "skin", nullptr));
    ASSERT_EQ(1, bg->AppendChild(b, 100, 100));
    Mouse(pw::WM_MOUSEMOVE, 300, 250);
    Frame();
    ExpectFrames({{115, 105, 0}});
    b->Enable(0);
    // The second call changes nothing by itself, and must not cancel the redraw that the first one
    // made necessary.
    b->Enable(0);
    Frame();
    ExpectFrames({{115, 105, 3}});
    b->Enable(1);
    b->Enable(1);
    Frame();
    ExpectFrames({{115, 105, 0}});
}

TEST_F(ButtonTest, CreateFromFramesTakesFourFramesFromTheFirst) {
    // Twelve frames whose textures are numbered from 100, so the strip's frame 4 has texture 104
    // and becomes the button's frame 0.
    AddAnimation("strip", 12, 8, 8, 100);
    uiButton b;
    ASSERT_EQ(1, b.CreateFromFrames("b", "strip", 4, nullptr));
    EXPECT_EQ(4, b.GetContentFrameCount());
    EXPECT_EQ(104u, b.GetContentFrame(0)->texture);
    // An animation name that was not added makes Create return 0.
    EXPECT_EQ(0, uiButton().Create("b", "missing", nullptr));
    EXPECT_TRUE(b.IsKindOf(&GUI::classInfo));
    EXPECT_STREQ("uiButton", b.GetClassInfo()->name);
}

// ---- push buttons ----

class PushButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Two frames are enough here: 0 for unchecked and 1 for checked.
        AddAnimation("check", 2, 20, 20);
        bg = Add(&root, "bg", 0, 0, 400, 300);
        for (int i = 0; i < 3; ++i) {
            radios[i] = new uiPushButton;
            ASSERT_EQ(1, radios[i]->Create(Format("r%d", i).c_str(), "check", nullptr));
            radios[i]->SetGroup(7);
            // The radios start at x 10, 40 and 70 and are 20 wide, so a click at (45, 15) hits r1.
            ASSERT_EQ(1, bg->AppendChild(radios[i], 10 + 30 * i, 10));
        }
        toggle = new uiPushButton;
        ASSERT_EQ(1, toggle->Create("t", "check", nullptr));
        ASSERT_EQ(1, bg->AppendChild(toggle, 10, 100));
        TakeSounds();
        log.Take();
    }
    // One digit per radio from left to right, read from the drawn frame; comparing it with Checks
    // reveals a state that changed without its picture.
    std::string Frames() {
        std::string s;
        for (uiPushButton* r : radios) s += std::to_string(ShownFrame(r));
        return s;
    }
    std::string Checks() {
        std::string s;
        for (uiPushButton* r : radios) s += std::to_string(r->GetCheck());
        return s;
    }
    RecordingWidget* bg = nullptr;
    uiPushButton* radios[3] = {};
    uiPushButton* toggle = nullptr;
};

TEST_F(PushButtonTest, ClickingARadioSelectsItAndUnchecksTheGroup) {
    radios[0]->SetCheck(1);
    // Checking r2 from code clears r0 too: exclusivity does not depend on a click.
    radios[2]->SetCheck(1);
    EXPECT_EQ("001", Checks());
    TakeSounds();
    log.Take();
    Click(45, 15);
    EXPECT_EQ("010", Checks());
    // The siblings silently, the selected one with its sound.
    EXPECT_EQ("f1", TakeSounds());
    EXPECT_EQ("010", Frames());
    // A radio reports 530, while the ungrouped toggle below reports 529 with its new state. The r2
    // that lost its check reports neither.
    EXPECT_EQ("bg.Notify(r1,530,1,0)", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));
    // Again on the checked one: still selected, reported, and the sound again.
    Click(45, 15);
    EXPECT_EQ("010", Checks());
    EXPECT_EQ("f1", TakeSounds());
    EXPECT_EQ("bg.Notify(r1,530,1,0)", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));
}

TEST_F(PushButtonTest, ToggleFlipsAndReports) {
    Click(15, 105);
    // Checking plays the sound of frame 1; unchecking goes back to frame 0 without one.
    EXPECT_EQ("f1 @1", Shown(toggle));
    EXPECT_EQ("bg.Notify(t,529,1,0)", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));
    Click(15, 105);
    EXPECT_EQ("@0", Shown(toggle));
    EXPECT_EQ("bg.Notify(t,529,0,0)", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));
    EXPECT_EQ("000", Checks());  // the radios are not its group
}

TEST_F(PushButtonTest, SetCheckValues) {
    toggle->SetCheck(1);
    EXPECT_EQ(1, toggle->SetCheck(2));  // not 0 or 1: nothing
    EXPECT_EQ(1, toggle->GetCheck());
    radios[1]->SetCheck(1);
    EXPECT_EQ(1, radios[1]->SetCheck(0));  // 0 in a group: nothing
    EXPECT_EQ("010", Checks());
    // In a group a value other than 1 still selects, so 5 checks r0 and clears r1, whereas the
    // ungrouped toggle ignored 2. The return value is 1 whether or not the call had an effect.
    EXPECT_EQ(1, radios[0]->SetCheck(5));
    EXPECT_EQ("100", Checks());
    EXPECT_EQ("", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));  // SetCheck reports nothing
}

TEST_F(PushButtonTest, TheGroupIsTheOwnersChildrenNotTheParents) {
    // p0 lies in a panel; r1 reports to that panel, so its group is there.
    RecordingWidget* panel = Add(bg, "panel", 200, 200, 100, 50);
    auto* p0 = new uiPushButton;
    ASSERT_EQ(1, p0->Create("p0", "check", nullptr));
    p0->SetGroup(7);
    ASSERT_EQ(1, panel->AppendChild(p0, 0, 0));
    // This changes whom r1 reports to, not where it lies: it remains a child of bg and is still
    // clicked at its old place.
    radios[1]->SetOwner(panel);
    p0->SetCheck(1);
    // Both candidates are checked before the click, r0 beside r1 and p0 under the panel, so the
    // result tells which of the two r1 clears.
    radios[0]->SetCheck(1);
    log.Take();
    Click(45, 15);
    EXPECT_EQ("110", Checks());  // the siblings under bg are not r1's group
    EXPECT_EQ(0, p0->GetCheck());
    EXPECT_EQ(0, ShownFrame(p0));
    EXPECT_EQ("panel.Notify(r1,530,1,0)", Reports({UIN_CHECK_TOGGLE, UIN_RADIO_SELECT}));
}

TEST_F(PushButtonTest, OnlyPushButtonsOfTheSameGroupUnderTheOwnerAreUnchecked) {
    auto* other = new uiPushButton;
    ASSERT_EQ(1, other->Create("o", "check", nullptr));
    other->SetGroup(8);
    ASSERT_EQ(1, bg->AppendChild(other, 300, 10));
    other->SetCheck(1);
    // Both lie under bg, but group 7 does not reach into group 8.
    radios[0]->SetCheck(1);
    EXPECT_EQ(1, other->GetCheck());
    // A push button is a GUI by class info but not a uiButton, so code that looks for uiButton by
    // kind passes it by.
    EXPECT_FALSE(other->IsKindOf(&uiButton::classInfo));
    EXPECT_TRUE(other->IsKindOf(&GUI::classInfo));
}
}  // namespace
