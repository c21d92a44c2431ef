// Seat panels: the digit number, the clock and its tick, the trustee button,
// the quip bubble, the captured score and the seat plate.
#include <gtest/gtest.h>

#include "GameTestKit.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "game/SeatPanels.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "tests/support/SoundFiles.h"

namespace {

using gametest::kDigitH;
using gametest::kDigitW;

// The sizes registered here are the numbers the layout sums in the tests work with: a clock back
// of 40 by 30, a trustee button of 50 by 20, a seat plate of 120 by 30.
class SeatPanelsTest : public gametest::GameFixture {
protected:
    // The base fixture is set up first. The playback record is emptied last, so a test counts only
    // the ticks it causes itself.
    void SetUp() override {
        GameFixture::SetUp();
        AddSkin("game.clockback", {{40, 30}});
        AddSkin("game.buttontrust", {{50, 20}, {50, 20}, {50, 20}, {50, 20}});
        AddSkin("game.TextHintBack",
                {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}});
        AddSkin("game.headportraitback", {{60, 70}, {60, 70}});
        AddSkin("game.localinforback", {{120, 30}});
        // The sound module is new in every test, so is the effect.
        UnloadResource(RESTYPE_EFFECT, "sound.snd_clock");
        const std::vector<uint8_t> wav = testsupport::MakeWav(1, 11025, testsupport::Ramp(8));
        ASSERT_EQ(1, AddResource(RESTYPE_EFFECT, "sound.snd_clock", wav.data(),
                                 static_cast<uint32_t>(wav.size())));
        audio::TakeRecordedPlaybacks();
    }
    // The frames the children of a widget show, "10" for the minus sign.
    static std::string Frames(GUI* w) {
        // Every child has to own a content player, since its index is read without a check.
        // Background children count too: a clock showing 25 gives "0 2 5", the first 0 being its
        // back.
        std::string out;
        for (int i = 0; i < w->GetChildCount(); ++i)
            out += (out.empty() ? "" : " ") +
                   std::to_string(w->GetChildAt(i)->GetContentPlayer()->GetIndex());
        return out;
    }
};

// Padding applies above zero only: 7 with two digits gives "0 7", while 0 stays "0" and -12 with
// three digits stays "10 1 2". The smallest int is written as a subtraction because its positive
// half does not fit an int.
TEST_F(SeatPanelsTest, DigitNumberPadsOnlyPositiveValues) {
    struct Case {
        int value, minDigits;
        const char* frames;
    };
    const Case cases[] = {
        {7, 2, "0 7"},
        {0, 2, "0"},
        {-12, 3, "10 1 2"},
        {305, 0, "3 0 5"},
        {-2147483647 - 1, 0, "10 2 1 4 7 4 8 3 6 4 8"},
    };
    auto* number = Attach(new DigitNumber("game.numbercardleft"));
    for (const Case& c : cases) {
        number->SetNumber(&c.value, c.minDigits);
        Frame();  // the old digits go with the update pass
        EXPECT_EQ(c.frames, Frames(number)) << c.value;
        EXPECT_EQ(number->GetChildCount() * kDigitW, number->GetWidth());
        // The digits stand side by side without a gap, so for 305 the last one starts at two digit
        // widths.
        EXPECT_EQ((number->GetChildCount() - 1) * kDigitW,
                  number->GetChildAt(number->GetChildCount() - 1)->GetX());
    }
}

TEST_F(SeatPanelsTest, ClockShowsSecondsModHundredAndTicksInTheLastFive) {
    auto* clock = Attach(new ClockPanel);
    // The panel takes its width from the back skin.
    EXPECT_EQ(40, clock->GetWidth());
    // Digits centred in the back: (40 - 16) / 2 = 12, (30 - 12) / 2 = 9.
    EXPECT_EQ("12,9 21,9",
              guitest::PointText({clock->GetChildAt(1)->GetX(), 9}) + " " +
                  guitest::PointText({clock->GetChildAt(2)->GetX(), clock->GetChildAt(2)->GetY()}));
    struct Case {
        unsigned seconds;
        bool sound, visible;
        const char* frames;
        size_t ticks;
    };
    // Only the last two digits of the time count, also for the tick: 105 shows 05 and ticks once,
    // 125 shows 25 and is silent. A 3 on a hidden clock, a 0 with the sound off and a 6 do not
    // tick.
    const Case cases[] = {
        {125, true, true, "0 2 5", 0}, {105, true, true, "0 0 5", 1}, {0, false, true, "0 0 0", 0},
        {3, true, false, "0 0 3", 0},  {5, true, true, "0 0 5", 1},   {6, true, true, "0 0 6", 0},
    };
    for (const Case& c : cases) {
        // Visibility is set before the time, as SetTime decides about the tick when it is called.
        clock->Show(c.visible);
        clock->SetTime(c.seconds, c.sound);
        EXPECT_EQ(c.frames, Frames(clock)) << c.seconds;
        EXPECT_EQ(c.ticks, audio::TakeRecordedPlaybacks().size()) << c.seconds;
    }
}

