// CfgGui in a headless window: a layout script with a nested title bar and
// a nested column built into widgets of every pooled kind, placed by their
// records; clicks and Enter turned into control events; presses on the user
// list turned into chat targets; the depth-first search; a rebuild from the
// pools, first in first out; and the builds that fail or skip a record.
#include "LayoutTestKit.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "framework/panels/CfgAni.h"
#include "framework/panels/CfgGui.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/CfgTitleBar.h"
#include "framework/panels/HtmlView.h"
#include "framework/panels/HtmlViewRegistry.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/Number.h"
#include "framework/panels/RichView.h"
#include "framework/panels/UserList.h"
#include "platform/window/WindowManager.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace panelstest;

// Builds CfgGui trees from layout scripts and checks them by the geometry Tree writes out, by
// painted pixels and by the events that reach the frame. Both fixtures attach a panel that has its
// record but no children, and a test calls CreateChildren, directly or through Build, when it is
// ready. Panels keep raw pointers to their records, so layouts holds every parsed script. Released
// widgets go to pools shared between panels, which is why tests that delete a panel also clear
// them. The colours are all different, so a sampled pixel tells which widget drew it.
constexpr uint32_t kFrameBack = 0x303048;
constexpr uint32_t kTitleBack = 0x102060;
constexpr uint32_t kPanelBack = 0x605040;
constexpr uint32_t kClose = 0xC03030;
constexpr uint32_t kMaximize = 0x30A030;
constexpr uint32_t kRestore = 0xC0C030;
constexpr uint32_t kMinimize = 0x3030C0;
constexpr uint32_t kSetup = 0x9030A0;
constexpr uint32_t kSend = 0xD08020;

// 400 x 300: a title bar over the top 28 pixels, the table on the left, a
// column of 100 on the right. Records 12 and 17 make nothing.
const char* const kLayout = R"(<Layout>
<GUI Type="CfgFramework" ID="0" Caption="框架">
  <GUI Type="StyleCtrl" ID="1" Caption="底" Res="Test.FrameBack" Capture="FALSE"/>
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,28" EndOffset="-100,0"/>
  <GUI Type="CfgTitleBar" ID="501" Keyword="KW_TITLE_BAR" Caption="标题栏" EndVerAlign="TOP" EndOffset="0,28">
    <GUI Type="StyleCtrl" ID="1" Caption="标题底" Res="Test.TitleBack" Capture="FALSE"/>
    <GUI Type="TextCtrl" ID="1" Caption="标题" Text="马洛维" Offset="8,6" Size="36,12"/>
    <GUI Type="Button" ID="502" Keyword="KW_TITLE_BAR_BTN_CLOSE" Caption="关闭" Res="Test.Close" HorAlign="RIGHT" Offset="-26,4" Size="22,20"/>
    <GUI Type="Button" ID="504" Keyword="KW_TITLE_BAR_BTN_MAXIMIZE" Caption="最大化" Res="Test.Maximize" HorAlign="RIGHT" Offset="-50,4" Size="22,20"/>
    <GUI Type="Button" ID="503" Keyword="KW_TITLE_BAR_BTN_RESTORE" Caption="还原" Res="Test.Restore" HorAlign="RIGHT" Offset="-50,4" Size="22,20"/>
    <GUI Type="Button" ID="505" Keyword="KW_TITLE_BAR_BTN_MINIMIZE" Caption="最小化" Res="Test.Minimize" HorAlign="RIGHT" Offset="-74,4" Size="22,20"/>
    <GUI Type="Button" ID="0" Keyword="TitleBarBtnSetup" Caption="设置" Res="Test.Setup" HorAlign="RIGHT" Offset="-98,4" Size="22,20"/>
  </GUI>
  <GUI Type="CfgGui" ID="11" Keyword="KW_RIGHT" Caption="右栏" HorAlign="RIGHT" Offset="-100,28">
    <GUI Type="StyleCtrl" ID="1" Caption="右底" Res="Test.PanelBack" Capture="FALSE"/>
    <GUI Type="UserList" ID="520" Keyword="KW_USER_LIST" Caption="用户" Offset="4,4" Size="92,120">
      <Header ResLeft="Test.Head" ResMiddle="Test.Head" ResRight="Test.Head"/>
      <ScrollBar ResHor="Test.BarH" ResVer="Test.BarV"/>
      <Item Color="0xFF000000"/>
    </GUI>
    <GUI Type="TextCtrl" ID="527" Keyword="KW_TIME_HOUR" Caption="时" Text="08" Color="0xFFFFFF00" Offset="4,130" Size="12,12"/>
    <GUI Type="TextCtrl" ID="544" Keyword="KW_CHAT_PANEL_TEXT_CHAT_TO" Caption="对象" Text="To:" Offset="30,130" Size="18,12"/>
    <GUI Type="Number" ID="525" Keyword="KW_SELF_RANK" Caption="名次" Res="Test.Digits" Offset="4,150" Size="16,12"/>
    <GUI Type="CfgFramework" ID="12" Caption="不做"/>
    <GUI Type="CfgChatPanel" ID="17" Caption="也不做"/>
    <GUI Type="EditCtrl" ID="542" Keyword="KW_CHAT_PANEL_EDIT_CTRL" Caption="输入" CursorColor="0xFF000000" ContentColor="0xFF101010" VerAlign="BOTTOM" Offset="4,-28" Size="60,20"/>
    <GUI Type="Button" ID="543" Keyword="KW_CHAT_PANEL_BTN_SEND" Caption="发送" Res="Test.Send" VerAlign="BOTTOM" Offset="70,-28" Size="22,20"/>
    <GUI Type="Gui" ID="2" Caption="图" Res="Test.Picture" Offset="50,150" Size="12,12" Capture="FALSE"/>
    <GUI Type="CfgAni" ID="14" Caption="动画" Res="Test.Ani" Offset="70,150" Size="16,16"/>
  </GUI>
