// The item view and its cases: the balance line, owned items with icons
// from their files, and paging by one item with the previous and next
// buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LayoutTestKit.h"
#include "engine/core/Environment.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/LayoutKeywords.h"
#include "platform/files/TempFolder.h"

namespace {

using namespace panelstest;

// Builds an item view from a layout script, feeds it owned items through its library and reads
// back what the cases show, as text and as pixels. SetUp writes one plain-coloured icon file per
// item, so a pixel tells which item a case draws. Setting the data refreshes the cases at once,
// while pixels need a Frame() first. The view sits at the root's origin, so script offsets double
// as client coordinates for clicks and pixel checks. These three numbers feed both the script and
// the pixel checks and must stay in step.
constexpr int kCaseLeft = 24, kCaseTop = 30, kCaseStep = 40;

// The icon colour of item `id`.
uint32_t IconColour(int id) {
    // The product is taken before the exclusive or: item 50 gives 50 % 7 + 1 = 2, so 0x204060 ^
    // 0x00FF00 = 0x20BF60. Items 50 to 55 get six different colours, but ids seven apart share
    // one.
    return 0x102030u * static_cast<uint32_t>(id % 7 + 1) ^ 0x00FF00u;
}

// The item view of the right column: balance text, PREV, the cases (entered
// in reverse, so that id order is not list order), NEXT and UPDATE.
std::string Layout(int cases) {
    std::string script =
        R"(<L><GUI Type="CfgItemView" ID="530" Keyword="KW_ITEM_VIEW" Caption="道具" Size="400,100">
  <GUI Type="TextCtrl" ID="534" Keyword="KW_ITEM_VIEW_TEXT" Caption="元宝" Offset="4,4" Size="100,24"/>
  <GUI Type="Button" ID="531" Keyword="KW_ITEM_VIEW_BTN_PREV" Caption="前" Res="Test.ItemButton" Offset="0,40" Size="22,20"/>
)";
    // Case i gets ID 537 + i, so four cases use 537 to 540 and are written from 540 down. The
    // picture and count inside have the same IDs in each case, so they must be looked up from
    // their own case and not from the view.
    for (int i = cases - 1; i >= 0; --i) {
        script +=
            Format(R"(  <GUI Type="CfgItemCase" ID="%d" Caption="格%d" Offset="%d,%d" Size="36,50">
    <GUI Type="Gui" ID="535" Keyword="KW_ITEM_CASE_IMG" Caption="图" Offset="2,2" Size="32,32"/>
    <GUI Type="TextCtrl" ID="536" Keyword="KW_ITEM_CASE_COUNT" Caption="数" Offset="2,36" Size="30,12"/>
  </GUI>
)",
                   537 + i, i, kCaseLeft + i * kCaseStep, kCaseTop);
    }
    script +=
        R"(  <GUI Type="Button" ID="532" Keyword="KW_ITEM_VIEW_BTN_NEXT" Caption="后" Res="Test.ItemButton" Offset="370,40" Size="22,20"/>
  <GUI Type="Button" ID="533" Keyword="KW_ITEM_VIEW_BTN_UPDATE" Caption="刷新" Res="Test.ItemButton" Offset="370,70" Size="22,20"/>
</GUI></L>)";
    return script;
}

class ItemViewTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // Icons are found relative to the work folder, so it is set before a view can load one.
        SetWorkFolder(folder.Path().c_str());
        folder.MakeFolder("Res");
        folder.MakeFolder("Res/Items");
        // Item 99 is left out on purpose: the missing-icon test relies on its file not existing.
        for (int id : {50, 51, 52, 53, 54, 55}) {
            Texture icon(32, 32, 0xFF000000u | IconColour(id));
            ASSERT_TRUE(
                icon.SavePng((folder / ("Res/Items/" + std::to_string(id) + ".png")).c_str()));
        }
        AddButtonSkin("Test.ItemButton", 0x808080);
    }
    void TearDown() override {
        // The work folder is reset while the temporary folder still exists, so the setting does
        // not outlive the test.
        SetWorkFolder(nullptr);
        LayoutFixture::TearDown();
    }

    // The record is set before the view joins the tree, and the children are created from it last.
    // EXPECT is used throughout because the ASSERT macros cannot stand in a function that returns
    // a value.
    CfgItemView* MakeView(int cases) {
        layout = ParseLayout(Layout(cases).c_str());
        auto* view = new CfgItemView;
        EXPECT_EQ(1, view->Create("view", 400, 100, nullptr, 0));
        EXPECT_TRUE(view->SetConfig(layout.get()));
        EXPECT_EQ(1, root.AppendChild(view, 0, 0));
        EXPECT_TRUE(view->CreateChildren());
        return view;
    }
    // An item's count is its position in the data plus one, so a count that strays from its item
    // shows up in Shown(). Callers here pass at most six ids, in the order the view should list
    // them.
    static PlayerPropsData Owned(std::vector<int> ids) {
        PlayerPropsData d{};
        d.value2 = 100;
        d.value3 = 5;
        d.itemCount = static_cast<uint8_t>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            d.itemIds[i] = static_cast<uint32_t>(ids[i]);
            d.itemCounts[i] = static_cast<uint32_t>(i + 1);
        }
        return d;
    }
    // "item:count" of every case, "-" for an empty one.
    static std::string Shown(CfgItemView* view) {
        std::string out;
        for (int i = 0; i < view->GetCaseCount(); ++i) {
            CfgItemCase* c = view->GetCase(i);
            auto* count = dynamic_cast<uiTextCtrl*>(
                c->FindChild(kKeywordSearch, CT_TEXTCTRL, 536, "KW_ITEM_CASE_COUNT", ""));
            // An item id of 0 marks an empty case; "?" means the case has an item but its count
            // control was not found.
            std::string entry = c->GetItemId() ? std::to_string(c->GetItemId()) + ":" +
                                                     (count ? count->GetText() : "?")
                                               : "-";
            out += (out.empty() ? "" : " ") + entry;
        }
        return out;
    }
    // A click on the button's middle, through the window.
    void Press(const LayoutKeyword& button) {
        // Buttons are told apart by address, not by keyword text, so callers must pass the global
        // objects themselves. Anything that is neither PREV nor UPDATE clicks NEXT.
        const bool prev = &button == &KW_ITEM_VIEW_BTN_PREV;
        const bool update = &button == &KW_ITEM_VIEW_BTN_UPDATE;
        // Middles of the 22 x 20 buttons in the script: PREV 0 + 11, NEXT and UPDATE 370 + 11; y
        // is 40 + 10, or 70 + 10 for UPDATE.
        const int x = prev ? 11 : 381, y = update ? 80 : 50;
        ClickKeepingClose(x, y);
    }

    platform::files::TempFolder folder;
    std::unique_ptr<ControlConfig> layout;
};

TEST_F(ItemViewTest, FourCasesPageThroughSixItemsOneAtATime) {
    CfgItemView* view = MakeView(4);
    ASSERT_EQ(4, view->GetCaseCount());
    // An index one past the last case gives null.
    EXPECT_EQ(nullptr, view->GetCase(4));
    view->GetLibrary().SetPropsData(Owned({50, 51, 52, 53, 54, 55}));
    EXPECT_EQ("50:1 51:2 52:3 53:4", Shown(view));
    auto* text = dynamic_cast<uiTextCtrl*>(
        view->FindChild(kKeywordSearch, CT_TEXTCTRL, 534, "KW_ITEM_VIEW_TEXT", ""));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("元宝：100\n魅力：5  ", text->GetText());

    const struct {
        // A reference, because Press compares addresses: a copied keyword would be taken for NEXT.
        const LayoutKeyword& button;
        unsigned first;
        const char* shown;
    } steps[] = {
        {KW_ITEM_VIEW_BTN_NEXT, 1, "51:2 52:3 53:4 54:5"},
        {KW_ITEM_VIEW_BTN_NEXT, 2, "52:3 53:4 54:5 55:6"},
        {KW_ITEM_VIEW_BTN_NEXT, 2, "52:3 53:4 54:5 55:6"},  // never past a full window
        {KW_ITEM_VIEW_BTN_PREV, 1, "51:2 52:3 53:4 54:5"},
        {KW_ITEM_VIEW_BTN_PREV, 0, "50:1 51:2 52:3 53:4"},  // from 1 to 0
        {KW_ITEM_VIEW_BTN_PREV, 0, "50:1 51:2 52:3 53:4"},
    };
    for (const auto& s : steps) {
        Press(s.button);
        // With six items and four cases the last start is 6 - 4 = 2, so the third NEXT changes
        // nothing, just as PREV does at 0.
        EXPECT_EQ(s.first, view->GetFirst()) << s.button.keyword;
        EXPECT_EQ(s.shown, Shown(view)) << s.button.keyword;
    }

    // New data starts from the first item again.
    Press(KW_ITEM_VIEW_BTN_NEXT);
    // The ids run downwards here, which shows that the view keeps the order of the data and does
    // not sort by id.
    view->GetLibrary().SetPropsData(Owned({55, 54, 53, 52, 51}));
    EXPECT_EQ(0u, view->GetFirst());
    EXPECT_EQ("55:1 54:2 53:3 52:4", Shown(view));
}

