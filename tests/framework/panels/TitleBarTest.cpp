// CfgTitleBar in a headless window at (100, 50), 400 x 300: double clicks
// maximise it to the work area and restore the start size centred in the
// work area; only the button that applies shows; a press drags the window;
// the close button is found and posts the close message.
#include "LayoutTestKit.h"
#include "framework/panels/CfgTitleBar.h"
#include "framework/panels/LayoutKeywords.h"

namespace {

using namespace panelstest;

const char* const kBar = R"(<L><GUI Type="CfgGui" Caption="面板">
<GUI Type="CfgTitleBar" ID="501" Keyword="KW_TITLE_BAR" Caption="标题栏" EndVerAlign="TOP" EndOffset="0,28">
  <GUI Type="Button" ID="502" Keyword="KW_TITLE_BAR_BTN_CLOSE" Caption="关闭" Res="Test.Button" HorAlign="RIGHT" Offset="-26,4" Size="22,20"/>
  <GUI Type="Button" ID="504" Keyword="KW_TITLE_BAR_BTN_MAXIMIZE" Caption="最大化" Res="Test.Button" HorAlign="RIGHT" Offset="-50,4" Size="22,20"/>
  <GUI Type="Button" ID="503" Keyword="KW_TITLE_BAR_BTN_RESTORE" Caption="还原" Res="Test.Button" HorAlign="RIGHT" Offset="-50,4" Size="22,20"/>
</GUI></GUI></L>)";

class TitleBarTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        AddButtonSkin("Test.Button", 0xC03030);
        SetWindowStartSize(400, 300);
    }
    void TearDown() override {
        SetWindowStartSize(0, 0);
        LayoutFixture::TearDown();
    }
    // The bar as a layout panel makes it: a child of a panel of the script.
    CfgTitleBar* Bar(const char* script) {
        layouts.push_back(ParseLayout(script));
        panel = new CfgGui;
        EXPECT_EQ(1, panel->Create("面板", 1, 1, nullptr, 0));
        EXPECT_TRUE(panel->SetConfig(layouts.back().get()));
        EXPECT_EQ(1, root.AppendChild(panel, 0, 0));
        EXPECT_TRUE(panel->CreateChildren());
        return panel->FindChild<CfgTitleBar>(KW_TITLE_BAR);
    }
    std::string WindowRect() {
        const pw::RECT r = pw::headless::GetNativeState(hwnd).rect;
        return Format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom);
    }
    // Which of the restore and maximise buttons show.
    static std::string Shown(CfgTitleBar* bar) {
        std::string out;
        for (const LayoutKeyword& kw : {KW_TITLE_BAR_BTN_RESTORE, KW_TITLE_BAR_BTN_MAXIMIZE}) {
            GUI* button = bar->FindChild(kKeywordSearch, kw.type, 0, kw.keyword, "");
            if (button && button->IsVisible())
                out +=
                    std::string(out.empty() ? "" : " ") + (kw.id == 503 ? "restore" : "maximize");
        }
        return out;
    }

    CfgGui* panel = nullptr;
    void DoubleClick(int x, int y) {
        MouseKeeping({pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, pw::WM_LBUTTONDBLCLK, pw::WM_LBUTTONUP},
                     x, y);
    }
};

TEST_F(TitleBarTest, DoubleClicksMaximiseToTheWorkAreaAndRestoreCentredInIt) {
    struct Case {
        pw::RECT work;
        const char* maximised;
        const char* restored;
    };
    // A work area that does not begin at the screen's corner (a task bar at
    // the left or the top) centres the window inside itself; halves are
    // truncated.
    const Case cases[] = {
        {{0, 0, 1024, 768}, "0,0,1024,768", "312,234,712,534"},
        {{60, 0, 1280, 1000}, "60,0,1280,1000", "470,350,870,650"},
        {{0, 40, 1025, 801}, "0,40,1025,801", "312,270,712,570"},
        {{-200, -100, 600, 500}, "-200,-100,600,500", "0,50,400,350"},
    };
    for (const Case& c : cases) {
        pw::headless::SetWorkArea(c.work);
        CfgTitleBar* bar = Bar(kBar);
        EXPECT_EQ("maximize", Shown(bar));
        DoubleClick(200, 14);
        EXPECT_EQ(1, bar->IsMaximized());
        EXPECT_EQ(c.maximised, WindowRect());
        EXPECT_EQ("restore", Shown(bar));
        DoubleClick(200, 14);
        EXPECT_EQ(0, bar->IsMaximized());
        EXPECT_EQ(c.restored, WindowRect());
        EXPECT_EQ("maximize", Shown(bar));
        delete panel;
        ClearWidgetPools();
    }
}

