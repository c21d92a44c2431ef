// The table's dialogs: message box buttons, the set-up panel's values, the
// reward box's address, the quick-talk menu's size, popup and notices, and
// the request dialogs' open and free lists.
#include <gtest/gtest.h>

#include "TableTestKit.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/Dialogs.h"
#include "platform/shell/Shell.h"

namespace {

// Dialogs are attached to the kit's owner, which records their notifications. Tests open a dialog,
// draw a frame, click a widget's centre and then take the report by its code. The shell is
// switched to recording, so addresses that would be opened are collected for the test.
class DialogsTest : public tabletest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        platform::shell::UseRecordingShell(true);
    }
    void TearDown() override {
        // The lists of open and free dialogs are global and would carry over into the next test,
        // so they are emptied while the table still exists.
        DestroyRequestDialogs();
        platform::shell::UseRecordingShell(false);
        TableFixture::TearDown();
    }
    // Presses and releases the left button over the widget's centre.
    void ClickOn(GUI* w) {
        Click(w->GetAbsX() + w->GetWidth() / 2, w->GetAbsY() + w->GetHeight() / 2);
    }
    // The position inside the parent, as the layout sets it. Popup places are checked with
    // absolute coordinates instead.
    static std::string At(const GUI* w) { return guitest::PointText({w->GetX(), w->GetY()}); }
};

// The number is a bit mask, 1 for OK and 2 for cancel. A lone OK stands at 160, but moves to 71
// when cancel is beside it. One box serves all the cases, so each call must also undo what the one
// before it showed.
TEST_F(DialogsTest, MessageBoxShowsTheButtonsAsked) {
    auto* box = Attach(new MessageBoxPanel);
    EXPECT_EQ("0,0,260,140", Box(box));
    const BoxParts& p = box->Parts();
    struct Case {
        int buttons;
        bool ok, cancel;
        const char* okAt;
    };
    const Case cases[] = {
        {0, false, false, nullptr},
        {1, true, false, "160,105"},
        {3, true, true, "71,105"},
        {2, false, true, nullptr},
    };
    for (const Case& c : cases) {
        box->ShowMessage("你确定要离开吗?", c.buttons);
        EXPECT_TRUE(box->IsVisible());
        EXPECT_EQ(c.ok, p.ok->IsVisible() != 0) << c.buttons;
        EXPECT_EQ(c.cancel, p.cancel->IsVisible() != 0) << c.buttons;
        EXPECT_TRUE(p.close->IsVisible());
        if (c.okAt) {
            EXPECT_EQ(c.okAt, At(p.ok)) << c.buttons;
        }
        if (c.cancel) {
            EXPECT_EQ("153,105", At(p.cancel));
        }
        // Centred, 5 pixels above the centre.
        EXPECT_EQ((260 - p.text->GetWidth()) / 2, p.text->GetX());
        EXPECT_EQ((140 - p.text->GetHeight()) / 2 - 5, p.text->GetY());
    }
    EXPECT_EQ("233,0", At(p.close));
    EXPECT_TRUE(box->IsDraggable());
}

TEST_F(DialogsTest, MessageBoxReportsEachButton) {
    auto* box = Attach(new MessageBoxPanel);
    const BoxParts& p = box->Parts();
    struct Case {
        uiButton* button;
        const char* report;
    };
    // The close cross reports the same code as cancel, so the owner sees only a yes (1575) or a no
    // (1576).
    for (const Case& c :
         {Case{p.ok, "1575:0:0"}, Case{p.cancel, "1576:0:0"}, Case{p.close, "1576:0:0"}}) {
        box->ShowMessage("x", 3);
        Frame();
        ClickOn(c.button);
        // The fourth character of the expected line tells 1575 from 1576 and so picks the code to
        // take.
        EXPECT_EQ(c.report, owner->Take(c.report[3] == '5' ? 1575 : 1576));
        EXPECT_FALSE(box->IsVisible());
        owner->lines.clear();
    }
    box->ShowMessage("x", 1);
    // Cancel works from code even when the box was opened without a cancel button.
    box->Cancel();
    EXPECT_EQ("1576:0:0", owner->Take(1576));
    EXPECT_FALSE(box->IsVisible());
}

