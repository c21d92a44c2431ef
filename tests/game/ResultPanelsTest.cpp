// The result panel's rows and whole 64-bit scores, and the match hint
// container's wrapped hint and the resources it needs.
#include <gtest/gtest.h>

#include "TableTestKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/ResultPanels.h"
#include "game/TextWidgets.h"

namespace {

// Checks the result panel and the match hint container by attaching them to the fixture's owner
// and reading back their child widgets. For the result panel, four rows go in through SetResults
// and each cell's text and box is compared, including how the score cell widens and shrinks again.
// For the hints, a long and a short text go through ShowNormalHint, and attaching is tried with
// one picture missing at a time.
class ResultPanelsTest : public tabletest::TableFixture {
protected:
    EndPanel* MakeEndPanel() {
        auto* panel = new EndPanel;
        EXPECT_EQ(1, panel->FromAnimation("结束面板", "game.endpanel", 0, 0, owner, 0));
        EXPECT_EQ(1, owner->AppendChild(panel, 0, 0));
        return panel;
    }
};

TEST_F(ResultPanelsTest, EndPanelRowsShowWholeScores) {
    EndPanel* panel = MakeEndPanel();
    EXPECT_EQ("0,0,400,200", Box(panel));
    EXPECT_TRUE(panel->IsDraggable());
    const char* names[4] = {"甲", "乙", "丙", "丁"};
    // The scores go past 32 bits on purpose: 2147483648 is one more than the largest int. The
    // lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const EndResultRow rows[4] = {
        {1, 120, 30, 2147483648LL},
        {2, -5, 0, -9000000000LL},
        {3, 0, 7, 0},
        {4, 2147483647, -2147483647 - 1, INT64_MAX},
    };
    panel->SetResults(names, rows);
    // Column 0 is the name, and columns 1 to 4 are the row's four values in order.
    const char* expected[4][5] = {
        {"甲", "1", "120", "30", "2147483648"},
        {"乙", "2", "-5", "0", "-9000000000"},
        {"丙", "3", "0", "7", "0"},
        {"丁", "4", "2147483647", "-2147483648", "9223372036854775807"},
    };
    const int columnX[4] = {38, 132, 195, 267};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            uiTextCtrl* cell = panel->GetCell(r, c);
            EXPECT_STREQ(expected[r][c], cell->GetText()) << r << "," << c;
            // The score column is left out because its x depends on how wide the number is.
            if (c < 4) {
                EXPECT_EQ(columnX[c], cell->GetX());
            }
            // Rows are 33 pixels apart, at y 64, 97, 130 and 163.
            EXPECT_EQ(64 + 33 * r, cell->GetY());
            EXPECT_FALSE(cell->IsMouseEnabled());
        }
    }
    // The score box is 64 x 16 at x 315; a number wider than that grows it
    // to the left, its right edge kept, so every digit shows.
    EXPECT_EQ("315,64", guitest::Format("%d,%d", panel->GetCell(2, EndPanel::kScore)->GetX(),
                                        panel->GetCell(2, EndPanel::kScore)->GetWidth()));
    // Row 2 is skipped since its score "0" fits the box. The others have 10, 11 and 19 characters
    // and must all outgrow 64 pixels while ending at x 379.
    for (int r : {0, 1, 3}) {
        uiTextCtrl* score = panel->GetCell(r, EndPanel::kScore);
        EXPECT_EQ(16, score->GetHeight());
        EXPECT_EQ(315 + 64, score->GetX() + score->GetWidth()) << r;
        EXPECT_GT(score->GetWidth(), 64) << r;
    }
    // A short score after a long one goes back to the box.
    const EndResultRow again[4] = {{1, 0, 0, 5}, {2, 0, 0, 6}, {3, 0, 0, 7}, {4, 0, 0, 8}};
    panel->SetResults(names, again);
    EXPECT_EQ("315,64", guitest::Format("%d,%d", panel->GetCell(0, EndPanel::kScore)->GetX(),
                                        panel->GetCell(0, EndPanel::kScore)->GetWidth()));
    panel->Show(0);
    panel->ShowPanel();
    EXPECT_TRUE(panel->IsVisible());
    // ShowPanel must also leave the panel last among the owner's children.
    EXPECT_EQ(panel, owner->GetChildAt(owner->GetChildCount() - 1));
    panel->HidePanel();
    EXPECT_FALSE(panel->IsVisible());
}

TEST_F(ResultPanelsTest, MatchHintWrapsAtThirtyEightColumns) {
    auto* hints = new MatchHintContainer;
    ASSERT_EQ(1, hints->Create("比赛提示", 1, 1, owner, 0));
    ASSERT_EQ(1, owner->AppendChild(hints, 0, 0));
    ASSERT_NE(nullptr, hints->GetHint());
    // The hint widget exists as soon as the container is attached, but stays hidden until a text
    // is shown.
    EXPECT_FALSE(hints->GetHint()->IsVisible());
    EXPECT_EQ("20,20,384,94", Box(hints->GetHint()));
    // 25 double-byte characters: 50 columns, broken after 19 of them.
    const std::string text = "本轮比赛已经结束请耐心等待其他桌完成比赛后进入下一轮";
    hints->ShowNormalHint(text);
    EXPECT_TRUE(hints->IsVisible());
    EXPECT_TRUE(hints->GetHint()->IsVisible());
    EXPECT_EQ(414, hints->GetWidth());
    EXPECT_EQ(114, hints->GetHeight());
    const std::string& wrapped = hints->GetHintText();
    const size_t cut = wrapped.find('\n');
    ASSERT_NE(std::string::npos, cut);
    // The limit counts bytes, two per character here, so 38 falls between characters and splits
    // none.
    EXPECT_EQ(38u, cut);
    EXPECT_EQ(text.substr(0, 38), wrapped.substr(0, 38));
    EXPECT_STREQ(wrapped.c_str(), hints->GetHint()->GetText());
    // A short hint stays one line.
    hints->ShowNormalHint("第1轮");
    EXPECT_EQ("第1轮", hints->GetHintText());
}

TEST_F(ResultPanelsTest, HiddenPanelsStillNeedTheirPictures) {
    for (const char* name : {"game.matchhintdiploma", "game.matchhintfailure",
                             "game.matchbadgelogo", "game.matchhintnormal"}) {
        // A copy, put back at the end of the round so that each round lacks just one picture.
        auto saved = library.animations[name];
        library.animations.erase(name);
        auto* hints = new MatchHintContainer;
        ASSERT_EQ(1, hints->Create("比赛提示", 1, 1, owner, 0));
        // Attaching fails for any of the four, even though no hint has been shown yet.
        EXPECT_EQ(0, owner->AppendChild(hints, 0, 0)) << name;
        // The owner refused the container, so the test deletes it itself.
        delete hints;
        library.animations[name] = saved;
    }
}

}  // namespace