</GUI>
</Layout>)";

// The two casts come before the class info, so the tree shows UserList and TableArea whatever name
// their class info carries. w must not be null.
std::string ClassOf(GUI* w) {
    if (dynamic_cast<UserList*>(w)) return "UserList";
    if (dynamic_cast<TableArea*>(w)) return "TableArea";
    return w->GetClassInfo()->name;
}

// Every child of a panel, "name:class@x,y+wxh", with "(hidden)" for one that
// does not show and the children of nested panels in brackets.
std::string Tree(GUI* panel) {
    std::string out;
    for (int i = 0; i < panel->GetChildCount(); ++i) {
        GUI* w = panel->GetChildAt(i);
        // Positions are relative to the parent: the send button reads 70,244 in its column, which
        // starts at 300,28, and so lies at 370,272 in the window.
        out += Format("%s%s:%s@%d,%d+%dx%d%s", out.empty() ? "" : " ", w->GetName(),
                      ClassOf(w).c_str(), w->GetX(), w->GetY(), w->GetWidth(), w->GetHeight(),
                      w->IsVisible() ? "" : "(hidden)");
        // Only nested panels are opened, so the bars and list control inside a user list stay out
        // of the text. The title bar passes the cast too, which is why its buttons appear in
        // brackets.
        if (dynamic_cast<CfgGui*>(w) && w->GetChildCount()) out += " [" + Tree(w) + "]";
    }
    return out;
}

class CfgGuiTest : public LayoutFixture {
protected:
    // The skins must be in the library before Build, since a button whose animation is missing
    // fails the whole build. Set-up stops short of building, so that each test can choose when
    // that happens.
    void SetUp() override {
        LayoutFixture::SetUp();
        AddFill("Test.FrameBack", kFrameBack);
        AddFill("Test.TitleBack", kTitleBack);
        AddFill("Test.PanelBack", kPanelBack);
        AddButtonSkin("Test.Close", kClose);
        AddButtonSkin("Test.Maximize", kMaximize);
        AddButtonSkin("Test.Restore", kRestore);
        AddButtonSkin("Test.Minimize", kMinimize);
        AddButtonSkin("Test.Setup", kSetup);
        AddButtonSkin("Test.Send", kSend);
        AddColours("Test.Picture", 12, 12, {0xE0E0E0});
        AddColours("Test.Ani", 16, 16, {0x20C0C0, 0x108080});
        AddColours("Test.Digits", 8, 12,
                   {0x000010, 0x000020, 0x000030, 0x000040, 0x000050, 0x000060, 0x000070, 0x000080,
                    0x000090, 0x0000A0, 0x0000B0});
        AddHeadSkin("Test.Head");
        AddBarSkin("Test.BarH", false, 8, 0x404080);
        AddBarSkin("Test.BarV", true, 8, 0x408040);
        // layouts owns the record; layout and the panel only borrow it. A later push_back moves
        // the owning pointers, not the records, so both stay valid when a test adds a second
        // script.
        layouts.push_back(ParseLayout(kLayout));
        layout = layouts.back().get();
        panel = new CfgGui;
        ASSERT_EQ(1, panel->Create("框架", 1, 1, nullptr, 0));
        ASSERT_TRUE(panel->SetConfig(layout));
        ASSERT_EQ(1, root.AppendChild(panel, 0, 0));
    }
    // A failed ASSERT returns from this helper only; the test that called it is marked as failed
    // but runs on.
    void Build() { ASSERT_TRUE(panel->CreateChildren()); }
    // Column and Bar look the widget up on each call instead of keeping a pointer, so they stay
    // right after a rebuild. They search direct children only, by kind and id, and need a built
    // panel.
    CfgGui* Column() { return static_cast<CfgGui*>(panel->GetChild(CT_CFGGUI, 11)); }
    CfgTitleBar* Bar() { return static_cast<CfgTitleBar*>(panel->GetChild(CT_CFGTITLEBAR, 501)); }
    // The untyped form of the keyword search: its result can be compared with GetChild's without
    // naming a widget class.
    GUI* Find(const LayoutKeyword& kw) {
        return panel->FindChild(kKeywordSearch, kw.type, kw.id, kw.keyword, "");
    }
    // SetFont returns the font it replaces, so setting 0 reads the current one and the second call
    // puts it back. The control ends up with the font it had.
    static uint32_t FontOf(uiTextCtrl* text) {
        const uint32_t font = text->SetFont(0);
        text->SetFont(font);
        return font;
    }

