// The memory canvas and the paint widget: text placed as DrawTextA places it,
// with the synthetic glyph source (letters 6 x 12 with a 4 x 10 box one pixel
// in, double-byte characters 12 x 12 with a 10 x 10 box), the key colour made
// transparent on commit, and resizing with one retired texture.
#include <string>

#include "WidgetKit.h"
#include "engine/gfx/TextureHandles.h"
#include "engine/gui/PaintCanvas.h"
#include "engine/gui/uiPaintCtrl.h"

using namespace guitest;

namespace {

constexpr uint32_t kKey = 0xFF00FF, kRed = 0xFF0000;

class PaintCanvasTest : public GroundFixture {
protected:
    uint32_t Bit(PaintCanvas& c, int x, int y) {
        return c.GetBits()[y * (c.GetRowBytes() / 4) + x] & 0xFFFFFF;
    }
    // "#" for the text colour, "." for anything else, on one row from x0 to x1.
    std::string Row(PaintCanvas& c, int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x < x1; ++x) s += Bit(c, x, y) == kRed ? '#' : '.';
        return s;
    }
};

TEST_F(PaintCanvasTest, SingleLineTextIsPlacedInItsRectangle) {
    struct Case {
        Rect rect;
        unsigned format;
        const char* text;
        int left, top, width;  // the first glyph's box
    };
    const Case cases[] = {
        {{0, 0, 40, 20}, DT_SINGLELINE, "a", 1, 1, 4},
        {{0, 0, 40, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "a", 18, 5, 4},
        {{10, 6, 40, 20}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "a", 35, 9, 4},
        {{0, 0, 40, 20}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, "中", 15, 5, 10},
        {{-3, 2, 40, 20}, DT_SINGLELINE, "中", 0, 3, 8},  // cut by the canvas
    };
    for (const Case& c : cases) {
        PaintCanvas canvas;
        ASSERT_TRUE(canvas.SetSize(40, 20));
        canvas.Fill(0);
        canvas.SetTextColor(kRed);
        Rect r = c.rect;
        EXPECT_EQ(12, canvas.DrawText(c.text, -1, &r, c.format));
        // The box and one pixel either side of it (none left of the canvas).
        const int from = c.left > 0 ? c.left - 1 : 0;
        const std::string expected = std::string(c.left > 0 ? "." : "") +
                                     std::string(static_cast<size_t>(c.width), '#') + ".";
        std::string where = Format("%s format %x", c.text, c.format);
        EXPECT_EQ(expected, Row(canvas, c.top, from, c.left + c.width + 1)) << where;
        EXPECT_NE(kRed, Bit(canvas, c.left, c.top - 1)) << where;
    }
}

TEST_F(PaintCanvasTest, LinesClippingCalcRectAndOpaqueBackground) {
    PaintCanvas canvas;
    ASSERT_TRUE(canvas.SetSize(40, 40));
    canvas.Fill(0);
    canvas.SetTextColor(kRed);
    Rect r{0, 0, 40, 40};
    EXPECT_EQ(24, canvas.DrawText("a\r\nb", -1, &r, DT_RIGHT));
    EXPECT_EQ(kRed, Bit(canvas, 35, 1));
    EXPECT_EQ(kRed, Bit(canvas, 35, 13));
    // The rectangle clips unless DT_NOCLIP.
    Rect narrow{0, 20, 3, 40};
    canvas.DrawText("a", 1, &narrow, DT_SINGLELINE);
    EXPECT_EQ("##..", Row(canvas, 21, 1, 5));
    Rect loose{10, 20, 13, 40};
    canvas.DrawText("a", 1, &loose, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ("####", Row(canvas, 21, 11, 15));
    // DT_CALCRECT measures and draws nothing.
    Rect calc{20, 30, 21, 31};
    EXPECT_EQ(12, canvas.DrawText("中a", -1, &calc, DT_CALCRECT));
    EXPECT_EQ(38, calc.right);
    EXPECT_EQ(42, calc.bottom);
    EXPECT_NE(kRed, Bit(canvas, 22, 32));
    // OPAQUE fills the text's cells with the background colour first.
    canvas.SetBkMode(OPAQUE);
    EXPECT_EQ(0u, canvas.SetBkColor(0x0000FF));
    Rect cell{20, 0, 40, 12};
    canvas.DrawText("a", 1, &cell, DT_SINGLELINE);
    EXPECT_EQ(0x0000FFu, Bit(canvas, 20, 0));
    EXPECT_EQ(kRed, Bit(canvas, 21, 1));
    EXPECT_EQ(0u, Bit(canvas, 26, 0));
}

TEST_F(PaintCanvasTest, CommitMakesTheKeyTransparent) {
    PaintCanvas canvas;
    ASSERT_TRUE(canvas.SetSize(20, 14));
    canvas.Fill(kKey);
    canvas.SetTextColor(kRed);
    EXPECT_TRUE(canvas.FillRect({10, 0, 12, 2}, 0x00FF00));
    EXPECT_FALSE(canvas.FillRect({30, 0, 40, 2}, 0x00FF00));
    Rect r{0, 0, 20, 14};
    canvas.DrawText("a", -1, &r, DT_SINGLELINE);
    canvas.Commit(kKey);
    const uint32_t* pixels = GetTexturePixels(canvas.GetTexture());
    const int stride = GetTextureWidth(canvas.GetTexture(), 0);
    EXPECT_EQ(stride * 4, canvas.GetRowBytes());  // rows of the texture's layout
    EXPECT_EQ(0u, pixels[0] >> 24);               // the key
    EXPECT_EQ(0xFF000000u | kRed, pixels[stride + 1]);
    EXPECT_EQ(0xFF00FF00u, pixels[10]);
}

TEST_F(PaintCanvasTest, ResizingKeepsThePictureCutAndOneRetiredTexture) {
    PaintCanvas canvas;
    ASSERT_TRUE(canvas.SetSize(40, 20));
    EXPECT_TRUE(canvas.SetSize(40, 20));  // same size: the same texture
    canvas.Fill(0xFF000000 | kRed);
    canvas.Commit(kKey);
    const uint32_t first = canvas.GetTexture();
    ASSERT_TRUE(canvas.SetSize(20, 10));  // smaller: only what fits is copied
    EXPECT_EQ(1u, canvas.GetRetiredCount());
    EXPECT_NE(nullptr, GetTextureObject(first));
    const uint32_t second = canvas.GetTexture();
    EXPECT_EQ(0xFF000000u | kRed, GetTexturePixels(second)[9 * GetTextureWidth(second, 0) + 19]);
    ASSERT_TRUE(canvas.SetSize(60, 30));
    EXPECT_EQ(1u, canvas.GetRetiredCount());
    EXPECT_EQ(nullptr, GetTextureObject(first));  // the older one is gone
    EXPECT_NE(nullptr, GetTextureObject(second));
    const uint32_t* pixels = GetTexturePixels(canvas.GetTexture());
    const int stride = GetTextureWidth(canvas.GetTexture(), 0);
    EXPECT_EQ(0xFF000000u | kRed, pixels[9 * stride + 19]);
    EXPECT_EQ(0u, pixels[10 * stride + 19]);
    EXPECT_EQ(0u, pixels[9 * stride + 20]);
    EXPECT_EQ(kRed, Bit(canvas, 19, 9));  // the bitmap starts from the texture
    EXPECT_FALSE(PaintCanvas().SetSize(0, 10));
}

TEST_F(PaintCanvasTest, AFailedResizeLeavesTheCanvasAsItWas) {
    PaintCanvas canvas;
    ASSERT_TRUE(canvas.SetSize(40, 20));
    canvas.Fill(0);
    const uint32_t texture = canvas.GetTexture();
    EXPECT_FALSE(canvas.SetSize(0, 10));
    EXPECT_EQ(texture, canvas.GetTexture());
    EXPECT_EQ(40, canvas.GetWidth());
    EXPECT_EQ(20, canvas.GetHeight());
    EXPECT_EQ(0u, canvas.GetRetiredCount());
    // Drawing still has the old rows to land in.
    ASSERT_NE(nullptr, canvas.GetBits());
    EXPECT_TRUE(canvas.FillRect({30, 15, 40, 20}, kRed));
    EXPECT_EQ(kRed, Bit(canvas, 39, 19));
    canvas.SetTextColor(kRed);
    Rect r{0, 0, 40, 20};
    canvas.DrawText("a", -1, &r, DT_SINGLELINE);
    EXPECT_EQ("####.", Row(canvas, 1, 1, 6));
    // And the commit still carries it to the texture.
    canvas.Commit(kKey);
    const uint32_t* pixels = GetTexturePixels(texture);
    const int stride = GetTextureWidth(texture, 0);
    EXPECT_EQ(0xFF000000u | kRed, pixels[19 * stride + 39]);
    EXPECT_EQ(0xFF000000u | kRed, pixels[stride + 1]);
}

// ---- the widget ----

class PaintCtrlTest : public PaintCanvasTest {
protected:
    void SetUp() override {
        PaintCanvasTest::SetUp();
        ASSERT_EQ(1, paint->Create("paint", 40, 20, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(paint, 50, 50));
    }
    uiPaintCtrl* paint = new uiPaintCtrl;
};

TEST_F(PaintCtrlTest, FillDrawCommitShowsTheTextOverWhatLiesBehind) {
    EXPECT_EQ(nullptr, uiPaintCtrl().GetDC());  // no canvas before creation
    Frame();
    EXPECT_EQ(kGround, PixelAt(50, 50));  // alpha 0 until filled
    EXPECT_EQ(1, paint->FillCanvas(kKey, 255));
    PaintCanvas* dc = paint->GetDC();
    ASSERT_NE(nullptr, dc);
    dc->SetTextColor(kRed);
    Rect r{0, 0, 40, 20};
    dc->DrawText("中", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(1, paint->CommitCanvas(kKey, 255));
    Frame();
    EXPECT_EQ(kRed, PixelAt(65, 55));
    EXPECT_EQ(kRed, PixelAt(74, 64));
    EXPECT_EQ(kGround, PixelAt(64, 55));
    EXPECT_EQ(kGround, PixelAt(50, 50));
}

TEST_F(PaintCtrlTest, ResizedTwiceTheWidgetKeepsOneRetiredTextureAndItsAlpha) {
    paint->FillCanvas(0xFF000000 | kRed, 200);
    const uint32_t first = paint->GetPicture().texture;
    paint->SetSize(30, 30);
    paint->SetSize(50, 10);
    EXPECT_EQ(nullptr, GetTextureObject(first));
    EXPECT_EQ(1u, paint->GetDC()->GetRetiredCount());
    const Quad& picture = paint->GetPicture();
    EXPECT_EQ(paint->GetDC()->GetTexture(), picture.texture);
    EXPECT_EQ(50, picture.width);
    EXPECT_EQ(10, picture.height);
    EXPECT_EQ(200, picture.alpha);
}

TEST_F(PaintCtrlTest, ACanvasThatCannotBeMadeLeavesNothingToShow) {
    // Wider than any texture: creation fails and the widget is not attached.
    uiPaintCtrl wide;
    ASSERT_EQ(1, wide.Create("wide", 20000, 10, nullptr, 0));
    EXPECT_EQ(0, root.AppendChild(&wide, 0, 0));
    EXPECT_EQ(nullptr, wide.GetParent());
    // A failed resize deletes the canvas; the widget draws nothing from then on.
    paint->FillCanvas(0xFF000000 | kRed, 255);
    Frame();
    ASSERT_EQ(kRed, PixelAt(50, 50));
    paint->SetSize(20000, 20);
    EXPECT_EQ(nullptr, paint->GetDC());
    EXPECT_EQ(0u, paint->GetPicture().texture);
    EXPECT_EQ(0, paint->FillCanvas(kRed, 255));
    Frame();  // the old picture is gone from the screen too
    EXPECT_EQ(kGround, PixelAt(50, 50));
    paint->SetSize(40, 20);
    EXPECT_EQ(nullptr, paint->GetDC());
}

}  // namespace