TEST_F(ItemViewTest, FewerItemsThanCasesLeaveTheRestEmpty) {
    CfgItemView* view = MakeView(4);
    // All four cases are filled first, so the shorter data that follows has to clear the last one,
    // which held item 53.
    view->GetLibrary().SetPropsData(Owned({50, 51, 52, 53}));
    view->GetLibrary().SetPropsData(Owned({53, 52, 51}));
    EXPECT_EQ("53:1 52:2 51:3 -", Shown(view));
    Press(KW_ITEM_VIEW_BTN_NEXT);  // 3 < 1 + 4
    EXPECT_EQ(0u, view->GetFirst());
    EXPECT_EQ("53:1 52:2 51:3 -", Shown(view));

    Frame();
    // The emptied case shows no icon: only the ground behind it.
    EXPECT_EQ(kGround, PixelAt(kCaseLeft + 3 * kCaseStep + 6, kCaseTop + 6));
    // Item 51 is third in the new data and so sits in case 2, at x = 24 + 80 + 6 = 110.
    EXPECT_EQ(IconColour(51), PixelAt(kCaseLeft + 2 * kCaseStep + 6, kCaseTop + 6));
}

TEST_F(ItemViewTest, CasesDrawTheIconsOfTheirItems) {
    CfgItemView* view = MakeView(4);
    view->GetLibrary().SetPropsData(Owned({50, 51, 52, 53, 54, 55}));
    // Paging on by one puts item 51 + i in case i, so the icons must have been changed and not
    // just loaded once.
    Press(KW_ITEM_VIEW_BTN_NEXT);
    Frame();
    SavePicture("ItemViewTest.png");
    for (int i = 0; i < 4; ++i) {
        // The picture starts 2 pixels inside its case. Offset 31 is the last pixel of a 32-pixel
        // icon; offset 32 is still inside the 36-pixel case but past the icon.
        const int x = kCaseLeft + i * kCaseStep + 2, y = kCaseTop + 2;
        EXPECT_EQ(IconColour(51 + i), PixelAt(x + 4, y + 4)) << i;
        EXPECT_EQ(IconColour(51 + i), PixelAt(x + 31, y + 31)) << i;  // natural size
        EXPECT_EQ(kGround, PixelAt(x + 32, y + 4)) << i;
    }
    EXPECT_TRUE(HasResource(RESTYPE_TEXTURE, "Items.Icons_54"));
}

TEST_F(ItemViewTest, AMissingIconShowsTheItemByItsCountAlone) {
    CfgItemView* view = MakeView(1);
    CfgItemCase* c = view->GetCase(0);
    ASSERT_NE(nullptr, c);
    // SetItem is called on the case directly, without the view's data, so its return value can be
    // checked: true when the icon loaded.
    EXPECT_TRUE(c->SetItem(50, 7));
    Frame();
    EXPECT_EQ(IconColour(50), PixelAt(kCaseLeft + 6, kCaseTop + 6));
    // A false return does not mean the case was left alone: it takes the new item and count and
    // drops the old picture.
    EXPECT_FALSE(c->SetItem(99, 2));  // no Res/Items/99.png
    EXPECT_FALSE(HasResource(RESTYPE_TEXTURE, "Items.Icons_99"));
    // Item 99 with its own count, and not the rose's picture.
    EXPECT_EQ("99:2", Shown(view));
    Frame();
    EXPECT_EQ(kGround, PixelAt(kCaseLeft + 6, kCaseTop + 6));
    EXPECT_TRUE(c->SetItem(51, 3));  // an icon again after the missing one
    Frame();
    EXPECT_EQ(IconColour(51), PixelAt(kCaseLeft + 6, kCaseTop + 6));

    CfgItemCase bare;
    // A case made by hand has no layout record, and SetItem reports false even though item 50 has
    // an icon file.
    ASSERT_EQ(1, bare.Create("bare", 10, 10, nullptr, 0));
    EXPECT_FALSE(bare.SetItem(50, 1));  // no record
}

TEST_F(ItemViewTest, PagingClicksStayInTheViewAndUpdateGoesToTheFrame) {
    CfgItemView* view = MakeView(4);
    view->GetLibrary().SetPropsData(Owned({50, 51, 52, 53, 54, 55}));
    Press(KW_ITEM_VIEW_BTN_NEXT);
    Press(KW_ITEM_VIEW_BTN_PREV);
    // The frame records the control events that reach it, so "none" means the view used up both
    // paging clicks itself.
    EXPECT_EQ("none", frame.Take());
    Press(KW_ITEM_VIEW_BTN_UPDATE);
    // The event names the button by type, ID and keyword.
    EXPECT_EQ("event(528,1,0,Button,533,KW_ITEM_VIEW_BTN_UPDATE)", frame.Take());
    EXPECT_EQ(0u, view->GetFirst());

    CfgItemView bare;  // no record: nothing shown, no crash
    ASSERT_EQ(1, bare.Create("bare", 10, 10, nullptr, 0));
    bare.GetLibrary().SetPropsData(Owned({50}));
    // Both the data and the direct call must cope with having no cases, and the first index stays
    // 0.
    bare.ShowFrom(0);
    EXPECT_EQ(0u, bare.GetFirst());
}

}  // namespace