TEST_F(SeatPanelsTest, MissingClockDigitsFailCreation) {
    library.animations.erase("game.clocknumber");
    auto* clock = new ClockPanel;
    // Create alone succeeds without the digit skin; the failure comes out when the panel is
    // appended to its owner.
    ASSERT_EQ(1, clock->Create("clock", 1, 1, owner, 0));
    EXPECT_EQ(0, owner->AppendChild(clock, 0, 0));
    // The owner refused the panel, so it still belongs to the test.
    delete clock;
}

TEST_F(SeatPanelsTest, TrusteeClickReachesTheOwnerWithTheTextHidden) {
    auto* trustee = Attach(new TrusteePanel, 100, 100);
    EXPECT_EQ(50, trustee->GetWidth());
    trustee->SetMultiple(3);
    EXPECT_STREQ("3", trustee->GetMultipleText()->GetText());
    EXPECT_FALSE(trustee->GetMultipleText()->IsVisible());
    Frame();
    // The button covers 100 to 150 across and 100 to 120 down, so this point lies inside it.
    Click(110, 110);
    EXPECT_EQ("1595:0:0", owner->Take(1595));
}

TEST_F(SeatPanelsTest, QuipBubbleFitsItsTextAndHidesItself) {
    auto* bubble = Attach(new QuipBubble, 100, 100);
    bubble->SetText("快点吧");
    auto* text = static_cast<uiTextCtrl*>(bubble->GetChildAt(1));
    EXPECT_EQ(text->GetWidth() + 8, bubble->GetWidth());
    EXPECT_EQ(text->GetHeight() + 15, bubble->GetHeight());

    // Without auto-hide the bubble stays when the mouse leaves.
    Frame();
    // The bubble starts at 100,100, so 102,102 enters it and 390,290 is outside. A frame follows
    // each move.
    Mouse(guitest::pw::WM_MOUSEMOVE, 102, 102);
    Frame();
    Mouse(guitest::pw::WM_MOUSEMOVE, 390, 290);
    Frame();
    EXPECT_TRUE(bubble->IsVisible());

    bubble->SetAutoHide(1);
    Mouse(guitest::pw::WM_MOUSEMOVE, 102, 102);
    Frame();
    Mouse(guitest::pw::WM_MOUSEMOVE, 390, 290);
    Frame();
    EXPECT_FALSE(bubble->IsVisible()) << "left";

    // Auto-hide is still on from above. This time the pointer stays inside, so only the press can
    // hide the bubble.
    bubble->Show(1);
    Mouse(guitest::pw::WM_MOUSEMOVE, 102, 102);
    Mouse(guitest::pw::WM_LBUTTONDOWN, 102, 102);
    Frame();
    EXPECT_FALSE(bubble->IsVisible()) << "pressed";
    Mouse(guitest::pw::WM_LBUTTONUP, 102, 102);
}

TEST_F(SeatPanelsTest, CapturedScoreAndSeatPlateArrangeTheirParts) {
    auto* score = Attach(new CapturedScorePanel);
    score->SetScore(25);
    Frame();
    GUI* label = score->GetChildAt(0);
    GUI* digits = score->GetChildAt(1);
    // The digits begin where the label ends, and the panel is exactly as wide as both together.
    EXPECT_EQ(label->GetWidth(), digits->GetX());
    EXPECT_EQ(label->GetWidth() + 2 * kDigitW, score->GetWidth());
    EXPECT_STREQ("抓分:", static_cast<uiTextCtrl*>(label)->GetText());

    auto* plate = Attach(new SeatInfoPanel(2));
    EXPECT_EQ(120, plate->GetWidth());
    plate->SetCardsLeft(7);
    plate->SetName("玩家");
    Frame();
    GUI* name = plate->GetChildAt(1);
    GUI* left = plate->GetChildAt(2);
    EXPECT_EQ("0 7", Frames(left));
    EXPECT_EQ(120 - 2 * kDigitW - 4, left->GetX());
    EXPECT_EQ((30 - kDigitH) / 2, left->GetY());
    // The name is centred in the space left of the two digits, not in the whole plate. The digits
    // themselves end 4 pixels before the right edge.
    EXPECT_EQ((120 - 2 * kDigitW - name->GetWidth()) / 2, name->GetX());
    EXPECT_EQ(7, plate->GetCardsLeft());
}

TEST_F(SeatPanelsTest, PortraitShowsPictureAndGenderFrame) {
    auto* portrait = Attach(new HeadPortraitPanel);
    guitest::AddTexture("Test.Face", 20, 25, 0x3366CC);
    portrait->SetPicture("Test.Face", true);
    EXPECT_TRUE(portrait->GetPicture()->IsVisible());
    EXPECT_EQ(20, portrait->GetPicture()->GetWidth());
    // False selects frame 1 of the two-frame back, which is child 0.
    portrait->SetGenderFrame(false);
    EXPECT_EQ(1, portrait->GetChildAt(0)->GetContentPlayer()->GetIndex());
    // The flag alone hides the picture, even though the texture exists.
    portrait->SetPicture("Test.Face", false);
    EXPECT_FALSE(portrait->GetPicture()->IsVisible());
}

}  // namespace
