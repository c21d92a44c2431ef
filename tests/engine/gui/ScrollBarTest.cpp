// Scroll bars through the headless window: their children, the thumb's place
// for a position, ranges, paging on the track, end-button steps with
// auto-repeat, and thumb dragging mapped back to positions.
#include <string>

#include "WidgetKit.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiScrollBar.h"
#include "platform/window/Clock.h"

using namespace guitest;

namespace {

const std::vector<std::string> kNotify = {"Notify"};

// Every frame of "sb" is 20 x 20: a vertical bar of height 200 has a track
// of 200 - 3 x 20 = 140 pixels. The bar sits at (100, 50).
class ScrollBarTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        AddAnimation("sb", 13, 20, 20);
        AddAnimation("sb12", 12, 20, 20);
        AddAnimation("sb11", 11, 20, 20);
        bg = Add(&root, "bg", 0, 0, 400, 300);
    }
    uiScrollBar* AddBar(const char* animation, int vertical, int length) {
        auto* bar = new uiScrollBar;
        uiScrollBarParams params;
        params.vertical = vertical;
        params.animation = animation;
        EXPECT_EQ(1, bar->Create("bar", &params, length, nullptr));
        if (!bg->AppendChild(bar, 100, 50)) {
            delete bar;
            return nullptr;
        }
        log.Take();
        return bar;
    }
    static GUI* Child(GUI* bar, const char* name) {
        for (int i = 0; i < bar->GetChildCount(); ++i) {
            if (std::string(bar->GetChildAt(i)->GetName()) == name) return bar->GetChildAt(i);
        }
        return nullptr;
    }
    RecordingWidget* bg = nullptr;
};

TEST_F(ScrollBarTest, BuildsItsChildrenAndSizesFromFrameZero) {
    uiScrollBar* bar = AddBar("sb", 1, 200);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(20, bar->GetWidth());
    EXPECT_EQ(200, bar->GetHeight());
    ASSERT_EQ(4, bar->GetChildCount());
    // The track is sent to the back, stretched between the end buttons.
    GUI* track = bar->GetChildAt(0);
    EXPECT_STREQ("SBACK", track->GetName());
    EXPECT_EQ(13u, track->GetContentFrame(0)->texture);
    EXPECT_TRUE(track->IsStretch());
    EXPECT_FALSE(track->IsMouseEnabled());
    EXPECT_EQ(20, track->GetY());
    EXPECT_EQ(160, track->GetHeight());
    EXPECT_EQ(180, Child(bar, "SBTN_NEXT")->GetY());
    EXPECT_EQ(5u, Child(bar, "SBTN_MOVE")->GetContentFrame(0)->texture);
    EXPECT_TRUE(Child(bar, "SBTN_MOVE")->IsDraggable());
    // A length below the frame's size keeps the frame's size.
    uiScrollBar* shortBar = AddBar("sb", 0, 5);
    ASSERT_NE(nullptr, shortBar);
    EXPECT_EQ(20, shortBar->GetWidth());
    EXPECT_EQ(20, shortBar->GetHeight());
}

TEST_F(ScrollBarTest, TwelveFramesBuildNoTrackAndElevenRefuseToAttach) {
    uiScrollBar* bar = AddBar("sb12", 1, 100);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(3, bar->GetChildCount());
    EXPECT_EQ(nullptr, Child(bar, "SBACK"));
    EXPECT_EQ(nullptr, AddBar("sb11", 1, 100));
    uiScrollBar missing;
    uiScrollBarParams params{1, "nothing"};
    EXPECT_EQ(0, missing.Create("bar", &params, 100, nullptr));
}

TEST_F(ScrollBarTest, ThumbPlacesForPositions) {
    uiScrollBar* bar = AddBar("sb", 1, 200);
    GUI* thumb = Child(bar, "SBTN_MOVE");
    struct Case {
        int position, thumbY;
    };
    // 20 + trunc(position / 100 x 140), in real numbers: not only the ends.
    for (Case c : {Case{0, 20}, Case{50, 90}, Case{33, 66}, Case{99, 158}, Case{100, 160},
                   Case{150, 160}, Case{-3, 20}}) {
        bar->SetPos(c.position);
        EXPECT_EQ(c.thumbY, thumb->GetY()) << "position " << c.position;
    }
}