    ControlConfig* layout = nullptr;
    CfgGui* panel = nullptr;
};

TEST_F(CfgGuiTest, BuildsEveryKindFromTheScriptAndPlacesItByItsRecord) {
    Build();
    // The numbers follow from the records. The table ends 100 short of the right edge and starts
    // at 28: 400 - 100 = 300 by 300 - 28 = 272. The close button, aligned right, is at 400 - 26 =
    // 374; the input, aligned to the bottom of a column 272 high, is at 272 - 28 = 244. Restore
    // shares its place with maximize and starts hidden, and records 12 and 17 leave no entry.
    EXPECT_EQ(
        "底:uiStyleCtrl@0,0+400x300 table:TableArea@0,28+300x272 "
        "标题栏:CfgTitleBar@0,0+400x28 ["
        "标题底:uiStyleCtrl@0,0+400x28 标题:uiTextCtrl@8,6+36x12 关闭:uiButton@374,4+22x20 "
        "最大化:uiButton@350,4+22x20 还原:uiButton@350,4+22x20(hidden) "
        "最小化:uiButton@326,4+22x20 设置:uiButton@302,4+22x20] "
        "右栏:CfgGui@300,28+100x272 ["
        "右底:uiStyleCtrl@0,0+100x272 用户:UserList@4,4+92x120 时:uiTextCtrl@4,130+12x12 "
        "对象:uiTextCtrl@30,130+18x12 名次:Number@4,150+16x12 输入:uiEditCtrl@4,244+60x20 "
        "发送:uiButton@70,244+22x20 图:GUI@50,150+12x12 动画:CfgAni@70,150+16x16]",
        Tree(panel));
    // The table is the game's own widget, attached with no record flags.
    EXPECT_EQ(area, panel->GetChild(CT_GAMEAREA, 10));
    // Capture="FALSE" in the record turns the mouse off for the background; the title bar's record
    // has no such attribute, so the bar stays enabled.
    EXPECT_FALSE(static_cast<GUI*>(panel->GetChild(CT_STYLECTRL, 1))->IsMouseEnabled());
    EXPECT_TRUE(Bar()->IsMouseEnabled());
    // Only the time and name texts use the panel's bold font; the rest the
    // painter's default.
    auto* hour = static_cast<uiTextCtrl*>(Column()->GetChild(CT_TEXTCTRL, 527));
    auto* chatTo = static_cast<uiTextCtrl*>(Column()->GetChild(CT_TEXTCTRL, 544));
    // Checked first, because with a panel font of 0 the next comparison could pass for a text that
    // was never given a font.
    ASSERT_NE(0u, Column()->GetPanelFont());
    EXPECT_EQ(Column()->GetPanelFont(), FontOf(hour));
    EXPECT_EQ(painter->GetDefaultFont(), FontOf(chatTo));
    EXPECT_STREQ("08", hour->GetText());
    EXPECT_EQ(0xFFFFFF00u, hour->GetColor());
    Frame();
    SavePicture("CfgGuiLayout.png");
    // Points are in window coordinates. The close button covers 374 to 396 across and 4 to 24
    // down, so 385,14 is its middle. The picture sits at 300 + 50, 28 + 150, which puts 355,183
    // five pixels inside it.
    ExpectColours({{2, 2, kTitleBack},
                   {385, 14, kClose},
                   {361, 14, kMaximize},
                   {337, 14, kMinimize},
                   {313, 14, kSetup},
                   {150, 150, kFelt},
                   {350, 200, kPanelBack},
                   {381, 282, kSend},
                   {355, 183, 0xE0E0E0},
                   {377, 185, 0x20C0C0}});
}

