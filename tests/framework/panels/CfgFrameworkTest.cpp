// The framework panel: the emotion picker's size, place and choices, the chat
// input and its escaping, the chat view's lines, and the control search.
#include <gtest/gtest.h>

#include "LayoutTestKit.h"
#include "engine/gui/uiEditCtrl.h"
#include "framework/panels/CfgFramework.h"

namespace {

using namespace panelstest;

// Drives a CfgFramework panel built from a small layout script. SetUp puts the art into the
// library and parses the record; MakePanel then creates, configures, attaches and builds the
// panel, in that order, and the panel tests work on the result. They follow an emotion from the
// picker into the edit control, chat text through its escaping, and a control search that falls
// back from the id to the keyword. For that last one the send button has id 777 here, while the
// test asks for 543.
const char* const kLayout = R"(<Layout>
<GUI Type="CfgFramework" ID="0" Caption="框架">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="300,250"/>
  <GUI Type="EditCtrl" ID="542" Keyword="KW_CHAT_PANEL_EDIT_CTRL" Caption="输入" Offset="300,260" Size="90,20"/>
  <GUI Type="Button" ID="777" Keyword="KW_CHAT_PANEL_BTN_SEND" Caption="发送" Res="Test.Send" Offset="300,280"/>
</GUI>
</Layout>)";

class CfgFrameworkTest : public LayoutFixture {
protected:
    // The art has to be in place before a panel is attached: the last test shows that AppendChild
    // refuses one when Framework.EmotionAll is missing.
    void SetUp() override {
        LayoutFixture::SetUp();
        AddEmotions(16);
        AddFill("Framework.EmotionBack", 0x303030);
        AddColours("Framework.EmotionSelect", 24, 24, {0xFFFF00});
        AddButtonSkin("Test.Send", 0x2050A0);
        record = ParseLayout(kLayout);
    }
    // The assignment replaces an earlier animation of the same name, so a test can change the
    // count before it makes its panel.
    void AddEmotions(int count) {
        FakeLibrary::Animation a;
        for (int i = 0; i < count; ++i)
            a.frames.push_back(
                FakeLibrary::Frame(SolidTexture(24, 24, 0x100000u * (i + 1)), 24, 24));
        library.animations["Framework.EmotionAll"] = a;
    }
    // The checks are EXPECT, not ASSERT, because googletest's fatal checks can't be used in a
    // function that returns a value. The record stays owned by the fixture, so a test that wants
    // another layout swaps it before the call.
    CfgFramework* MakePanel() {
        auto* panel = new CfgFramework;
        EXPECT_EQ(1, panel->Create("标题栏", 1, 1, nullptr, 0));
        EXPECT_TRUE(panel->SetConfig(record.get()));
        EXPECT_EQ(1, root.AppendChild(panel, 0, 0));
        EXPECT_TRUE(panel->CreateChildren());
        panel->SetSize(400, 300);
        return panel;
    }
    // The type asked for is what makes the static_cast right. A layout without the input would
    // give null here, so callers need a panel built from kLayout.
    uiEditCtrl* Edit(CfgFramework* panel) {
        return static_cast<uiEditCtrl*>(
            panel->FindControl("KW_CHAT_PANEL_EDIT_CTRL", 542, "EditCtrl"));
    }
    std::unique_ptr<ControlConfig> record;
};

TEST(EmotionCodeTest, TwoOrMoreDigits) {
    EXPECT_EQ("/00e", EmotionCode(0));
    EXPECT_EQ("/09e", EmotionCode(9));
    EXPECT_EQ("/10e", EmotionCode(10));
    EXPECT_EQ("/100e", EmotionCode(100));
}

TEST_F(CfgFrameworkTest, PickerSizeAndPlace) {
    // Both counts give two rows: 15 / 15 + 1 and 16 / 15 + 1. With cells of 24 and a border of 8
    // on each side that is 15 * 24 + 16 = 376 wide and 2 * 24 + 16 = 64 high.
    for (int count : {15, 16}) {
        AddEmotions(count);
        CfgFramework* panel = MakePanel();
        EmotionPanel* picker = panel->GetEmotionPanel();
        ASSERT_NE(nullptr, picker);
        // 15 a row; the row count is count / 15 + 1, so 15 still adds an empty row.
        EXPECT_EQ(guitest::PointText({376, 64}),
                  guitest::PointText({picker->GetWidth(), picker->GetHeight()}));
        EXPECT_FALSE(picker->IsVisible());
        // Cell 15 opens the second row, 8 across and 8 + 24 = 32 down. With 15 emotions the last
        // index is 14.
        if (count == 16) {
            EXPECT_EQ(
                guitest::PointText({8, 32}),
                guitest::PointText({picker->GetCell(15)->GetX(), picker->GetCell(15)->GetY()}));
        }
        // The picker is wider than the area, so its x becomes 300 - 376 = -76; it is not pushed
        // back to 0.
        panel->ShowEmotionPanel(1);
        // Its bottom-right corner on the game area's (300 x 250 at 0, 0).
        EXPECT_EQ(guitest::PointText({300 - 376, 250 - 64}),
                  guitest::PointText({picker->GetX(), picker->GetY()}));
        GetGameAreaInterface()->Detach(0);  // the table outlives the panel
        delete panel;
    }
}