TEST_F(DialogsTest, SetUpPanelKeepsItsValuesOnCancel) {
    auto* panel = Attach(new SetUpPanel);
    EXPECT_EQ("0,0,260,145", Box(panel));
    EXPECT_EQ("24,66,80,15", Box(panel->GetToggle(SetUpPanel::kAnimation)));
    // The order is sound, animation, topmost, flash, the same as the toggle numbers.
    const int values[4] = {1, 0, 0, 1};
    panel->Open(values);
    Frame();
    EXPECT_EQ(1, panel->GetToggle(SetUpPanel::kSound)->GetCheck());
    EXPECT_EQ(0, panel->GetToggle(SetUpPanel::kTopmost)->GetCheck());
    // Clicks change the boxes at once, but GetValues follows only on OK. Cancel therefore leaves 1
    // 0 0 1 and sends no 1574.
    ClickOn(panel->GetToggle(SetUpPanel::kTopmost));
    ClickOn(panel->GetToggle(SetUpPanel::kSound));
    EXPECT_EQ(1, panel->GetToggle(SetUpPanel::kTopmost)->GetCheck());
    ClickOn(panel->GetCancelButton());
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ("1 0 0 1",
              guitest::Format("%d %d %d %d", panel->GetValues()[0], panel->GetValues()[1],
                              panel->GetValues()[2], panel->GetValues()[3]));
    EXPECT_EQ("", owner->Take(1574));

    // Opening again sets the boxes from the values given, so the clicks cancelled above do not
    // return. Topmost then goes from 0 to 1 and flash from 1 to 0, which gives 1 0 1 0.
    panel->Open(values);
    Frame();
    ClickOn(panel->GetToggle(SetUpPanel::kTopmost));
    ClickOn(panel->GetToggle(SetUpPanel::kFlash));
    ClickOn(panel->GetOkButton());
    EXPECT_EQ("1574:0:0", owner->Take(1574));
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ("1 0 1 0",
              guitest::Format("%d %d %d %d", panel->GetValues()[0], panel->GetValues()[1],
                              panel->GetValues()[2], panel->GetValues()[3]));
}