TEST_F(CfgGuiTest, ClicksAndEnterBecomeControlEventsOfTheRecordsIdAndKeyword) {
    Build();
    // An ordinary button leaves no window message in the returned list, unlike the close button
    // and the bare title bar further down.
    EXPECT_TRUE(ClickKeepingClose(361, 14).empty());
    // The last three fields are the record's type, id and keyword. Take also empties the log, so
    // the next check sees only the events that came after it.
    EXPECT_EQ("event(528,1,0,Button,504,KW_TITLE_BAR_BTN_MAXIMIZE)", frame.Take());
    // Three clicks are collected before one Take, which checks their order too. The set-up
    // button's id is 0, so its keyword is what tells it apart.
    ClickKeepingClose(337, 14);
    ClickKeepingClose(313, 14);
    ClickKeepingClose(381, 282);
    EXPECT_EQ(
        "event(528,1,0,Button,505,KW_TITLE_BAR_BTN_MINIMIZE) "
        "event(528,1,0,Button,0,TitleBarBtnSetup) "
        "event(528,1,0,Button,543,KW_CHAT_PANEL_BTN_SEND)",
        frame.Take());
    // The close button asks the window to close and makes no event.
    EXPECT_EQ(std::vector<unsigned>{pw::WM_CLOSE}, ClickKeepingClose(385, 14));
    EXPECT_EQ("none", frame.Take());
    // A press on the bar itself drags the window.
    EXPECT_EQ(std::vector<unsigned>{pw::WM_NCLBUTTONDOWN}, ClickKeepingClose(200, 14));
    auto* edit = static_cast<uiEditCtrl*>(Column()->GetChild(CT_EDITCTRL, 542));
    // The character message goes to the widget with the focus, so the edit control needs it first;
    // 13 is the Enter key.
    root.SetFocusWidget(edit);
    root.WindowProc(pw::WM_CHAR, 13, 1);
    EXPECT_EQ("event(514,0,0,EditCtrl,542,KW_CHAT_PANEL_EDIT_CTRL)", frame.Take());
    // Without the main frame, nothing is reported.
    SetMainFrameInterface(nullptr);
    ClickKeepingClose(361, 14);
    root.WindowProc(pw::WM_CHAR, 13, 1);
    EXPECT_EQ("none", frame.Take());
}

TEST_F(CfgGuiTest, PressesOnTheUserListSetTheChatTarget) {
    Build();
    UserList* users = panel->FindChild<UserList>(KW_USER_LIST);
    ASSERT_NE(nullptr, users);
    const uint8_t kinds[] = {2, 1};
    const int32_t widths[] = {50, 40};
    ASSERT_EQ(1, users->SetColumns(kinds, widths, 2));
    UserInfo someone;
    // Rows stand in the order they are filled: user 7,3 in the first, user 9,4 in the second. The
    // presses below count on that.
    ASSERT_EQ(1, users->FillRow(UserKey{7, 3}, &someone));
    ASSERT_EQ(1, users->FillRow(UserKey{9, 4}, &someone));
    Frame();
    // The list is at (304, 32) in the window; rows begin below the header.
    const int firstRow = 32 + users->GetList()->GetHeaderHeight() + 5;
    // Left and right presses alike: the target is the highlighted row's user.
    const struct {
        // y picks the row: firstRow is 5 pixels into the first, 18 more lands in the second, and
        // 60 more is below both. There the expected target is 0,0 and no row stays selected.
        UINT down, up;
        int y;
        const char* target;
        int selectedRow;  // -1: none
    } presses[] = {
        {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, firstRow, "chat(7,3)", 0},
        {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, firstRow + 18, "chat(9,4)", 1},
        {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, firstRow + 60, "chat(0,0)", -1},
        {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, firstRow, "chat(7,3)", 0},
        {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, firstRow + 60, "chat(0,0)", -1},
    };
    // The cases share one list, so their order matters: each press below the rows follows one that
    // selected a row, and shows that the selection is dropped, not merely absent.
    for (const auto& p : presses) {
        // The pointer moves to the spot before the button goes down. The list starts at 304 and
        // its first column is 50 wide, so x = 320 falls in that column.
        MouseKeeping({pw::WM_MOUSEMOVE, p.down, p.up}, 320, p.y);
        EXPECT_EQ(p.target, frame.Take()) << p.y;
        const ListRow* selected = users->GetList()->GetSelectedRow();
        // Without a selection both sides become a default UserKey, which also keeps GetRowKey from
        // being called with a null row.
        EXPECT_EQ(p.selectedRow < 0 ? UserKey{} : (p.selectedRow ? UserKey{9, 4} : UserKey{7, 3}),
                  selected ? users->GetRowKey(selected) : UserKey{})
            << p.y;
    }
}