TEST_F(CfgFrameworkTest, ChoosingAnEmotionAppendsItsCodeAndHidesThePicker) {
    CfgFramework* panel = MakePanel();
    EmotionPanel* picker = panel->GetEmotionPanel();
    Edit(panel)->SetText("hi", 0, 0);
    // Each round adds to the text the one before left, starting from "hi", and has to show the
    // picker again because a choice hides it. The index travels as the WPARAM.
    for (auto [index, text] : {std::pair{0, "hi/00e"}, {9, "hi/00e/09e"}, {10, "hi/00e/09e/10e"}}) {
        panel->ShowEmotionPanel(1);
        picker->Notify(UIN_LBUTTON, static_cast<WPARAM>(index), 0);
        EXPECT_STREQ(text, Edit(panel)->GetText());
        EXPECT_FALSE(picker->IsVisible());
    }
    // Pressing a cell on the window chooses it.
    panel->ShowEmotionPanel(1);
    Frame();
    GUI* cell = picker->GetCell(3);
    Click(cell->GetAbsX() + 5, cell->GetAbsY() + 5);
    EXPECT_STREQ("hi/00e/09e/10e/03e", Edit(panel)->GetText());
    EXPECT_FALSE(picker->IsVisible());

    // A press on the game area while the picker shows hides it; hidden, it
    // changes nothing.
    panel->ShowEmotionPanel(1);
    panel->OnNotify(GetGameAreaInterface(), UIN_LBUTTON, UIBTN_DOWN, 0);
    EXPECT_FALSE(picker->IsVisible());
    panel->OnNotify(GetGameAreaInterface(), UIN_LBUTTON, UIBTN_DOWN, 0);
    EXPECT_FALSE(picker->IsVisible());
}

TEST_F(CfgFrameworkTest, ChatInputIsSetClearedAndEscaped) {
    CfgFramework* panel = MakePanel();
    EXPECT_TRUE(panel->SetChatInput("a<b>c&d"));
    EXPECT_STREQ("a&lt;b&gt;c&amp;d", panel->EscapeChatText());
    // A multi-byte character beside an escaped one has to come through whole; only the < changes.
    EXPECT_TRUE(panel->SetChatInput("好<"));
    EXPECT_STREQ("好&lt;", panel->EscapeChatText());
    EXPECT_TRUE(panel->SetChatInput(""));
    EXPECT_STREQ("", Edit(panel)->GetText());
    EXPECT_EQ(Edit(panel), root.GetRoleHolder(UI_ROLE_ACTIVE));
}

TEST_F(CfgFrameworkTest, FindControlTriesTheIdThenTheKeywordAlone) {
    CfgFramework* panel = MakePanel();
    GUI* send = panel->FindControl("KW_CHAT_PANEL_BTN_SEND", 543, "Button");
    ASSERT_NE(nullptr, send);  // the record's id is 777: found by the second search
    EXPECT_EQ(send, panel->FindControl("KW_CHAT_PANEL_BTN_SEND", 777, "Button"));
    // The type counts in both searches: the keyword belongs to a Button, so asking for an EditCtrl
    // finds nothing.
    EXPECT_EQ(nullptr, panel->FindControl("KW_CHAT_PANEL_BTN_SEND", 543, "EditCtrl"));
}

TEST_F(CfgFrameworkTest, WithoutAChatInputOrTheEmotionsNothingBreaks) {
    record = ParseLayout(R"(<Layout><GUI Type="CfgFramework" ID="0" Caption="框架"/></Layout>)");
    CfgFramework* panel = MakePanel();
    EXPECT_FALSE(panel->SetChatInput("x"));
    EXPECT_EQ(nullptr, panel->EscapeChatText());
    panel->AppendChat(1, "line", 0xFF000000);  // no chat view: nothing
    panel->ShowEmotionPanel(1);
    // Index 2 is chosen with no input to take its code; the picker is hidden all the same.
    panel->GetEmotionPanel()->Notify(UIN_LBUTTON, 2, 0);
    EXPECT_FALSE(panel->GetEmotionPanel()->IsVisible());
    delete panel;

    // Without the animation Create still succeeds, and it is AppendChild that returns 0. The root
    // has not taken the panel, so the test deletes it.
    library.animations.erase("Framework.EmotionAll");
    auto* broken = new CfgFramework;
    ASSERT_EQ(1, broken->Create("标题栏", 1, 1, nullptr, 0));
    EXPECT_EQ(0, root.AppendChild(broken, 0, 0));
    delete broken;
}

}  // namespace
