// The widget pools: widgets given back come out again first in first out,
// renamed and re-skinned, detached, hidden and opaque while they wait; a
// resource that is no animation takes nothing; ClearWidgetPools deletes
// what the pools hold.
#include "LayoutTestKit.h"
#include "engine/gui/uiButton.h"

namespace {

using namespace panelstest;

class WidgetPoolTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        AddColours("Test.Small", 10, 8, {0xFF0000, 0x00FF00});
        AddColours("Test.Large", 30, 20, {0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF});
    }
    ~WidgetPoolTest() override { GetPlainWidgetPool().Clear(); }
};

TEST_F(WidgetPoolTest, GivenBackWidgetsComeOutFirstInFirstOutRenamed) {
    auto& pool = GetPlainWidgetPool();
    GUI* first = Add(&root, "first", 1, 2, 10, 10);
    GUI* second = Add(&root, "second", 3, 4, 20, 20);
    pool.GiveBack(first);
    pool.GiveBack(second);
    pool.GiveBack(first);  // already waiting: not twice
    ASSERT_EQ(2u, pool.GetCount());
    EXPECT_EQ(nullptr, first->GetParent());
    EXPECT_FALSE(first->IsVisible());

    GUI* owner = Add(&root, "owner", 0, 0, 5, 5);
    int data = 0;
    EXPECT_EQ(first, pool.Take("again", 0, 0, owner, reinterpret_cast<uintptr_t>(&data)));
    EXPECT_STREQ("again", first->GetName());
    EXPECT_EQ(10, first->GetWidth()) << "0 x 0 keeps the size";
    EXPECT_EQ(owner, first->GetOwner());
    EXPECT_EQ(&data, first->GetUserData());
    EXPECT_EQ(second, pool.Take("more", 7, 9, nullptr, 0));
    EXPECT_EQ("7x9", Format("%dx%d", second->GetWidth(), second->GetHeight()));
    // An empty pool makes a new one.
    GUI* made = pool.Take("new", 0, 0, nullptr, 0);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, made->GetWidth());
    EXPECT_EQ(nullptr, pool.Take("", 0, 0, nullptr, 0)) << "a widget needs a name";
    delete made;
    delete first;
    delete second;
}

TEST_F(WidgetPoolTest, AnimatedWidgetsAreReskinnedAndMadeOpaqueAgain) {
    auto& pool = GetPlainWidgetPool();
    GUI* picture = pool.TakeAnimated("pic", "Test.Small", 0, 0, nullptr, 0);
    ASSERT_NE(nullptr, picture);
    ASSERT_EQ(1, root.AppendChild(picture, 0, 0));
    picture->SetContentAlpha(40, 0, -1);
    pool.GiveBack(picture);
    EXPECT_EQ(255, picture->GetContentFrame(0)->alpha);
    EXPECT_EQ(255, picture->GetContentFrame(1)->alpha);

    // Not an animation: the waiting widget stays where it is.
    EXPECT_EQ(nullptr, pool.TakeAnimated("pic", "Test.Missing", 0, 0, nullptr, 0));
    EXPECT_EQ(1u, pool.GetCount());
    EXPECT_EQ(picture, pool.TakeAnimated("big", "Test.Large", 0, 0, nullptr, 0));
    EXPECT_STREQ("Test.Large", picture->GetContentRecord().name);
    EXPECT_EQ(4, picture->GetContentFrameCount());
    EXPECT_EQ("30x20", Format("%dx%d", picture->GetWidth(), picture->GetHeight()));

    // Taken for a record without an animation, it no longer shows the old one.
    pool.GiveBack(picture);
    EXPECT_EQ(picture, pool.Take("plain", 0, 0, nullptr, 0));
    EXPECT_EQ(GUICONTENT_NONE, picture->GetContentRecord().kind);
    EXPECT_EQ(0, picture->GetContentFrameCount());
    delete picture;
}

TEST_F(WidgetPoolTest, ButtonsTakeTheirSkinAndClearingDeletesWhatWaits) {
    auto& buttons = GetButtonPool();
    EXPECT_EQ(nullptr, buttons.TakeButton("b", "Test.Missing", nullptr));
    uiButton* button = buttons.TakeButton("b", "Test.Small", nullptr);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ("10x8", Format("%dx%d", button->GetWidth(), button->GetHeight()));
    buttons.GiveBack(button);
    EXPECT_EQ(button, buttons.TakeButton("c", "Test.Large", nullptr));
    EXPECT_STREQ("c", button->GetName());
    EXPECT_EQ("30x20", Format("%dx%d", button->GetWidth(), button->GetHeight()));
    buttons.GiveBack(button);

    bool deleted = false;
    RecordingWidget* waiting = Make("waiting");
    waiting->deleted = &deleted;
    GetPlainWidgetPool().GiveBack(waiting);
    ClearWidgetPools();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(0u, GetPlainWidgetPool().GetCount());
    EXPECT_EQ(0u, buttons.GetCount());
}

}  // namespace