TEST_F(CfgGuiTest, FindChildSearchesTheRecordsDepthFirst) {
    Build();
    GUI* close = Bar()->GetChild(CT_BUTTON, 502);
    struct Case {
        int flags, type, id;
        const char* keyword;
        const char* caption;
        GUI* expected;
    };
    // The flags say which fields count: 1 the kind, 2 the id, 8 the caption, and 5 kind and
    // keyword together. With flags 0 nothing matches, even though the last case names a kind and
    // id that exist.
    const Case cases[] = {
        // The id is not compared under kind and keyword.
        {5, CT_BUTTON, 0, "KW_TITLE_BAR_BTN_CLOSE", "", close},
        // Only a text control has this keyword: no button is found.
        {5, CT_BUTTON, 0, "KW_TIME_HOUR", "", nullptr},
        {5, CT_TEXTCTRL, 0, "KW_TIME_HOUR", "", Column()->GetChild(CT_TEXTCTRL, 527)},
        {2, CT_BUTTON, 502, "", "", close},
        // Kinds 1 to 9 are looked for only among records of the kind asked.
        {2, CT_TEXTCTRL, 502, "", "", nullptr},
        {8, CT_BUTTON, 0, "", "发送", Column()->GetChild(CT_BUTTON, 543)},
        {8, CT_GUI, 0, "", "图", Column()->GetChild(CT_GUI, 2)},
        // A nested panel is found through its own record.
        {5, CT_CFGGUI, 0, "KW_RIGHT", "", Column()},
        {1, CT_CFGTITLEBAR, 0, "", "", Bar()},
        // The game area and the skipped kinds are never found.
        {2, CT_GAMEAREA, 10, "", "", nullptr},
        {2, CT_CFGCHATPANEL, 17, "", "", nullptr},
        {0, CT_BUTTON, 502, "", "", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, panel->FindChild(c.flags, c.type, c.id, c.keyword, c.caption))
            << c.flags << " " << c.type << " " << c.id << " " << c.keyword << c.caption;
    }
    EXPECT_EQ(Bar(), panel->FindChild<CfgTitleBar>(KW_TITLE_BAR));
    EXPECT_EQ(Column()->GetChild(CT_USERLIST, 520), panel->FindChild<UserList>(KW_USER_LIST));
    // The one user list in the layout has the right class but is not taken for another list's
    // keyword.
    EXPECT_EQ(nullptr, panel->FindChild<UserList>(KW_USER_LIST_MATCH));
    EXPECT_EQ(Column()->GetChild(CT_EDITCTRL, 542),
              panel->FindChild<uiEditCtrl>(KW_CHAT_PANEL_EDIT_CTRL));
    EXPECT_EQ(Column()->GetChild(CT_NUMBER, 525), Find(KW_SELF_RANK));
    EXPECT_EQ(nullptr, panel->FindChild<CfgItemView>(KW_ITEM_VIEW));
    EXPECT_EQ(nullptr, CfgGui().FindChild(1, CT_NONE, 0, "", "")) << "no record";
}