TEST_F(ScrollBarTest, SetRangeLimitsPageAndStep) {
    uiScrollBar* bar = AddBar("sb", 1, 200);
    bar->SetRange(50, 100, 0);  // page 50, step 1
    bar->SetPos(10);
    Click(110, 235);  // forward button
    EXPECT_EQ("bg.Notify(bar,545,11,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 60);  // back button
    EXPECT_EQ("bg.Notify(bar,545,10,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 200);  // track after the thumb: one page, clamped to the range
    EXPECT_EQ("bg.Notify(bar,545,50,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 235);  // the forward button at the end: reported all the same
    EXPECT_EQ("bg.Notify(bar,545,50,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 75);  // track before the thumb
    EXPECT_EQ("bg.Notify(bar,545,0,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    EXPECT_EQ(50, bar->GetRange());

    bar->SetRange(10, 0, 40);  // page 1, step 10
    Click(110, 235);
    EXPECT_EQ("bg.Notify(bar,545,10,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 75);  // the track before the thumb, now at the end
    EXPECT_EQ("bg.Notify(bar,545,9,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
}

TEST_F(ScrollBarTest, AnEmptyRangeDisablesTheButtonsAndHidesTheThumb) {
    uiScrollBar* bar = AddBar("sb", 1, 200);
    bar->SetPos(40);
    TakeSounds();
    bar->SetRange(0, 10, 1);
    EXPECT_EQ(0, bar->GetRange());
    auto* back = static_cast<uiButton*>(Child(bar, "SBTN_LAST"));
    EXPECT_EQ(0, back->IsEnabled());
    EXPECT_EQ(3, ShownFrame(back));
    EXPECT_FALSE(Child(bar, "SBTN_MOVE")->IsVisible());
    Click(110, 100);  // the track
    Click(110, 235);  // the forward button
    EXPECT_EQ("", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    bar->SetRange(100, 10, 1);  // back again, at position 0
    EXPECT_TRUE(Child(bar, "SBTN_MOVE")->IsVisible());
    EXPECT_EQ(20, Child(bar, "SBTN_MOVE")->GetY());
    EXPECT_EQ(1, back->IsEnabled());
}

TEST_F(ScrollBarTest, HoldingAnEndButtonRepeatsTheStep) {
    pw::ManualClock clock(5000);
    pw::ScopedClock scoped(clock);
    AddBar("sb", 1, 200);
    Mouse(pw::WM_MOUSEMOVE, 110, 235);
    Mouse(pw::WM_LBUTTONDOWN, 110, 235);
    clock.Advance(501);
    Frame();
    Frame();
    Mouse(pw::WM_LBUTTONUP, 110, 235);
    EXPECT_EQ("bg.Notify(bar,545,1,0) bg.Notify(bar,545,2,0) bg.Notify(bar,545,3,0)",
              Reports({UIN_HSCROLL, UIN_VSCROLL}));
    // The back button repeats the same way.
    Mouse(pw::WM_MOUSEMOVE, 110, 60);
    Mouse(pw::WM_LBUTTONDOWN, 110, 60);
    clock.Advance(501);
    Frame();
    Frame();
    Mouse(pw::WM_LBUTTONUP, 110, 60);
    EXPECT_EQ("bg.Notify(bar,545,2,0) bg.Notify(bar,545,1,0) bg.Notify(bar,545,0,0)",
              Reports({UIN_HSCROLL, UIN_VSCROLL}));
}

TEST_F(ScrollBarTest, DraggingTheThumbMapsItsPlaceToAPosition) {
    uiScrollBar* bar = AddBar("sb", 1, 200);
    GUI* thumb = Child(bar, "SBTN_MOVE");
    Mouse(pw::WM_MOUSEMOVE, 105, 75);  // 5, 5 into the thumb at (100, 70)
    Mouse(pw::WM_LBUTTONDOWN, 105, 75);
    Mouse(pw::WM_MOUSEMOVE, 130, 145);  // top 140: (140 - 20 - 50) / 140 = 0.5
    EXPECT_EQ(100, thumb->GetAbsX());   // pinned across the bar
    EXPECT_EQ(140, thumb->GetAbsY());
    EXPECT_EQ("bg.Notify(bar,545,50,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_MOUSEMOVE, 105, 146);  // top 141: still 50, nothing reported
    EXPECT_EQ("", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_MOUSEMOVE, 105, 400);  // past the end: held at the forward button
    EXPECT_EQ(210, thumb->GetAbsY());
    EXPECT_EQ("bg.Notify(bar,545,100,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_MOUSEMOVE, 105, 0);
    EXPECT_EQ(70, thumb->GetAbsY());
    EXPECT_EQ("bg.Notify(bar,545,0,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_LBUTTONUP, 105, 0);
    EXPECT_EQ("", Reports({UIN_HSCROLL, UIN_VSCROLL}));  // a drag is no click
}

TEST_F(ScrollBarTest, ABarWithoutRoomForTheThumbHidesItAndMapsNothing) {
    uiScrollBar* bar = AddBar("sb", 1, 60);  // 20 + 20 + 20: no track
    GUI* thumb = Child(bar, "SBTN_MOVE");
    bar->SetPos(50);
    EXPECT_FALSE(thumb->IsVisible());
    Point pos{0, 90};
    bar->OnChildDragging(thumb, &pos);
    EXPECT_EQ(70, pos.y);
    EXPECT_EQ("", Reports({UIN_HSCROLL, UIN_VSCROLL}));
}

TEST_F(ScrollBarTest, APressLevelWithTheThumbKeepsThePositionAndReportsIt) {
    uiScrollBar* bar = AddBar("sb", 1, 60);  // the thumb hidden at y 20, range 100
    bar->SetPos(5);
    Click(110, 70);  // level with the thumb's top
    EXPECT_EQ("bg.Notify(bar,545,5,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Click(110, 80);  // below it
    EXPECT_EQ("bg.Notify(bar,545,15,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
}

TEST_F(ScrollBarTest, HorizontalThumbDragsAlongXWithItsYPinned) {
    uiScrollBar* bar = AddBar("sb", 0, 200);
    GUI* thumb = Child(bar, "SBTN_MOVE");
    Mouse(pw::WM_MOUSEMOVE, 125, 55);  // 5, 5 into the thumb at (120, 50)
    Mouse(pw::WM_LBUTTONDOWN, 125, 55);
    Mouse(pw::WM_MOUSEMOVE, 195, 70);  // left 190: (190 - 20 - 100) / 140 = 0.5
    EXPECT_EQ(190, thumb->GetAbsX());
    EXPECT_EQ(50, thumb->GetAbsY());
    EXPECT_EQ("bg.Notify(bar,544,50,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_MOUSEMOVE, 400, 55);  // held at the forward button
    EXPECT_EQ(260, thumb->GetAbsX());
    EXPECT_EQ("bg.Notify(bar,544,100,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    Mouse(pw::WM_LBUTTONUP, 400, 55);
}

TEST_F(ScrollBarTest, HorizontalBarsWorkAlongX) {
    uiScrollBar* bar = AddBar("sb", 0, 200);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(200, bar->GetWidth());
    EXPECT_EQ(20, bar->GetHeight());
    bar->SetPos(50);
    EXPECT_EQ(90, Child(bar, "SBTN_MOVE")->GetX());
    EXPECT_EQ(180, Child(bar, "SBTN_NEXT")->GetX());
    Click(285, 55);
    EXPECT_EQ("bg.Notify(bar,544,51,0)", Reports({UIN_HSCROLL, UIN_VSCROLL}));
    // Sizing keeps the thickness of the end buttons.
    bar->SetSize(300, 45);
    EXPECT_EQ(20, bar->GetHeight());
    EXPECT_EQ(280, Child(bar, "SBTN_NEXT")->GetX());
}

TEST_F(ScrollBarTest, ChildrenEnteringAndLeavingAreReportedAsTheBar) {
    AddBar("sb", 1, 200);
    Mouse(pw::WM_MOUSEMOVE, 110, 55);
    Mouse(pw::WM_MOUSEMOVE, 300, 280);
    EXPECT_EQ("bg.Notify(bar,82,0,0) bg.Notify(bar,83,0,0)", log.Take(kNotify));
}

TEST_F(ScrollBarTest, CreationParametersAreCopiedAtCreate) {
    auto* bar = new uiScrollBar;
    char name[8] = "sb";
    uiScrollBarParams params{1, name};
    ASSERT_EQ(1, bar->Create("bar", &params, 100, nullptr));
    name[0] = 'x';  // the caller's record changes before the bar is attached
    params.vertical = 0;
    ASSERT_EQ(1, bg->AppendChild(bar, 0, 0));
    EXPECT_EQ(4, bar->GetChildCount());
    EXPECT_EQ(80, Child(bar, "SBTN_NEXT")->GetY());
}

TEST_F(ScrollBarTest, ABarWithContentOfItsOwnSizesWithoutChildren) {
    auto* bar = new uiScrollBar;
    ASSERT_EQ(1, bar->FromAnimation("bar", "sb", 0, 0, nullptr, 0));
    bar->SetSize(30, 90);  // before attachment: no children to lay out
    ASSERT_EQ(1, bg->AppendChild(bar, 0, 0));
    bar->SetPos(5);
    bar->SetRange(10, 2, 1);
    EXPECT_EQ(0, bar->GetChildCount());
    EXPECT_EQ(30, bar->GetWidth());
}

}  // namespace