TEST_F(TitleBarTest, SettingTheSameStateOnlySetsTheButtons) {
    pw::headless::SetWorkArea({0, 0, 1024, 768});
    CfgTitleBar* bar = Bar(kBar);
    EXPECT_EQ(1, bar->SetMaximized(1));
    EXPECT_EQ("0,0,1024,768", WindowRect());
    // Moved elsewhere by hand: setting the state again leaves the window.
    pw::SetWindowPos(hwnd, nullptr, 5, 6, 300, 200, 0);
    GUI* restore = bar->FindChild(kKeywordSearch, CT_BUTTON, 0, "KW_TITLE_BAR_BTN_RESTORE", "");
    restore->Show(0);
    EXPECT_EQ(1, bar->SetMaximized(1));
    EXPECT_EQ("5,6,305,206", WindowRect());
    EXPECT_EQ("restore", Shown(bar));
    // Rebuilt, the pooled bar comes back with its state and shows its
    // buttons for it.
    ASSERT_TRUE(panel->CreateChildren());
    EXPECT_EQ(bar, panel->FindChild<CfgTitleBar>(KW_TITLE_BAR));
    EXPECT_EQ("restore", Shown(bar));
}

TEST_F(TitleBarTest, WithoutItsButtonsTheBarStillSetsTheWindow) {
    pw::headless::SetWorkArea({0, 0, 1024, 768});
    CfgTitleBar* bar = Bar(R"(<L><GUI Type="CfgGui" Caption="面板">
        <GUI Type="CfgTitleBar" ID="501" Keyword="KW_TITLE_BAR" Caption="标题栏" Size="400,28"/>
    </GUI></L>)");
    EXPECT_EQ(1, bar->SetMaximized(1));
    EXPECT_EQ("0,0,1024,768", WindowRect());
    EXPECT_EQ(1, bar->SetMaximized(0));
    EXPECT_EQ("312,234,712,534", WindowRect());
}

TEST_F(TitleBarTest, APressDragsTheWindowAndTheCloseButtonAsksToClose) {
    CfgTitleBar* bar = Bar(kBar);
    EXPECT_EQ(bar->GetChild(CT_BUTTON, 502),
              bar->FindChild(kKeywordSearch, CT_BUTTON, 502, "KW_TITLE_BAR_BTN_CLOSE", ""));
    // The press starts the system move: the window follows the cursor.
    EXPECT_EQ("100,50,500,350", WindowRect());
    Mouse(pw::WM_LBUTTONDOWN, 200, 14, pw::MK_LBUTTON);
    Mouse(pw::WM_MOUSEMOVE, 230, 34, pw::MK_LBUTTON);
    Mouse(pw::WM_LBUTTONUP, 200, 14);  // the same point of the moved window
    EXPECT_EQ("130,70,530,370", WindowRect());
    EXPECT_EQ("none", frame.Take());
    EXPECT_EQ(std::vector<unsigned>{pw::WM_CLOSE}, ClickKeepingClose(385, 14));
    EXPECT_EQ("none", frame.Take()) << "the close click is the window's, not an event";
    // The other buttons' clicks are events for the frame.
    ClickKeepingClose(361, 14);
    EXPECT_EQ("event(528,1,0,Button,504,KW_TITLE_BAR_BTN_MAXIMIZE)", frame.Take());
}

}  // namespace