TEST_F(CfgGuiTest, RebuildTakesTheReleasedWidgetsBackFirstInFirstOut) {
    Build();
    // The title bar gives its buttons back in id order (0, 502, 503, 504,
    // 505), the column its send button after them.
    CfgTitleBar* bar = Bar();
    std::vector<GUI*> given;
    for (int id : {0, 502, 503, 504, 505}) given.push_back(bar->GetChild(CT_BUTTON, id));
    given.push_back(Column()->GetChild(CT_BUTTON, 543));
    // These pointers are taken now because the lookups through the panel find nothing once its
    // children are released.
    GUI* oldNumber = Column()->GetChild(CT_NUMBER, 525);
    GUI* users = Column()->GetChild(CT_USERLIST, 520);

    panel->ReleaseChildren();
    EXPECT_EQ(0, panel->GetChildCount());
    EXPECT_EQ(nullptr, area->GetParent()) << "the table is only detached";
    // Five buttons come from the title bar and one from the column. Peek looks at an entry without
    // taking it, so the rebuild below still finds all six.
    ASSERT_EQ(6u, GetButtonPool().GetCount());
    for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(given[i], GetButtonPool().Peek(i)) << i;
    for (size_t i = 0; i < given.size(); ++i) {
        // Released buttons stay alive in the pool, hidden and without a parent, so the old
        // pointers can still be used.
        EXPECT_FALSE(given[i]->IsVisible());
        EXPECT_EQ(nullptr, given[i]->GetParent());
    }
    EXPECT_EQ(1u, GetTitleBarPool().GetCount());
    // The one entry is the column. The outer panel only lets its children go and is not pooled
    // itself, and the title bar has a pool of its own.
    EXPECT_EQ(1u, GetCfgGuiPool().GetCount());
    EXPECT_EQ(1u, GetUserListPool().GetCount());
    EXPECT_EQ(0, users->GetChildCount()) << "the list dropped its bars and list control";

    Build();
    // Records in list order take the pool's front: close (502) the button
    // that was the set-up button, and so on; each with its new name and skin.
    EXPECT_EQ(bar, Bar());
    // This is the order of the records in the script, not of the ids. The old button 0 becomes
    // 502, 502 becomes 504, 503 keeps its id, 504 becomes 505 and 505 becomes 0.
    const int order[] = {502, 504, 503, 505, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(given[i], Bar()->GetChild(CT_BUTTON, order[i])) << i;
    EXPECT_EQ(given[5], Column()->GetChild(CT_BUTTON, 543));
    EXPECT_STREQ("关闭", given[0]->GetName());
    EXPECT_STREQ("Test.Close", given[0]->GetContentRecord().name);
    EXPECT_EQ(users, Column()->GetChild(CT_USERLIST, 520));
    EXPECT_NE(nullptr, static_cast<UserList*>(users)->GetList()) << "rebuilt parts";
    EXPECT_NE(oldNumber, Column()->GetChild(CT_NUMBER, 525)) << "numbers are made anew";
    EXPECT_EQ(area, panel->GetChild(CT_GAMEAREA, 10));
    EXPECT_EQ(0u, GetButtonPool().GetCount());
    // Painting again shows that the reused buttons wear their new skins: the one now at 385,14 was
    // the set-up button before the release and had another colour.
    Frame();
    ExpectColours({{385, 14, kClose}, {361, 14, kMaximize}, {313, 14, kSetup}});
    // What a button does follows its new record as well: the former set-up button now closes the
    // window, and the former minimize button sends the set-up event.
    EXPECT_EQ(std::vector<unsigned>{pw::WM_CLOSE}, ClickKeepingClose(385, 14));
    ClickKeepingClose(313, 14);
    EXPECT_EQ("event(528,1,0,Button,0,TitleBarBtnSetup)", frame.Take());
}

TEST_F(CfgGuiTest, ApplyConfigSwitchesToAnotherRecordAndLeavesTheRestPooled) {
    Build();
    layouts.push_back(ParseLayout(R"(<L><GUI Type="CfgFramework" ID="0" Caption="小">
        <GUI Type="Button" ID="7" Keyword="KW_ONE" Caption="一" Res="Test.Send" Offset="10,10" Size="22,20"/>
    </GUI></L>)"));
    // The second record joins the first in layouts, so the panel's old record stays alive while it
    // changes over to the new one.
    ControlConfig* small = layouts.back().get();
    EXPECT_FALSE(panel->ApplyConfig(nullptr));
    EXPECT_EQ(layout, panel->GetConfig()) << "a null record is refused";
    ASSERT_TRUE(panel->ApplyConfig(small));
    EXPECT_EQ("一:uiButton@10,10+22x20", Tree(panel));
    // ApplyConfig releases the old children before it builds: six buttons go into the pool and the
    // new record takes one back, which leaves five. No record asks for a title bar, so that one
    // stays pooled.
    EXPECT_EQ(5u, GetButtonPool().GetCount());
    EXPECT_EQ(1u, GetTitleBarPool().GetCount());
    ClickKeepingClose(20, 20);
    EXPECT_EQ("event(528,1,0,Button,7,KW_ONE)", frame.Take());
}

// Adds no skins of its own in advance, so a script can name one that does not exist. Panel returns
// an attached panel with its record set and no children, and leaves the CreateChildren call and
// its result to the test.
class CfgGuiBuildTest : public LayoutFixture {
protected:
    CfgGui* Panel(const char* script) {
        layouts.push_back(ParseLayout(script));
        auto* panel = new CfgGui;
        EXPECT_EQ(1, panel->Create("panel", 1, 1, nullptr, 0));
        EXPECT_TRUE(panel->SetConfig(layouts.back().get()));
        EXPECT_EQ(1, root.AppendChild(panel, 0, 0));
        return panel;
    }
};

TEST_F(CfgGuiBuildTest, BuildsThatFailOrSkipARecord) {
    testsupport::LogCapture capture("CfgGuiBuildTest");
    AddButtonSkin("Test.Button", kSend);
    // tree is what the panel holds after the call, failed builds included. Widgets made before the
    // failure stay, still at 0,0 and 1 x 1, because placing comes after making. log is the text
    // expected from that build, empty when it should be silent.
    struct Case {
        const char* script;
        bool built;
        const char* tree;
        const char* log;
    };
    const Case cases[] = {
        // No children: the panel places itself.
        {R"(<L><GUI Type="CfgGui" Caption="p" Offset="5,6" Size="50,40"/></L>)", true, "", ""},
        // A duplicate kind and id is refused with a line; its siblings are made.
        {R"(<L><GUI Type="CfgGui" Caption="p">
           <GUI Type="Button" ID="3" Caption="a" Res="Test.Button" Size="22,20"/>
           <GUI Type="Button" ID="3" Caption="b" Res="Test.Button" Size="22,20"/>
           <GUI Type="Gui" ID="3" Caption="c" Size="5,5"/>
         </GUI></L>)",
         true, "a:uiButton@0,0+22x20 c:GUI@0,0+5x5",
         "Layout control Button of id 3 is made once, the next is skipped!"},
        // A button without an animation fails the build; what came before stays.
        {R"(<L><GUI Type="CfgGui" Caption="p">
           <GUI Type="Gui" ID="1" Caption="a" Size="5,5"/>
           <GUI Type="Button" ID="2" Caption="b" Res="Test.Missing"/>
           <GUI Type="Gui" ID="3" Caption="c" Size="5,5"/>
         </GUI></L>)",
         false, "a:GUI@0,0+1x1", ""},
        // A record without a caption can't be made: a widget needs a name.
        {R"(<L><GUI Type="CfgGui" Caption="p"><GUI Type="Gui" ID="1" Size="5,5"/></GUI></L>)",
         false, "", ""},
        // A failing nested panel fails its parent.
        {R"(<L><GUI Type="CfgGui" Caption="p">
           <GUI Type="CfgGui" ID="1" Caption="n" Size="30,30"><GUI Type="Button" ID="2" Caption="b"/></GUI>
         </GUI></L>)",
         false, "n:CfgGui@0,0+1x1", ""},
    };
    for (const Case& c : cases) {
        CfgGui* panel = Panel(c.script);
        EXPECT_EQ(c.built, panel->CreateChildren()) << c.script;
        EXPECT_EQ(c.tree, Tree(panel)) << c.script;
        std::string lines;
        // Lines are joined without a separator, so one line compares as it stands and silence
        // compares as an empty string. Taking them in each round keeps one case's log out of the
        // next.
        for (const std::string& line : capture.Take()) lines += line;
        EXPECT_EQ(c.log, lines) << c.script;
        delete panel;
        // Emptied in each round, so a widget left over from one script is not picked up by the
        // next.
        ClearWidgetPools();
    }
    EXPECT_FALSE(CfgGui().CreateChildren()) << "no record";
    EXPECT_FALSE(CfgGui().SetConfig(nullptr));
}

