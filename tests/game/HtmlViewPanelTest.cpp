// The prize page's panel: its view's native window follows the panel 16
// pixels inside its frame, shows and hides with it, and goes with it.
#include <gtest/gtest.h>

#include "GameTestKit.h"
#include "engine/gui/uiButton.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "framework/panels/HtmlViewRegistry.h"
#include "game/HtmlViewPanel.h"
#include "platform/window/WindowManager.h"

namespace {

namespace pw = platform::window;

// Drives an HtmlViewPanel over the recording browser backend, so its view has a native window and
// its navigations can be read back without a real browser. SetUp selects that backend and adds the
// frame and close button skins before MakePanel builds a panel from them. The cases then compare
// the native window's place, size and visibility with the panel's, and look the view up in the
// registry by its window handle.
class HtmlViewPanelTest : public gametest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The selection is process-wide, so the former one is kept for TearDown. It must come
        // before a panel is made, since the cases cast the view to RecordingBrowserHost.
        previous = SelectBrowserBackend(BrowserBackend::Recording);
        AddSkin("game.buttonclose", {{20, 20}, {20, 20}, {20, 20}, {20, 20}});
        AddSkin("game.HtmlFrame",
                {{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}});
    }
    void TearDown() override {
        SelectBrowserBackend(previous);
        GameFixture::TearDown();
    }
    HtmlViewPanel* MakePanel() {
        auto* panel = new HtmlViewPanel;
        EXPECT_EQ(1, panel->FromAnimation("prize", "game.HtmlFrame", 0, 0, owner, 0));
        EXPECT_EQ(1, owner->AppendChild(panel, 30, 40));
        // Sized after attaching, so the view must follow the change: 200 x 150 leaves it 168 x
        // 118.
        panel->SetSize(200, 150);
        return panel;
    }
    BrowserBackend previous{};
};

TEST_F(HtmlViewPanelTest, TheViewSitsInsideTheFrameAndFollowsThePanel) {
    HtmlViewPanel* panel = MakePanel();
    pw::HWND view = panel->GetNativeWindow();
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, FindHtmlView(view));
    pw::RECT r;
    pw::GetClientRect(view, &r);
    EXPECT_EQ(200 - 32, r.right - r.left);
    EXPECT_EQ(150 - 32, r.bottom - r.top);
    // Both client origins are mapped to the screen and subtracted, which cancels the window's
    // place on the desktop. The owner sits at 0,0, so a panel at 30,40 puts the view at 46,56.
    pw::POINT p{0, 0};
    pw::ClientToScreen(view, &p);
    pw::POINT frame{0, 0};
    pw::ClientToScreen(hwnd, &frame);
    EXPECT_EQ(guitest::PointText({30 + 16, 40 + 16}),
              guitest::PointText({p.x - frame.x, p.y - frame.y}));

    panel->SetPos(60, 10);
    p = {0, 0};
    pw::ClientToScreen(view, &p);
    EXPECT_EQ(guitest::PointText({60 + 16, 10 + 16}),
              guitest::PointText({p.x - frame.x, p.y - frame.y}));
    pw::GetClientRect(view, &r);
    EXPECT_EQ(200 - 32, r.right - r.left);  // a move keeps the size

    // An empty or null address is refused with 0.
    EXPECT_EQ(0, panel->Navigate(""));
    EXPECT_EQ(0, panel->Navigate(nullptr));
    EXPECT_EQ(1, panel->Navigate("http://example.com/prize"));
    EXPECT_NE(std::string::npos, static_cast<RecordingBrowserHost*>(FindHtmlView(view))
                                     ->TakeLog()
                                     .find("http://example.com/prize"));
}

TEST_F(HtmlViewPanelTest, TheCloseButtonHidesPanelAndView) {
    HtmlViewPanel* panel = MakePanel();
    pw::HWND view = panel->GetNativeWindow();
    panel->Show(1);
    EXPECT_TRUE(pw::IsWindowVisible(view));
    EXPECT_EQ(380, panel->GetCloseButton()->GetX());
    // The click is handed straight to the panel with its button as sender; no mouse input is
    // involved.
    panel->OnNotify(panel->GetCloseButton(), UIN_BUTTON_CLICK, 1, 0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(pw::IsWindowVisible(view));

    // The handle was taken earlier, so it can still be asked about once the panel is gone: both
    // the window and its registry entry must have disappeared.
    delete panel;
    EXPECT_FALSE(pw::IsWindow(view));
    EXPECT_EQ(nullptr, FindHtmlView(view));
}

TEST_F(HtmlViewPanelTest, AMissingCloseButtonFailsCreation) {
    // SetUp added this skin. Without it FromAnimation still succeeds, and the failure shows when
    // the panel is attached.
    library.animations.erase("game.buttonclose");
    auto* panel = new HtmlViewPanel;
    ASSERT_EQ(1, panel->FromAnimation("prize", "game.HtmlFrame", 0, 0, owner, 0));
    EXPECT_EQ(0, owner->AppendChild(panel, 0, 0));
    delete panel;
}

}  // namespace