TEST_F(DialogsTest, TheAnimationBoxIsTickedWhileAnimationsPlay) {
    // The value is the "no animation" option: 0 plays them, and the box
    // that says 动画 shows that, in both directions.
    auto* panel = Attach(new SetUpPanel);
    uiPushButton* box = panel->GetToggle(SetUpPanel::kAnimation);
    // Value 0 shows a tick; a click removes it and OK stores 1. The inversion has to be made both
    // on opening and on OK, or an untouched OK would switch the option.
    struct Case {
        int value, ticked, afterClickOk;
    } cases[] = {{0, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int values[4] = {1, c.value, 0, 1};
        panel->Open(values);
        Frame();
        EXPECT_EQ(c.ticked, box->GetCheck());
        // OK untouched gives the value back; one click turns it over.
        ClickOn(panel->GetOkButton());
        EXPECT_EQ(c.value, panel->GetValues()[SetUpPanel::kAnimation]);
        // The panel is opened afresh with the same values, so the click is tested apart from the
        // untouched OK before it.
        panel->Open(values);
        Frame();
        ClickOn(box);
        ClickOn(panel->GetOkButton());
        EXPECT_EQ(c.afterClickOk, panel->GetValues()[SetUpPanel::kAnimation]);
    }
}

// The button opens only addresses that begin with http or https. For the others the box still
// closes and nothing reaches the shell.
TEST_F(DialogsTest, RewardBoxOpensOnlyWebAddresses) {
    auto* box = Attach(new RewardBox);
    const BoxParts& p = box->Parts();
    struct Case {
        const char* address;
        size_t opened;
    };
    const Case cases[] = {
        {"http://prize.example/egg?id=3", 1},
        {"https://prize.example/", 1},
        {"file:///etc/passwd", 0},
        {"calc.exe", 0},
    };
    for (const Case& c : cases) {
        box->ShowReward("恭喜你砸中金蛋,获得奖品一份,请点击领奖按钮领取", c.address);
        EXPECT_EQ("90,105", At(p.ok));
        EXPECT_TRUE(p.ok->IsVisible());
        Frame();
        ClickOn(p.ok);
        EXPECT_FALSE(box->IsVisible());
        // Taking the list empties it, so each case counts only its own opens. The size check is an
        // ASSERT because opens[0] is read after it.
        const std::vector<std::string> opens = platform::shell::TakeRecordedOpens();
        ASSERT_EQ(c.opened, opens.size()) << c.address;
        if (c.opened) {
            EXPECT_EQ(c.address, opens[0]);
        }
    }
    // The text is wrapped at 28 columns.
    EXPECT_NE(nullptr, std::strchr(p.text->GetText(), '\n'));
    box->ShowReward("x", "http://a.example/");
    Frame();
    // The address would be accepted here, so the empty list shows that closing the box does not
    // count as asking for the prize.
    ClickOn(p.close);
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(platform::shell::TakeRecordedOpens().empty());
}

TEST_F(DialogsTest, ToolMenuSizeAndPopupClamp) {
    auto* menu = Attach(new ToolMenu);
    menu->Layout();
    // An item is 84 wide with 6 on each side, which makes 96. Rows are 18 high with 18 above and
    // below: seven rows give 7 * 18 + 36 = 162, and item 6 starts at 18 + 6 * 18 = 126.
    EXPECT_EQ(96, menu->GetWidth());
    EXPECT_EQ(54, menu->GetHeight());  // empty: room for one row
    for (int i = 0; i < 7; ++i) menu->AddItem("快点吧", 100 + i, 0xFFFFFFFF);
    EXPECT_EQ(96, menu->GetWidth());
    EXPECT_EQ(162, menu->GetHeight());
    EXPECT_EQ("84,18", guitest::Format("%d,%d", menu->GetHighlight()->GetWidth(),
                                       menu->GetHighlight()->GetHeight()));
    EXPECT_EQ("6,126,84,18", Box(menu->GetItem(6)));
    // Near the owner's lower right corner: moved up and left to keep 10 pixels.
    menu->PopupAt(390, 290, nullptr);
    EXPECT_TRUE(menu->IsVisible());
    // The menu's lower right corner ends up at the point asked for: 390 - 96 = 294 and 290 - 162 =
    // 128.
    EXPECT_EQ("294,128", guitest::PointText({menu->GetAbsX(), menu->GetAbsY()}));
    // A place that fits is kept.
    menu->PopupAt(20, 30, nullptr);
    EXPECT_EQ("20,30", guitest::PointText({menu->GetAbsX(), menu->GetAbsY()}));
    // The highlight glides to the first item in five steps (and the remainder).
    Frame();
    // The target is 6,14, four pixels above the first item. A fifth of the way in whole numbers is
    // 1,2, so five steps reach 5,10 and the sixth frame adds the rest.
    EXPECT_EQ("1,2", At(menu->GetHighlight()));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ("6,14", At(menu->GetHighlight()));
}

TEST_F(DialogsTest, ToolMenuReportsHoverAndPress) {
    auto* menu = Attach(new ToolMenu);
    for (int i = 0; i < 3; ++i) menu->AddItem("文本", 40 + i, 0xFFFFFFFF);
    menu->PopupAt(10, 10, nullptr);
    Frame();
    GUI* item = menu->GetItem(2);
    Mouse(guitest::pw::WM_MOUSEMOVE, item->GetAbsX() + 5, item->GetAbsY() + 5);
    Frame();
    // The second number is the event, 3 for hovering and 2 for pressing. The third is the value
    // given to AddItem, 40 + 2.
    EXPECT_EQ("1579:3:42", owner->Take(1579));
    // Six frames cover the five steps and the remainder, so the highlight has come to rest before
    // it is measured.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(item->GetY() - 4, menu->GetHighlight()->GetY());
    Mouse(guitest::pw::WM_LBUTTONDOWN, item->GetAbsX() + 5, item->GetAbsY() + 5);
    // The choice is made on the press: the menu reports and hides before the button is released.
    EXPECT_EQ("1579:2:42", owner->Take(1579));
    EXPECT_FALSE(menu->IsVisible());
    Mouse(guitest::pw::WM_LBUTTONUP, item->GetAbsX() + 5, item->GetAbsY() + 5);
}

TEST_F(DialogsTest, ToolMenuClearDestroysItsItems) {
    auto* menu = Attach(new ToolMenu);
    for (int round = 0; round < 3; ++round) {
        // The first round clears a menu that has no items yet, which must work as well.
        menu->Clear();
        for (int i = 0; i < 4; ++i) menu->AddItem("文本", i, 0xFFFFFFFF);
        Frame();
        // Back, highlight and this round's items only.
        EXPECT_EQ(6, menu->GetChildCount()) << round;
        EXPECT_EQ(4, menu->GetItemCount());
    }
    menu->Clear();
    Frame();
    EXPECT_EQ(2, menu->GetChildCount());
    EXPECT_EQ(0, menu->GetItemCount());
}

TEST_F(DialogsTest, RequestDialogsOpenCloseAndReuse) {
    // The call does not attach the dialog, so it must be appended to the owner before it is shown.
    // The two numbers are the keys by which it is closed later.
    RequestDialog* a = OpenRequestDialog(owner, "张三", 11, 1);
    RequestDialog* b = OpenRequestDialog(owner, "李四", 22, 1);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(a, b);
    ASSERT_EQ(1, owner->AppendChild(a, 0, 0));
    ASSERT_EQ(1, owner->AppendChild(b, 100, 100));
    EXPECT_EQ(2, GetOpenRequestCount());
    EXPECT_EQ(0, GetFreeRequestCount());
    a->ShowRequest("张三请求看你的牌");
    b->ShowRequest("李四请求看你的牌");
    EXPECT_EQ("71,105", At(a->Parts().ok));
    EXPECT_EQ("153,105", At(a->Parts().cancel));
    Frame();

    // Answering b closes b only.
    ClickOn(b->Parts().ok);
    // The first number is the answer, 1 for yes and 0 for no. Answering only hides the dialog; it
    // stays in the open list until CloseRequestDialog is called.
    EXPECT_EQ("1594:1:0", owner->Take(1594));
    EXPECT_FALSE(b->IsVisible());
    // b may still be used after this: closing takes it out of the tree and moves it to the free
    // list without deleting it.
    CloseRequestDialog("ignored", b->m_keyA, b->m_keyB);
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_EQ(a, owner->GetChildAt(owner->IndexOfChild(a)));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_EQ(1, GetOpenRequestCount());
    EXPECT_EQ(1, GetFreeRequestCount());
    // Keys that match nothing change nothing; the name is not consulted.
    CloseRequestDialog("张三", 11, 2);
    EXPECT_EQ(1, GetOpenRequestCount());

    // The next request takes the closed dialog again.
    RequestDialog* c = OpenRequestDialog(owner, "王五王五王五王五王五王五王五王五王五", 33, 4);
    EXPECT_EQ(b, c);
    EXPECT_EQ(0, GetFreeRequestCount());
    EXPECT_EQ(33u, c->m_keyA);
    EXPECT_EQ(4, c->m_keyB);
    // 31 bytes would cut the sixteenth character in half: 15 of them stay.
    EXPECT_EQ(30u, std::strlen(c->m_szRequester));
    // Closing detached this dialog, so it has to be appended again before it can be shown and
    // clicked.
    ASSERT_EQ(1, owner->AppendChild(c, 50, 50));
    c->ShowRequest("王五请求看你的牌");
    Frame();
    ClickOn(c->Parts().close);
    EXPECT_EQ("1594:0:0", owner->Take(1594));
    // Refuse sends the same 0 as the close button, so the owner need not tell the two apart.
    a->Refuse();
    EXPECT_EQ("1594:0:0", owner->Take(1594));

    // A dialog the tree deletes leaves the lists.
    delete a;
    // a and c were both open, so only c is left. Without the removal the list would keep a pointer
    // to a deleted dialog.
    EXPECT_EQ(1, GetOpenRequestCount());
}

}  // namespace