TEST_F(CfgGuiBuildTest, WithoutAGameAreaTheBuildFailsWithALine) {
    testsupport::LogCapture capture("CfgGuiGameArea");
    // The interface is cleared before the build because a GameArea record makes no widget: it
    // attaches the game's own, and without one the build has to stop there.
    SetGameAreaInterface(nullptr);
    CfgGui* panel = Panel(R"(<L><GUI Type="CfgGui" Caption="p">
        <GUI Type="Gui" ID="1" Caption="a" Size="5,5"/>
        <GUI Type="GameArea" ID="10" Caption="t"/>
    </GUI></L>)");
    EXPECT_FALSE(panel->CreateChildren());
    EXPECT_EQ("a:GUI@0,0+1x1", Tree(panel)) << "made before the failure, not yet placed";
    EXPECT_EQ(std::vector<std::string>{"Can't create game interface!"}, capture.Take());
}

TEST_F(CfgGuiBuildTest, WebViewsNavigateAndTheirWindowsFollowThePanel) {
    // The backend is chosen before the panel makes its views, since the casts to
    // RecordingBrowserHost below hold only for that backend. The call returns the former choice,
    // kept so that the end of the test can restore it for the tests that follow.
    const BrowserBackend previous = SelectBrowserBackend(BrowserBackend::Recording);
    CfgGui* panel = Panel(R"(<L><GUI Type="CfgGui" Caption="p">
        <GUI Type="CfgGui" ID="11" Caption="栏" Offset="100,50" Size="200,200">
          <GUI Type="HtmlView" ID="2" Keyword="Ad" Caption="广告" URL="http://example.com/ad" Offset="10,10" Size="100,60"/>
          <GUI Type="RichView" ID="541" Keyword="KW_CHAT_PANEL_RICH_VIEW" Caption="聊天" Offset="10,80" Size="100,100"/>
        </GUI>
    </GUI></L>)");
    ASSERT_TRUE(panel->CreateChildren());
    auto* column = static_cast<CfgGui*>(panel->GetChild(CT_CFGGUI, 11));
    auto* ad = static_cast<HtmlView*>(column->GetChild(CT_HTMLVIEW, 2));
    auto* chat = static_cast<RichView*>(column->GetChild(CT_RICHVIEW, 541));
    ASSERT_NE(nullptr, ad);
    ASSERT_NE(nullptr, chat);
    EXPECT_EQ(chat, panel->FindChild<RichView>(KW_CHAT_PANEL_RICH_VIEW));
    // The advertisement's host is looked up in the registry by its window, while the chat view
    // hands out its host directly.
    auto* adHost = static_cast<RecordingBrowserHost*>(FindHtmlView(ad->GetWindow()));
    auto* chatHost = static_cast<RecordingBrowserHost*>(chat->GetHost());
    ASSERT_NE(nullptr, adHost);
    ASSERT_NE(nullptr, chatHost);
    EXPECT_EQ("http://example.com/ad", adHost->Document().url);
    // Where the panes' windows are, in the main window.
    auto windowAt = [&] {
        // The advertisement's place is read from its real window and made relative to the main
        // window's corner; the chat view's comes from the placement its host recorded and is used
        // as it is.
        pw::RECT rect, main;
        pw::GetWindowRect(ad->GetWindow(), &rect);
        pw::GetWindowRect(hwnd, &main);
        const pw::RECT& chatRect = chatHost->Placement();
        return Format("%d,%d %d,%d", rect.left - main.left, rect.top - main.top, chatRect.left,
                      chatRect.top);
    };
    // The column at 100,50 plus offsets of 10,10 and 10,80 gives 110,60 and 110,130; both panes
    // are expected one pixel further right and down.
    EXPECT_EQ("111,61 111,131", windowAt());

    panel->ShowNative(false);
    EXPECT_FALSE(pw::IsWindowVisible(ad->GetWindow()));
    // The two panes hide in different ways: the advertisement's window turns invisible, the chat
    // view's host gets a placement without width.
    EXPECT_EQ(0, chatHost->Placement().right - chatHost->Placement().left);
    panel->ShowNative(true);
    EXPECT_TRUE(pw::IsWindowVisible(ad->GetWindow()));
    panel->Show(0);
    EXPECT_FALSE(pw::IsWindowVisible(ad->GetWindow())) << "hiding the panel hides the panes";
    panel->Show(1);
    panel->ShowNative(true);

    // The column moves and the advertisement's window stays behind until the
    // panel's drag is over.
    column->SetPos(150, 60);
    pw::RECT before;
    // Read after SetPos but before OnDragged. The column went from 100,50 to 150,60, so the drag's
    // end must add 50,10; a window that had followed at once would show 0,0.
    pw::GetWindowRect(ad->GetWindow(), &before);
    panel->OnDragged();
    pw::RECT after;
    pw::GetWindowRect(ad->GetWindow(), &after);
    EXPECT_EQ("50,10", Format("%d,%d", after.left - before.left, after.top - before.top));

    // Pooled, the panes are hidden with their windows, and a rebuild takes
    // them back.
    panel->ReleaseChildren();
    EXPECT_EQ(1u, GetHtmlViewPool().GetCount());
    EXPECT_EQ(1u, GetRichViewPool().GetCount());
    // The view is pooled, not deleted, so its window still exists and can be asked whether it
    // shows.
    EXPECT_FALSE(pw::IsWindowVisible(ad->GetWindow()));
    ASSERT_TRUE(panel->CreateChildren());
    // The release took the column out of the panel as well, so it is looked up afresh before its
    // children are compared.
    column = static_cast<CfgGui*>(panel->GetChild(CT_CFGGUI, 11));
    EXPECT_EQ(ad, column->GetChild(CT_HTMLVIEW, 2));
    EXPECT_EQ(chat, column->GetChild(CT_RICHVIEW, 541));
    // The build itself shows the window again; no ShowNative call comes in between.
    EXPECT_TRUE(pw::IsWindowVisible(ad->GetWindow()));
    delete panel;
    ClearWidgetPools();
    // The backend goes back only after the panel is deleted and the pools are emptied, so the
    // recording choice stays in force as long as this test's views are in use.
    SelectBrowserBackend(previous);
}

}  // namespace
