// Text, style and quad widgets drawn through the painter into the headless
// sink. Fonts come from the synthetic glyph source: "宋体" 12 is 12 pixels
// high, a letter 6 wide and a double-byte character 12 wide, and each glyph
// is a solid box one pixel in from its cell.
#include <functional>
#include <string>

#include "WidgetKit.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiQuadCtrl.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"

using namespace guitest;

namespace {

constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

class TextWidgets : public GroundFixture {
protected:
    uiTextCtrl* AddText(int x, int y) {
        auto* t = new uiTextCtrl;
        EXPECT_EQ(1, t->Create("text", 1, 1, nullptr, 0));
        EXPECT_EQ(1, root.AppendChild(t, x, y));
        return t;
    }
    uiStyleCtrl* AddStyle(const char* skin, int x, int y, int w, int h) {
        auto* s = new uiStyleCtrl;
        EXPECT_EQ(1, s->FromAnimation("style", skin, w, h, nullptr, 0));
        EXPECT_EQ(1, root.AppendChild(s, x, y));
        return s;
    }
};

// ---- uiTextCtrl ----

TEST_F(TextWidgets, SetTextInsertsCharactersAndSizesTheWidget) {
    uiTextCtrl* t = AddText(10, 10);
    EXPECT_EQ(3, t->SetText("中文ab", 3));
    EXPECT_STREQ("中文a", t->GetText());
    EXPECT_EQ(30, t->GetWidth());  // 12 + 12 + 6
    EXPECT_EQ(12, t->GetHeight());
    EXPECT_EQ(0, t->SetText("", 0));  // emptied, not measured: the size stays
    EXPECT_STREQ("", t->GetText());
    EXPECT_EQ(30, t->GetWidth());
    EXPECT_EQ(2, t->SetTextF("%d", 42));
    EXPECT_STREQ("42", t->GetText());
    EXPECT_EQ(12, t->GetWidth());
}

TEST_F(TextWidgets, TextIsDrawnInItsColourAtTheAlignment) {
    uiTextCtrl* t = AddText(20, 30);
    t->SetAutoSize(0);
    t->SetSize(100, 20);
    t->SetText("a", 0);
    t->SetColor(0xFF000000 | kRed);
    struct Case {
        int width, height;
        int h, v;
        int left, top;  // of the glyph's box
    };
    // The box of "a" is 4 x 10, one pixel into its 6 x 12 cell; centring
    // drops the odd pixel.
    for (Case c : {Case{100, 20, -1, -1, 21, 31}, Case{100, 20, 0, 0, 68, 35},
                   Case{100, 20, 1, 1, 115, 39}, Case{100, 20, 5, -7, 115, 31},
                   Case{100, 20, -3, 9, 21, 39}, Case{101, 21, 0, 0, 68, 35}}) {
        t->SetSize(c.width, c.height);
        t->SetAlign(c.h, c.v);
        Frame();
        std::string where = Format("align %d,%d", c.h, c.v);
        EXPECT_EQ(kRed, PixelAt(c.left, c.top)) << where;
        EXPECT_EQ(kRed, PixelAt(c.left + 3, c.top + 9)) << where;
        EXPECT_EQ(kGround, PixelAt(c.left - 1, c.top)) << where;
        EXPECT_EQ(kGround, PixelAt(c.left + 4, c.top + 10)) << where;
    }
    EXPECT_EQ(101, t->GetWidth());
}

TEST_F(TextWidgets, CentringATextWiderThanTheWidgetTruncatesTowardZero) {
    uiTextCtrl* t = AddText(200, 200);
    t->SetAutoSize(0);
    t->SetSize(5, 12);
    t->SetText("ab", 0);  // 12 wide: (5 - 12) / 2 = -3
    t->SetColor(0xFF000000 | kRed);
    t->SetAlign(0, -1);
    Frame();
    // "a" boxed at 198 to 201 and "b" at 204 to 207, seen through 200 to 204.
    std::string row;
    for (int x = 199; x <= 205; ++x) row += PixelAt(x, 205) == kRed ? '#' : '.';
    EXPECT_EQ(".##..#.", row);
}

TEST_F(TextWidgets, FirstDrawTakesTheDefaultFont) {
    auto* t = new uiTextCtrl;
    ASSERT_EQ(1, t->Create("text", 5, 5, nullptr, 0));
    ASSERT_EQ(2, t->SetText("ab", 0));  // not attached: no font to measure with
    EXPECT_EQ(5, t->GetWidth());
    ASSERT_EQ(1, root.AppendChild(t, 0, 0));
    Frame();
    EXPECT_EQ(12, t->GetWidth());
    EXPECT_EQ(painter->GetDefaultFont(), t->SetFont(0));
    EXPECT_EQ(0xFFFFFFFFu, t->GetColor());
    EXPECT_EQ(kWhite, PixelAt(1, 1));
}

// A text or an edit widget over a background content draws both its content
// rectangle and its own: it reports their union once a frame, so standing
// still it repaints nothing, and a change repaints that union once.
TEST_F(TextWidgets, AStillTextOrEditWidgetOverItsContentRepaintsNothing) {
    constexpr uint32_t kBack = 0x0000FF;
    struct Case {
        const char* name;
        bool edit;
        int textureW, textureH, offsetX, offsetY;
        const char* area;  // x,y,w,h of the union
    };
    // Both stand at (20, 30); the text is 100 x 20, the edit as high as its font.
    const Case cases[] = {
        {"text, content inside", false, 30, 8, 2, 2, "20,30,100,20"},
        {"text, content beyond", false, 120, 30, -5, -4, "15,26,120,30"},
        {"edit, content inside", true, 30, 8, 2, 2, "20,30,100,12"},
        {"edit, content beyond", true, 120, 30, -5, -4, "15,26,120,30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string texture = Format("Test.Back%dx%d", c.textureW, c.textureH);
        AddTexture(texture.c_str(), c.textureW, c.textureH, kBack);
        GUI* w = nullptr;
        std::function<void(const char*)> setText;
        if (c.edit) {
            auto* e = new uiEditCtrl;
            ASSERT_EQ(1, e->Create("edit", 100, 20, nullptr, 0));
            setText = [e](const char* text) { e->SetText(text, 0, 0); };
            w = e;
        } else {
            auto* t = new uiTextCtrl;
            ASSERT_EQ(1, t->Create("text", 100, 20, nullptr, 0));
            t->SetAutoSize(0);
            t->SetColor(0xFF000000 | kWhite);
            setText = [t](const char* text) { t->SetText(text, 0); };
            w = t;
        }
        ASSERT_EQ(1, w->BindImage(texture.c_str(), 0, 0, 0, 0, c.offsetX, c.offsetY, 255, 0, 0));
        ASSERT_EQ(1, root.AppendChild(w, 20, 30));
        setText("ab");
        Frame();
        Frame();
        TakePresented();
        Frame();
        EXPECT_EQ("none", TakePresented()) << "standing still";
        Frame();
        EXPECT_EQ("none", TakePresented()) << "standing still";
        setText("abc");
        Frame();
        EXPECT_EQ(c.area, TakePresented()) << "changed";
        Frame();
        EXPECT_EQ("none", TakePresented()) << "after the change";
        // The content is the background, the text is drawn over it.
        EXPECT_EQ(kBack, PixelAt(20 + c.offsetX + c.textureW - 1, 30 + c.offsetY + c.textureH - 1));
        EXPECT_NE(kBack, PixelAt(22, 32));
        delete w->Detach(0);
        Frame();
    }
}

// ---- uiStyleCtrl ----

TEST_F(TextWidgets, ThreeFramesStretchTheMiddle) {
    AddSkin("bar", {{10, 8}, {4, 8}, {10, 8}});
    AddStyle("bar", 50, 20, 100, 8);  // caps at 50 and 140, the middle 80 wide from 60
    uiStyleCtrl* down = AddStyle("bar", 200, 20, 10, 60);
    EXPECT_EQ(0, down->SetVertical(1));  // caps 8 high at 20 and 72, the middle from 28
    Frame();
    ExpectFrames({{50, 20, 0},
                  {59, 27, 0},
                  {60, 20, 1},
                  {139, 27, 1},
                  {140, 20, 2},
                  {149, 27, 2},
                  {150, 20, -1},
                  {100, 28, -1},
                  {200, 20, 0},
                  {203, 28, 1},
                  {203, 71, 1},
                  {203, 72, 2},
                  {203, 79, 2},
                  {203, 80, -1}});
}

TEST_F(TextWidgets, TwoFourEightAndNineFrameLayouts) {
    AddSkin("caps", {{6, 6}, {6, 6}});
    AddSkin("corners", {{6, 6}, {6, 6}, {6, 6}, {6, 6}});
    AddSkin("edges", {{6, 6}, {4, 6}, {6, 6}, {6, 4}, {6, 4}, {6, 6}, {4, 6}, {6, 6}});
    AddSkin("panel", {{6, 6}, {4, 6}, {6, 6}, {6, 4}, {4, 4}, {6, 4}, {6, 6}, {4, 6}, {6, 6}});
    AddStyle("caps", 0, 100, 40, 6);
    AddStyle("corners", 50, 100, 40, 30);
    AddStyle("edges", 100, 100, 40, 30);
    AddStyle("panel", 150, 100, 40, 30);
    EXPECT_EQ(0, AddStyle("caps", 0, 150, 6, 40)->SetVertical(1));
    Frame();
    ExpectFrames({// two caps across, nothing between
                  {0, 100, 0},
                  {39, 105, 1},
                  {20, 102, -1},
                  // and down
                  {0, 150, 0},
                  {5, 155, 0},
                  {0, 184, 1},
                  {5, 189, 1},
                  {2, 170, -1},
                  {0, 190, -1},
                  // four corners
                  {50, 100, 0},
                  {89, 100, 1},
                  {50, 129, 2},
                  {89, 129, 3},
                  {70, 115, -1},
                  // corners and edges around an empty centre
                  {100, 100, 0},
                  {120, 100, 1},
                  {139, 100, 2},
                  {100, 115, 3},
                  {139, 115, 4},
                  {100, 129, 5},
                  {120, 129, 6},
                  {139, 129, 7},
                  {120, 115, -1},
                  // the panel fills its centre
                  {152, 115, 3},
                  {170, 106, 4},
                  {183, 123, 4},
                  {187, 115, 5},
                  {170, 127, 7},
                  {189, 129, 8}});
}

// Every frame of another size, so that each piece's place and stretch show
// which frames' sizes it was taken from. Both skins are 60 x 50.
TEST_F(TextWidgets, EdgesAndCentreTakeTheirNeighboursSizes) {
    AddSkin("edges8", {{5, 4}, {3, 6}, {7, 5}, {4, 3}, {2, 2}, {6, 4}, {8, 7}, {3, 5}});
    AddSkin("panel9", {{5, 4}, {3, 6}, {7, 5}, {4, 3}, {2, 2}, {6, 4}, {8, 7}, {3, 5}, {9, 8}});
    AddStyle("panel9", 200, 150, 60, 50);
    AddStyle("edges8", 300, 150, 60, 50);
    Frame();
    ExpectFrames({// nine frames: the first and last pixel of each piece
                  {200, 150, 0},
                  {204, 153, 0},
                  {205, 150, 1},
                  {252, 155, 1},
                  {253, 150, 2},
                  {259, 154, 2},
                  {200, 154, 3},
                  {203, 192, 3},
                  {204, 156, 4},
                  {253, 191, 4},
                  {250, 194, 4},
                  {254, 155, 5},
                  {259, 191, 5},
                  {200, 193, 6},
                  {207, 199, 6},
                  {208, 195, 7},
                  {250, 199, 7},
                  {251, 192, 8},
                  {259, 199, 8},
                  // the gaps the sizes leave
                  {204, 154, -1},
                  {204, 155, -1},
                  {253, 155, -1},
                  {260, 170, -1},
                  // eight frames
                  {300, 150, 0},
                  {304, 153, 0},
                  {305, 150, 1},
                  {352, 155, 1},
                  {353, 150, 2},
                  {359, 154, 2},
                  {300, 154, 3},
                  {303, 195, 3},
                  {358, 155, 4},
                  {359, 194, 4},
                  {300, 196, 5},
                  {305, 199, 5},
                  {306, 193, 6},
                  {356, 199, 6},
                  {357, 195, 7},
                  {359, 199, 7},
                  {330, 170, -1},
                  {304, 154, -1},
                  {353, 155, -1},
                  {357, 194, -1},
                  {306, 192, -1}});
}

TEST_F(TextWidgets, SkinsSmallerThanTheirFramesStayInsideTheWidget) {
    AddSkin("bar", {{10, 8}, {4, 8}, {10, 8}});
    AddSkin("corners", {{6, 6}, {6, 6}, {6, 6}, {6, 6}});
    AddStyle("bar", 50, 200, 15, 8);      // the middle would be -5 wide
    AddStyle("corners", 250, 200, 4, 4);  // every corner is larger than the widget
    Frame();
    ExpectFrames({{50, 200, 0},
                  {54, 207, 0},
                  {55, 200, 2},
                  {64, 207, 2},
                  {65, 200, -1},
                  {49, 200, -1},
                  {250, 200, 3},
                  {253, 203, 3},
                  {249, 200, -1},
                  {254, 200, -1},
                  {250, 204, -1},
                  {249, 198, -1}});
}

TEST_F(TextWidgets, OtherFrameCountsDrawTheCurrentFrame) {
    AddSkin("five", {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}});
    uiStyleCtrl* s = AddStyle("five", 300, 200, 40, 40);
    s->SetContentFrame(2, 1, 1);
    Frame();
    ExpectFrames({{300, 200, 2}, {305, 205, 2}, {306, 200, -1}, {339, 239, -1}});
}

// ---- uiQuadCtrl ----

TEST_F(TextWidgets, QuadShowsOneRectangleOfAnImage) {
    const uint32_t red = SolidTexture(20, 20, kRed);
    auto* q = new uiQuadCtrl;
    ASSERT_EQ(1, q->Create("quad", 1, 1, nullptr, 0));
    ASSERT_EQ(1, root.AppendChild(q, 30, 40));
    EXPECT_EQ(nullptr, q->GetQuad());
    EXPECT_EQ(1, q->SetQuadValues(red, 5, 5, 8, 6, 255));
    EXPECT_EQ(8, q->GetWidth());
    EXPECT_EQ(6, q->GetHeight());
    // Malformed quads are refused and change nothing.
    for (Quad bad : {Quad{red, 0, 0, 0, 10, 255}, Quad{red, -1, 0, 5, 5, 255},
                     Quad{red, 0, -1, 5, 5, 255}, Quad{red, 0, 0, 5, -2, 255}}) {
        EXPECT_EQ(0, q->SetQuad(&bad));
        EXPECT_EQ(5, q->GetQuad()->x);
    }
    Frame();
    EXPECT_EQ(kRed, PixelAt(30, 40));
    EXPECT_EQ(kRed, PixelAt(37, 45));
    EXPECT_EQ(kGround, PixelAt(38, 45));
    // Stretched, the picture covers the widget's size.
    q->SetStretch(1);
    q->SetSize(16, 12);
    Frame();
    EXPECT_EQ(kRed, PixelAt(45, 51));
    EXPECT_EQ(kGround, PixelAt(46, 52));
    // Cleared: nothing is drawn and the size stays.
    EXPECT_EQ(1, q->SetQuad(nullptr));
    EXPECT_EQ(nullptr, q->GetQuad());
    EXPECT_EQ(16, q->GetWidth());
    Frame();
    EXPECT_EQ(kGround, PixelAt(30, 40));
}

}  // namespace
