// The user list drawn with the installed CJK font (not the synthetic glyphs of
// the other suites), checked where text must and must not be, and saved as
// UserListPicture.png for a person to look at.
#include <cstring>

#include "PanelsTestKit.h"
#include "engine/gui/uiScrollBar.h"
#include "framework/base/LayoutConfig.h"
#include "framework/panels/UserList.h"

namespace {

using namespace panelstest;

constexpr uint32_t kBack = 0xF4F0E0;

class UserListPicture : public PanelFixture {
protected:
    static void SetUpTestSuite() {
        PanelFixture::SetUpTestSuite();
        text::SetGlyphSourceOpener(nullptr);
    }
    static void TearDownTestSuite() { text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource); }
    // The widgets go before the record they read.
    ~UserListPicture() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
    }

    // A header skin: caps in `cap`, the middle in `middle`, for all three states.
    void AddHeader(const char* name, uint32_t cap, uint32_t middle) {
        FakeLibrary::Animation a;
        for (int state = 0; state < 3; ++state) {
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(2, 20, cap), 2, 20));
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(1, 20, middle), 1, 20));
            a.frames.push_back(FakeLibrary::Frame(SolidTexture(2, 20, cap), 2, 20));
        }
        library.animations[name] = a;
    }

    UserListConfig config;
};

TEST_F(UserListPicture, ARoomOfFourUsers) {
    AddTexture("Test.Back", 192, 168, kBack);
    AddHeader("Test.Head", 0x203060, 0x3050A0);
    AddBarSkin("Test.BarV", true, 12, 0x9090A0);
    AddBarSkin("Test.BarH", false, 12, 0x9090A0);
    config.m_strHeadLeft = config.m_strHeadMiddle = config.m_strHeadRight = "Test.Head";
    config.m_strBarHor = "Test.BarH";
    config.m_strBarVer = "Test.BarV";
    config.m_bAutoHideHor = config.m_bAutoHideVer = true;
    config.m_crItem = 0xFF000000;

    auto* back = new GUI;
    ASSERT_EQ(1, back->CreateWithImage("back", "Test.Back", 0, 0, 0, 0, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(back, 20, 20));
    auto* users = new UserList;
    ASSERT_EQ(1, users->GUI::Create("userlist", 192, 168, nullptr, 0));
    ASSERT_EQ(1, back->AppendChild(users, 0, 0));
    ASSERT_EQ(1, users->SetConfig(&config));
    ASSERT_EQ(1, users->Create());
    uint8_t kinds[64] = {2, 3, 36};
    int32_t widths[64] = {80, 40, 60};
    ASSERT_EQ(1, users->SetColumns(kinds, widths, 3));

    struct Person {
        const char* name;
        char gender;
        int16_t status;
        uint16_t state;
    } people[] = {
        {"张三", '1', 2, 2}, {"李四丫头", '0', 2, 3}, {"王五", '1', 5, 0}, {"Robot", '1', 2, 1}};
    uint32_t id = 1;
    for (const Person& p : people) {
        UserInfo u;
        std::memcpy(u.m_record + 8, p.name, std::strlen(p.name));
        u.m_record[72] = static_cast<uint8_t>(p.gender);
        std::memcpy(u.m_record + 163, &p.status, sizeof p.status);
        std::memcpy(u.m_tail + 8, &p.state, sizeof p.state);
        ASSERT_EQ(1, users->FillRow(UserKey{id++, 1}, &u));
    }
    uiListCtrl* list = users->GetList();
    list->SelectRow(list->HitTestRow(Point{30, 20 + 20 + 18 + 5}));
    Frame();
    SavePicture("UserListPicture.png");

    // Every cell of the four rows has text pixels inside it (the selected
    // row's outline runs along its edges only); the rows below have none.
    const int top = 20 + 20;
    const int lefts[] = {20, 100, 140, 200};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int y0 = top + 18 * row;
            bool text = false;
            for (int y = y0 + 1; y < y0 + 17; ++y) {
                for (int x = lefts[column] + 8; x < lefts[column + 1] - 1; ++x)
                    text |= PixelAt(x, y) != kBack;
            }
            EXPECT_TRUE(text) << "row " << row << " column " << column;
        }
    }
    for (int y = top + 18 * 4 + 1; y < 20 + 150; ++y) {
        for (int x = 21; x < 190; ++x) ASSERT_EQ(kBack, PixelAt(x, y)) << x << "," << y;
    }
    // The selected row is outlined; the titles are white on the header.
    EXPECT_EQ(0xE8BA1Cu, PixelAt(20, top + 18 + 9));
    EXPECT_TRUE(AnyColour(28, 20, 100, 40, 0xFFFFFF));
    EXPECT_FALSE(users->GetVerBar()->IsVisible());
}

}  // namespace
