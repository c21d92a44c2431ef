// ItemList in a headless window: the bubble and its text at the mouse, the
// hover colour, a press on the text that confirms the gift with its code and
// the receiver's key, and a press anywhere else that only closes.
#include "LayoutTestKit.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/panels/ItemList.h"

namespace {

using namespace panelstest;

// Each test offers a gift through a hidden list laid over a recording parent, then steers the real
// mouse path with injected messages. The parent turns each notice click into text, so one string
// comparison covers the code, the gift and the receiver's key. The bubble's skin has to be in the
// library before the list is appended, since appending fails without it. A press hides the list,
// so it must be offered again before the next press.
constexpr uint32_t kBubble = 0x4060A0;

// The main frame's part: the notices it hears, with the key behind lParam.
class NoticeOwner : public GUI {
public:
    std::vector<std::string> heard;
    int OnNotify(GUI*, int code, WPARAM wParam, LPARAM lParam) override {
        if (code != UIN_NOTICE_CLICK) return 0;
        const auto* key = reinterpret_cast<const UserKey*>(lParam);
        // The key is written out as text during the call, so the log holds no pointer to it
        // afterwards.
        heard.push_back(
            Format("%d(%d,%u,%u)", code, static_cast<int>(wParam), key->numId, key->areaId));
        return 0;
    }
    // Reading empties the log, so a second call with no new notice gives "none".
    std::string Take() {
        std::string out;
        for (const std::string& h : heard) out += (out.empty() ? "" : " ") + h;
        heard.clear();
        return out.empty() ? "none" : out;
    }
};

class ItemListTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        AddFill("Framework.BackItemList", kBubble);
        owner = new NoticeOwner;
        ASSERT_EQ(1, owner->Create("frame", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(owner, 0, 0));
        notice = new ItemList;
        ASSERT_EQ(1, notice->Create("ItemList", 1, 1, nullptr, 0));
        ASSERT_EQ(1, owner->AppendChild(notice, 0, 0));
        notice->Show(0);
    }
    // As the frame offers a gift: the list over the frame, then the notice.
    void Offer(int mouseX, int mouseY, int code) {
        // The mouse moves first because ShowNotice puts the bubble where the mouse is at that
        // moment.
        Mouse(pw::WM_MOUSEMOVE, mouseX, mouseY);
        notice->SetPos(0, 0);
        notice->SetSize(400, 300);
        notice->Show(1);
        notice->BringToFront();
        notice->ShowNotice("送玫瑰", code, 7, 3);
    }
    static std::string Place(GUI* w) {
        return Format("%d,%d+%dx%d", w->GetAbsX(), w->GetAbsY(), w->GetWidth(), w->GetHeight());
    }

    NoticeOwner* owner = nullptr;
    ItemList* notice = nullptr;
};

TEST_F(ItemListTest, TheBubbleSitsAtTheMouseAndTheTextLightsUpUnderIt) {
    Offer(120, 80, 50);
    // The text is three characters of 12 pixels, 36 x 12. The bubble adds 10 pixels at each side
    // and 16 above and below: 36 + 20 = 56 and 12 + 32 = 44.
    EXPECT_EQ("120,80+56x44", Place(notice->GetBack()));
    EXPECT_EQ("130,96+36x12", Place(notice->GetText()));
    EXPECT_FALSE(notice->GetBack()->IsMouseEnabled());
    EXPECT_EQ(ItemList::kTextColour, notice->GetText()->GetColor());
    Mouse(pw::WM_MOUSEMOVE, 140, 100);
    Frame();
    EXPECT_EQ(ItemList::kHoverColour, notice->GetText()->GetColor());
    SavePicture("ItemListNotice.png");
    ExpectColours({{122, 82, kBubble}, {170, 120, kBubble}, {110, 70, kGround}});
    Mouse(pw::WM_MOUSEMOVE, 300, 200);
    EXPECT_EQ(ItemList::kTextColour, notice->GetText()->GetColor());
    EXPECT_EQ("none", owner->Take());
}

TEST_F(ItemListTest, APressOnTheTextConfirmsTheGiftAndAnyOtherPressOnlyCloses) {
    struct Case {
        UINT down, up;
        int x, y;
        const char* heard;
    };
    const Case cases[] = {
        {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, 140, 100, "4135(51,7,3)"},
        {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, 140, 100, "4135(51,7,3)"},
        {pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP, 122, 82, "none"},  // on the bubble
        {pw::WM_RBUTTONDOWN, pw::WM_RBUTTONUP, 300, 250, "none"},
    };
    for (const Case& c : cases) {
        Offer(120, 80, 51);
        Mouse(pw::WM_MOUSEMOVE, c.x, c.y);
        Mouse(c.down, c.x, c.y);
        // Checked between press and release: the list closes on the press.
        EXPECT_FALSE(notice->IsVisible()) << c.x << "," << c.y;
        Mouse(c.up, c.x, c.y);
        EXPECT_EQ(c.heard, owner->Take()) << c.x << "," << c.y;
    }
}

TEST_F(ItemListTest, WithoutItsBubbleTheNoticeIsNotMade) {
    library.animations.erase("Framework.BackItemList");
    auto* other = new ItemList;
    ASSERT_EQ(1, other->Create("ItemList", 1, 1, nullptr, 0));
    // The refused list stays outside the tree, so the test deletes it itself.
    EXPECT_EQ(0, owner->AppendChild(other, 0, 0));
    EXPECT_EQ(nullptr, other->GetBack());
    delete other;
}

}  // namespace
