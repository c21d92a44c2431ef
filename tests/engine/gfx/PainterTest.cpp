/*
 * Exercises a Painter against a headless sink, from its creation with a default font to drawing,
 * presenting and saving screenshots. The fixture swaps in a synthetic glyph source, then makes a
 * 200 x 100 painter over a sink of the same size; tests draw between BeginScene and EndScene and
 * read the presented pixels back from the sink. The handle pools and the glyph source opener are
 * shared by the whole process, so what a test adds or replaces there it also takes out or puts
 * back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/core/HandlePool.h"
#include "engine/core/Log.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/PaintSurface.h"
#include "engine/gfx/Painter.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/MessageBox.h"
#include "platform/window/headless/HeadlessPresentSink.h"

namespace {

using platform::window::HeadlessPresentSink;
using platform::window::PresentedRect;

class PainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A function-local static calls InitHandlePools once per process, even if the suite is set
        // up again in a repeated run.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
    }
    void SetUp() override {
        // The opener is in place before CreatePainter because creating a painter also creates its
        // default font. The previous opener is kept so that TearDown can restore it.
        m_previousOpener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        m_painter = CreatePainter(&m_sink, 200, 100);
        ASSERT_NE(m_painter, nullptr);
    }
    void TearDown() override {
        // The painter goes first, while the synthetic opener is still installed: the reverse of
        // the order in SetUp.
        ReleasePainter(&m_painter);
        text::SetGlyphSourceOpener(m_previousOpener);
    }

    text::GlyphSourceOpener m_previousOpener = nullptr;
    HeadlessPresentSink m_sink{200, 100};
    Painter* m_painter = nullptr;
};

TEST_F(PainterTest, StartsWithTheDefaultFontAndAWholeDirtyBackBuffer) {
    EXPECT_EQ(m_painter->GetWidth(), 200);
    EXPECT_EQ(m_painter->GetHeight(), 100);
    const uint32_t font = m_painter->GetDefaultFont();
    ASSERT_NE(font, 0u);
    EXPECT_STREQ(GetXFontLogFont(font)->lfFaceName, "宋体");
    EXPECT_EQ(GetXFontHeight(font), 12);
    EXPECT_EQ(m_painter->GetFont(), font);

    ASSERT_TRUE(m_painter->BeginScene(0));
    m_painter->Clear(0xFF102030);
    EXPECT_TRUE(m_painter->DrawText(nullptr, 0, 0, 0, 0, 0xFFFFFFFF, 0, "中a", 0));
    EXPECT_TRUE(m_painter->EndScene(1));
    EXPECT_EQ(m_sink.Presented(), (std::vector<PresentedRect>{{0, 0, 200, 100}}));
    EXPECT_EQ(m_sink.Pixel(1, 1), 0xFFFFFFFFu);   // 中
    EXPECT_EQ(m_sink.Pixel(13, 1), 0xFFFFFFFFu);  // a
    EXPECT_EQ(m_sink.Pixel(150, 50), 0xFF102030u);

    // A repaint of the window copies the whole back buffer, dirty or not.
    m_sink.ForgetPresented();
    const Rect source{0, 0, 20, 10};
    const Rect destination{100, 50, 120, 60};
    // Present takes the destination before the source. Back buffer pixel (1, 1) therefore lands at
    // (100 + 1, 50 + 1), the pixel read next.
    EXPECT_TRUE(m_painter->Present(&m_sink, &destination, &source));
    EXPECT_EQ(m_sink.Pixel(101, 51), 0xFFFFFFFFu);  // 中 copied to the destination
    EXPECT_TRUE(m_painter->Present(&m_sink, nullptr, nullptr));
    // A PresentedRect holds a position and a size while a Rect holds edges, so the destination
    // {100, 50, 120, 60} is recorded as {100, 50, 20, 10}. Null rectangles stand for the whole
    // buffer.
    EXPECT_EQ(m_sink.Presented(),
              (std::vector<PresentedRect>{{100, 50, 20, 10}, {0, 0, 200, 100}}));
}

TEST_F(PainterTest, FontsSwitchAndFallBackToTheDefault) {
    const uint32_t other = CreateXFontByName("宋体", 16, 0, 0);
    ASSERT_NE(other, 0u);
    // SetFont returns the previous choice. The default counts as 0 there, although GetFont reports
    // its real handle, and passing 0 selects it again.
    EXPECT_EQ(m_painter->SetFont(other), 0u);
    EXPECT_EQ(m_painter->GetFont(), other);
    EXPECT_EQ(m_painter->SetFont(0), other);
    EXPECT_EQ(m_painter->GetFont(), m_painter->GetDefaultFont());
    // The painter has already gone back to its default, so no selected font is destroyed here.
    DestroyXFont(other);
}

TEST_F(PainterTest, NestedBeginSceneWarnsAndTheFirstSceneGoesOn) {
    ASSERT_EQ(CreateLog("PainterTest", 0, false), 1);
    // Empties the record of message boxes, so that the single box counted below must come from the
    // nested BeginScene.
    platform::window::TakeRecordedMessageBoxes();
    ASSERT_TRUE(m_painter->BeginScene(0));
    EXPECT_TRUE(m_painter->DrawRect(nullptr, 0, 0, 10, 10, 0, 0xFFFF0000));
    EXPECT_FALSE(m_painter->BeginScene(0));
    auto boxes = platform::window::TakeRecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Can't begin scene!");
    ReleaseLog();
    std::remove("PainterTest~0.log");
    EXPECT_TRUE(m_painter->EndScene(1));
    EXPECT_EQ(m_sink.Pixel(5, 5), 0xFFFF0000u);  // the first scene's command
    EXPECT_TRUE(m_painter->BeginScene(7));       // no scene 7: the back buffer
    // EndScene returns whether something was presented, not whether the scene was closed properly:
    // with 0 as its argument the result is false.
    EXPECT_FALSE(m_painter->EndScene(0));        // drew, but presented nothing
}

TEST_F(PainterTest, XywhFormsTreatAZeroSizeAsEverything) {
    ASSERT_TRUE(m_painter->BeginScene(0));
    // Presenting the first scene empties the dirty rectangle. Without this the whole buffer would
    // still be dirty and the 20 x 5 invalidation below could not be told apart.
    EXPECT_TRUE(m_painter->EndScene(1));
    m_painter->InvalidateXYWH(10, 10, 20, 5);
    Rect dirty;
    m_painter->GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (Rect{10, 10, 30, 15}));
    // One zero is enough: the height of 5 is ignored and the whole 200 x 100 buffer becomes dirty.
    m_painter->InvalidateXYWH(10, 10, 0, 5);
    m_painter->GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (Rect{0, 0, 200, 100}));

    m_painter->SetClipXYWH(5, 5, 10, 10);
    Rect clip;
    m_painter->GetClipRect(&clip);
    EXPECT_EQ(clip, (Rect{5, 5, 15, 15}));
    // Clearing the clip stores an empty rectangle, not one of the buffer's size. The stretch
    // source below is likewise empty while it is unset.
    m_painter->SetClipXYWH(0, 0, 0, 0);
    m_painter->GetClipRect(&clip);
    EXPECT_TRUE(Rect::IsEmpty(&clip));

    m_painter->SetStretchDestXYWH(0, 0, 400, 300);
    Rect dest, source;
    m_painter->GetStretchDest(&dest);
    m_painter->GetStretchSource(&source);
    EXPECT_EQ(dest, (Rect{0, 0, 400, 300}));
    EXPECT_TRUE(Rect::IsEmpty(&source));
}

TEST_F(PainterTest, SceneSurfacesAreFlushedButNeverPresented) {
    PaintSurface scene;
    ASSERT_TRUE(scene.Resize(50, 50));
    // The pool entry refers to a local surface, so the handle is removed at the end of the test,
    // before the surface is destroyed.
    const uint32_t handle = GetHandlePools()[POOL_SCENE].Add(&scene);
    ASSERT_TRUE(m_painter->BeginScene(0));
    ASSERT_TRUE(m_painter->EndScene(1));  // nothing dirty on the back buffer
    ASSERT_TRUE(m_painter->BeginScene(handle));
    m_painter->Clear(0xFF00FF00);
    EXPECT_TRUE(m_painter->DrawRect(nullptr, 0, 0, 5, 5, 0, 0xFFFF0000));
    // Invalidations go to the scene, InvalidateAll to the back buffer.
    m_painter->InvalidateAll();
    Rect dirty;
    m_painter->GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (Rect{0, 0, 50, 50}));
    m_sink.ForgetPresented();
    EXPECT_FALSE(m_painter->EndScene(1));
    EXPECT_TRUE(m_sink.Presented().empty());
    m_painter->GetDirtyRect(&dirty);
    // With the scene ended, GetDirtyRect speaks of the back buffer again, which InvalidateAll
    // marked whole while the scene was still open.
    EXPECT_EQ(dirty, (Rect{0, 0, 200, 100}));
    EXPECT_EQ(scene.GetImage()->Row(1)[1], 0xFFFF0000u);
    EXPECT_EQ(scene.GetImage()->Row(10)[10], 0xFF00FF00u);

    // Drawn onto the back buffer as a texture.
    ASSERT_TRUE(m_painter->BeginScene(0));
    EXPECT_TRUE(m_painter->DrawScene(handle, 100, 50, 0, 0, 20, 20));
    EXPECT_FALSE(m_painter->DrawScene(handle + 1, 100, 50, 0, 0, 20, 20));
    EXPECT_TRUE(m_painter->EndScene(1));
    // Scene pixel (0, 0) lands at (100, 50). This reads scene pixel (1, 1), inside the 5 x 5 red
    // square, and the next line reads (10, 10), outside it.
    EXPECT_EQ(m_sink.Pixel(101, 51), 0xFFFF0000u);
    EXPECT_EQ(m_sink.Pixel(110, 60), 0xFF00FF00u);
    GetHandlePools()[POOL_SCENE].Remove(handle);
}

TEST_F(PainterTest, TintedDrawsFadeToNothing) {
    Texture sprite(4, 4, 0xFFFFFFFF);
    const uint32_t texture = GetHandlePools()[POOL_TEXTURE].Add(&sprite);
    const Quad quad{texture, 0, 0, 4, 4, 255};
    ASSERT_TRUE(m_painter->BeginScene(0));
    m_painter->Clear(0xFF000000);
    EXPECT_TRUE(m_painter->DrawTexture(nullptr, 0, 0, 0, 0, 0, 0, &quad));         // plain
    EXPECT_TRUE(m_painter->DrawTintedTexture(nullptr, 10, 0, 0xFF0000FF, &quad));  // blue
    // A tint of 0 is a real tint with alpha 0, not a request for the plain sprite. The call still
    // succeeds, and the black background at x 21 stays.
    EXPECT_TRUE(m_painter->DrawTintedTexture(nullptr, 20, 0, 0, &quad));           // nothing
    EXPECT_TRUE(m_painter->EndScene(1));
    EXPECT_EQ(m_sink.Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(m_sink.Pixel(11, 1), 0xFF0000FFu);
    EXPECT_EQ(m_sink.Pixel(21, 1), 0xFF000000u);
    GetHandlePools()[POOL_TEXTURE].Remove(texture);
}

TEST_F(PainterTest, ScreenshotsSaveTheBackBuffer) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("painter-shots-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string previous = GetWorkFolder();
    ASSERT_EQ(SetWorkFolder(folder.c_str()), 1);
    ASSERT_TRUE(m_painter->BeginScene(0));
    m_painter->Clear(0xFF336699);
    m_painter->EndScene(1);
    const std::string named = (folder / "named.png").string();
    EXPECT_TRUE(m_painter->SaveScreenshot(named.c_str(), IMAGE_PNG));
    EXPECT_TRUE(m_painter->SaveScreenshot(nullptr, IMAGE_BMP));
    EXPECT_TRUE(m_painter->SaveScreenshot(nullptr, IMAGE_BMP));
    // An unknown format code falls back to ZGF. Numbers are counted per extension, so this shot is
    // 000 although two BMP files exist.
    EXPECT_TRUE(m_painter->SaveScreenshot(nullptr, 0x99));
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_TRUE(std::filesystem::exists(folder / "Shot000.BMP"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Shot001.BMP"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Shot000.ZGF"));
    // The PNG holds the back buffer's pixels.
    std::vector<uint8_t> bytes(std::filesystem::file_size(named));
    std::FILE* file = std::fopen(named.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    std::unique_ptr<Texture> shot = DecodePng(bytes.data(), bytes.size());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetWidth(), 200);
    EXPECT_EQ(shot->Row(50)[100], 0xFF336699u);
    SetWorkFolder(previous.c_str());
    std::filesystem::remove_all(folder);
}

TEST(PainterCreation, RefusesNoWindowAndAZeroSizeWithoutLeavingAFont) {
    static const bool pools = InitHandlePools();
    (void)pools;
    auto previous = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    HeadlessPresentSink sink(10, 10);
    EXPECT_EQ(CreatePainter(nullptr, 10, 10), nullptr);
    // Counted before the zero-size attempt, so an unchanged count afterwards shows that the failed
    // creation left no default font in the pool.
    const uint32_t fonts = GetHandlePools()[POOL_XFONT].GetCount();
    EXPECT_EQ(CreatePainter(&sink, 0, 0), nullptr);
    EXPECT_EQ(GetHandlePools()[POOL_XFONT].GetCount(), fonts);
    Painter* painter = CreatePainter(&sink, 10, 10);
    ASSERT_NE(painter, nullptr);
    // The one extra font is the painter's default. ReleasePainter gives it back and also sets the
    // caller's pointer to null.
    EXPECT_EQ(GetHandlePools()[POOL_XFONT].GetCount(), fonts + 1);
    ReleasePainter(&painter);
    EXPECT_EQ(painter, nullptr);
    EXPECT_EQ(GetHandlePools()[POOL_XFONT].GetCount(), fonts);
    text::SetGlyphSourceOpener(previous);
}

}  // namespace
