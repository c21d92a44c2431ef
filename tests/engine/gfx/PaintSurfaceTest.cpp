/*
 * Drives a paint surface frame by frame and compares pixels of its image, and the rectangles that
 * reach a headless sink, with values worked out by hand. Draw calls queue commands; Frame locks,
 * lets the test queue, flushes and then presents, so pixels are read after it returns. What gets
 * painted depends on the dirty area, which a test sets by an invalidation or a pending clear,
 * before the frame or inside it. The last test instead compares whole images with the same
 * commands drawn straight onto a texture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/FontHandles.h"
#include "engine/gfx/PaintSurface.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/headless/HeadlessPresentSink.h"

namespace {

using platform::window::HeadlessPresentSink;
using platform::window::PresentedRect;

// Colours are 0xAARRGGBB, so these three are opaque.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kBlack = 0xFF000000;

// Every test starts from a black 100 × 80 surface with nothing dirty, an empty list of presented
// rectangles and a 10 × 10 sprite in the texture pool.
class PaintSurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The static runs InitHandlePools once per process, even if the suite is set up again,
        // while its stored result is checked on every set-up.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
    }

    void SetUp() override {
        // The opener is shared beyond this fixture, so the previous one is kept and TearDown puts
        // it back.
        m_previousOpener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        m_spriteHandle = GetHandlePools()[POOL_TEXTURE].Add(&m_sprite);
        m_sprite.FillRect(0, 0, 10, 10, kRed);
        m_sprite.FillRect(5, 5, 5, 5, 0x80FF0000);  // a translucent corner
        ASSERT_TRUE(m_surface.Resize(100, 80));
        m_surface.SetPendingClear(kBlack);
        Frame([] {});  // everything drawn once; nothing dirty afterwards
        // Without this the set-up frame's own rectangle would head the list that tests compare as
        // a whole.
        m_sink.ForgetPresented();
    }

    void TearDown() override {
        // The pool was given the address of a member, so the handle has to go before the fixture
        // is destroyed.
        GetHandlePools()[POOL_TEXTURE].Remove(m_spriteHandle);
        text::SetGlyphSourceOpener(m_previousOpener);
    }

    // One frame as the painter runs it.
    void Frame(const std::function<void()>& queue) {
        // Lock comes first because it drops the clip left by earlier calls. An invalidation made
        // inside queue() still counts for this frame, since Flush and PresentDirty run after it.
        // Presenting last hands over finished pixels.
        m_surface.Lock();
        queue();
        m_surface.Flush();
        m_surface.PresentDirty(&m_sink);
    }

    // Reads the surface's own image, not the sink, so drawing can be checked whether or not it was
    // presented.
    uint32_t Pixel(int x, int y) const { return m_surface.GetImage()->Row(y)[x]; }
    // The whole sprite: texture handle, corner within the texture, size, alpha. Its quarter from
    // (5, 5) on is translucent, so tests that want plain red sample nearer the top left.
    Quad Sprite(uint8_t alpha = 255) const { return Quad{m_spriteHandle, 0, 0, 10, 10, alpha}; }
    void Invalidate(Rect r) { m_surface.Invalidate(&r, nullptr); }

    text::GlyphSourceOpener m_previousOpener = nullptr;
    Texture m_sprite{10, 10, 0};
    uint32_t m_spriteHandle = 0;
    PaintSurface m_surface;
    HeadlessPresentSink m_sink{100, 80};
};

TEST_F(PaintSurfaceTest, CommandsOutsideTheDirtyRectangleDrawNothing) {
    const Quad sprite = Sprite();
    auto queue = [&] {
        EXPECT_TRUE(m_surface.QueueTexture(nullptr, 50, 50, 0, 0, 0, 0, &sprite, false));
    };
    // The sprite covers 50 to 59 in both directions and misses this area entirely. The command is
    // still accepted, since QueueTexture returns true; it just leaves no pixels.
    Invalidate({0, 0, 10, 10});
    Frame(queue);
    EXPECT_EQ(Pixel(52, 52), kBlack);
    EXPECT_EQ(m_sink.Presented(), (std::vector<PresentedRect>{{0, 0, 10, 10}}));

    // A null rectangle stands for the whole surface, as the presented {0, 0, 100, 80} below shows.
    m_surface.Invalidate(nullptr, nullptr);
    Frame(queue);
    EXPECT_EQ(Pixel(52, 52), kRed);
    EXPECT_EQ(m_sink.Pixel(52, 52), kRed);
    EXPECT_EQ(m_sink.Presented().back(), (PresentedRect{0, 0, 100, 80}));

    // A dirty rectangle that cuts the sprite draws only its part.
    Frame([] {});
    // Back to black first, or red left by the previous frame would pass for the result at (54, 52)
    // and spoil the check at (55, 52).
    m_surface.SetPendingClear(kBlack);
    Frame([] {});
    // The right edge is exclusive: of the sprite's columns 50 to 59, 54 is the last one drawn and
    // 55 stays black. The bottom of 100 lies past the image height of 80.
    Invalidate({0, 0, 55, 100});
    Frame(queue);
    EXPECT_EQ(Pixel(54, 52), kRed);
    EXPECT_EQ(Pixel(55, 52), kBlack);
}

// Widgets widen the dirty area while they draw: what was queued while nothing
// was dirty must still be drawn when a later call of the same frame makes its
// place dirty.
TEST_F(PaintSurfaceTest, CommandsQueuedBeforeALaterInvalidationOfTheFrameAreDrawn) {
    const uint32_t font = CreateXFontByName("宋体", 12, 0, 0);
    ASSERT_NE(font, 0u);
    const Quad sprite = Sprite();
    Frame([&] {
        EXPECT_TRUE(m_surface.QueueTexture(nullptr, 50, 50, 0, 0, 0, 0, &sprite, false));
        EXPECT_TRUE(m_surface.QueueText(nullptr, 0, 20, 0, 0, kRed, 0, font, "abc", 0));
        EXPECT_TRUE(m_surface.QueueRect(nullptr, 70, 0, 10, 10, 0, kBlue));
        Invalidate({0, 0, 100, 80});
    });
    EXPECT_EQ(Pixel(52, 52), kRed);
    EXPECT_EQ(Pixel(1, 21), kRed);
    EXPECT_EQ(Pixel(75, 5), kBlue);
    EXPECT_EQ(m_sink.Presented(), (std::vector<PresentedRect>{{0, 0, 100, 80}}));
    DestroyXFont(font);
}

TEST_F(PaintSurfaceTest, TwoInvalidationsPresentOneBoundingRectangle) {
    Invalidate({10, 10, 20, 20});
    Invalidate({50, 40, 60, 70});
    const Rect outside{90, 70, 200, 200};  // clipped to the surface
    Rect previous;
    m_surface.Invalidate(&outside, &previous);
    // The previous area is the one before this call: the union of the first two rectangles,
    // without the third.
    EXPECT_EQ(previous, (Rect{10, 10, 60, 70}));
    Frame([] {});
    // The third rectangle is clipped to {90, 70, 100, 80}, so the union is {10, 10, 100, 80}. A
    // PresentedRect holds width and height where a Rect holds right and bottom, hence 90 and 70.
    EXPECT_EQ(m_sink.Presented(), (std::vector<PresentedRect>{{10, 10, 90, 70}}));
    Frame([] {});  // nothing dirty: nothing presented
    EXPECT_EQ(m_sink.Presented().size(), 1u);
}

TEST_F(PaintSurfaceTest, TintsDrawSilhouettesAndAlphaZeroDrawsNothing) {
    struct Case {
        const char* name;
        uint32_t tint;
        // Tells a tint of 0 that means "no tint" from a tint colour that has faded to 0: the first
        // draws the plain sprite, the second nothing.
        bool tinted;
        uint32_t solid;  // expected at an opaque sprite pixel
    } cases[] = {
        {"plain when the tint is 0", 0, false, kRed},
        {"silhouette", 0xFF00FF00, false, 0xFF00FF00},
        {"zero tint alpha draws nothing", 0x0000FF00, false, kBlack},
        {"a tinted draw faded to 0 draws nothing", 0, true, kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, because the cases that draw nothing expect black where the case
        // before them left a colour.
        m_surface.SetPendingClear(kBlack);
        const Quad sprite = Sprite();
        Frame([&] {
            EXPECT_TRUE(
                m_surface.QueueTexture(nullptr, 20, 20, 0, 0, c.tint, 0, &sprite, c.tinted));
        });
        EXPECT_EQ(Pixel(22, 22), c.solid);
    }
}

TEST_F(PaintSurfaceTest, QuadAlphaFadesAndTintAlphaCombines) {
    m_surface.SetPendingClear(kBlack);
    // Half alpha on an opaque sprite pixel. The first draw fades the sprite's own red; the second
    // replaces its colour by opaque white, so the weakening there comes from the quad alone.
    const Quad faded = Sprite(128);
    Frame([&] {
        m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, &faded, false);
        m_surface.QueueTexture(nullptr, 20, 0, 0, 0, 0xFFFFFFFF, 0, &faded, false);
    });
    // a' = (255 × 128 + 128) >> 8 = 128: red (255 × 128) >> 8 = 127 over black.
    EXPECT_EQ(Pixel(1, 1), 0xFF7F0000u);
    // tint alpha ((255 + 1) × 128) >> 8 = 128 of white.
    EXPECT_EQ(Pixel(21, 1), 0xFF7F7F7Fu);
}

TEST_F(PaintSurfaceTest, TiledQuadsRepeatRegardlessOfTint) {
    m_surface.SetPendingClear(kBlack);
    const Quad sprite = Sprite();
    Frame([&] {
        // A width and height other than 0 give an area to tile. Over 25 columns the 10-wide sprite
        // starts at x 0, 10 and 20, the last repeat cut to 5 columns, so 24 is the last red column
        // and 39 the last row. The green tint has no effect; row 31 lies above the translucent
        // corners.
        EXPECT_TRUE(
            m_surface.QueueTexture(nullptr, 0, 30, 25, 10, 0xFF00FF00, kBlue, &sprite, false));
    });
    EXPECT_EQ(Pixel(1, 31), kRed);
    EXPECT_EQ(Pixel(11, 31), kRed);
    EXPECT_EQ(Pixel(21, 31), kRed);
    EXPECT_EQ(Pixel(24, 31), kRed);
    EXPECT_EQ(Pixel(25, 31), kBlack);
    EXPECT_EQ(Pixel(1, 40), kBlack);
}

TEST_F(PaintSurfaceTest, BackgroundsFillBehindTheSpriteInItsArea) {
    m_surface.SetPendingClear(kBlack);
    const Quad sprite = Sprite();
    Frame([&] {
        // With a width and height of 0 the quad is drawn once at its own size, and the background
        // takes that same 10 × 10 area.
        m_surface.QueueTexture(nullptr, 20, 20, 0, 0, 0, kBlue, &sprite, false);
        m_surface.QueueTexture(nullptr, 0, 40, 20, 10, 0, 0x800000FF, &sprite, false);
    });
    EXPECT_EQ(Pixel(21, 21), kRed);
    // The translucent corner over the background: red 255 × 128 >> 8, blue
    // 255 × 127 >> 8.
    EXPECT_EQ(Pixel(27, 27), 0xFF7F007Eu);
    EXPECT_EQ(Pixel(30, 27), kBlack);  // no background outside the sprite
    EXPECT_EQ(Pixel(19, 21), kBlack);
    // Tiled: half blue (0x7F over black) behind every repeat, and the
    // second repeat's corner of half red over that.
    EXPECT_EQ(Pixel(1, 41), kRed);
    // (17, 47) is (7, 7) of the second repeat, inside its translucent corner. The background gives
    // blue 255 × 128 >> 8 = 127; half red over it leaves blue 127 × 127 >> 8 = 63 = 0x3F and adds
    // red 127 = 0x7F.
    EXPECT_EQ(Pixel(17, 47), 0xFF7F003Fu);
    EXPECT_EQ(Pixel(20, 41), kBlack);
}

TEST_F(PaintSurfaceTest, BackgroundsStopAtTheDirtyRectangle) {
    m_surface.SetPendingClear(kBlack);
    // The clear gets a frame of its own, so that the frame under test is dirty just where the next
    // line says.
    Frame([] {});
    Invalidate({0, 0, 25, 80});
    const Quad sprite = Sprite();
    // The sprite covers x 18 to 27 and straddles the dirty edge at 25. If the sprite alone were
    // cut there, its blue background would show at (25, 27) and (25, 21).
    Frame([&] { m_surface.QueueTexture(nullptr, 18, 20, 0, 0, 0, kBlue, &sprite, false); });
    EXPECT_EQ(Pixel(24, 27), 0xFF7F007Eu);  // the translucent corner over the background
    EXPECT_EQ(Pixel(25, 27), kBlack);
    EXPECT_EQ(Pixel(25, 21), kBlack);
}

TEST_F(PaintSurfaceTest, RefusedArgumentsQueueNothing) {
    Quad sprite = Sprite();
    const Quad transparent = Sprite(0);
    Quad noTexture = Sprite();
    noTexture.texture = 0;
    Quad negative = Sprite();
    negative.x = -1;
    // Refused in turn: no quad, a quad with alpha 0, one without a texture, and one whose corner
    // within the texture is negative.
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, nullptr, false));
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, &transparent, false));
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, &noTexture, false));
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, &negative, false));
    // The nearest positions that miss the surface: column 100 is the first past the right edge,
    // and ten columns from -10 end at -1.
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, 100, 0, 0, 0, 0, 0, &sprite, false));
    EXPECT_FALSE(m_surface.QueueTexture(nullptr, -10, 0, 0, 0, 0, 0, &sprite, false));

    // A caller's clip that misses the surface clip: true, nothing queued.
    const Rect surfaceClip{0, 0, 10, 10};
    const Rect callerClip{50, 50, 60, 60};
    m_surface.SetClipRect(&surfaceClip, nullptr);
    EXPECT_TRUE(m_surface.QueueTexture(&callerClip, 0, 0, 0, 0, 0, 0, &sprite, false));
    EXPECT_TRUE(m_surface.QueueRect(&callerClip, 0, 0, 5, 5, kRed, kRed));
    // The two calls above returned true, yet nothing was stored, so a caller can't take true to
    // mean that a command was queued.
    EXPECT_EQ(m_surface.GetCommandCount(), 0u);
    m_surface.Lock();
    Rect clip;
    m_surface.GetClipRect(&clip);
    EXPECT_TRUE(Rect::IsEmpty(&clip));  // Lock clears the clip
}

TEST_F(PaintSurfaceTest, ClipsCombineAndBoundTheDrawing) {
    m_surface.SetPendingClear(kBlack);
    Frame([&] {
        const Rect surfaceClip{0, 0, 30, 30};
        const Rect callerClip{10, 10, 50, 50};
        m_surface.SetClipRect(&surfaceClip, nullptr);
        m_surface.QueueRect(&callerClip, 0, 0, 60, 60, 0, kBlue);  // clip {10, 10, 30, 30}
        m_surface.QueueRect(nullptr, 40, 0, 10, 10, 0, kRed);      // surface clip: nothing
    });
    // Left and top edges of the combined clip are inclusive, right and bottom exclusive: blue runs
    // from 10 to 29 in both directions.
    EXPECT_EQ(Pixel(9, 15), kBlack);
    EXPECT_EQ(Pixel(10, 15), kBlue);
    EXPECT_EQ(Pixel(29, 29), kBlue);
    EXPECT_EQ(Pixel(30, 29), kBlack);
    EXPECT_EQ(Pixel(41, 1), kBlack);
}

TEST_F(PaintSurfaceTest, TextStoresAtMostMaxCharsAndIsRefusedWithoutColour) {
    const uint32_t font = CreateXFontByName("宋体", 12, 0, 0);
    ASSERT_NE(font, 0u);
    // Refused in turn: text and background colour both 0, an empty string, and a font handle of 0.
    EXPECT_FALSE(m_surface.QueueText(nullptr, 0, 0, 0, 0, 0, 0, font, "abc", 0));
    EXPECT_FALSE(m_surface.QueueText(nullptr, 0, 0, 0, 0, kRed, 0, font, "", 0));
    EXPECT_FALSE(m_surface.QueueText(nullptr, 0, 0, 0, 0, kRed, 0, 0, "abc", 0));
    // Wholly outside the image, measured: past the right edge, left of it.
    EXPECT_FALSE(m_surface.QueueText(nullptr, 100, 0, 0, 0, kRed, 0, font, "abc", 0));
    // Three characters of 6 pixels are 18 wide, so from x -18 the text ends at column -1.
    EXPECT_FALSE(m_surface.QueueText(nullptr, -18, 0, 0, 0, kRed, 0, font, "abc", 0));
    EXPECT_EQ(m_surface.GetCommandCount(), 0u);
    m_surface.SetPendingClear(kBlack);
    Frame([&] {
        // The last argument limits the characters: 3 of the 6 are drawn, filling columns 0 to 17.
        // With 0, as in the next call, the whole string is drawn.
        EXPECT_TRUE(m_surface.QueueText(nullptr, 0, 0, 0, 0, kRed, 0, font, "abcdef", 3));
        EXPECT_TRUE(m_surface.QueueText(nullptr, 0, 20, 0, 0, kRed, kBlue, font, "a b", 0));
    });
    EXPECT_EQ(Pixel(2 * 6 + 1, 1), kRed);  // third character
    EXPECT_EQ(Pixel(3 * 6 + 1, 1), kBlack);
    // The background fills every cell, the space's too, and no further.
    EXPECT_EQ(Pixel(0, 20), kBlue);
    // The glyph's ink shows one pixel in from the cell's corner; the corner itself, checked above,
    // keeps the background. The cells of "a b" span columns 0 to 17 and rows 20 to 31, and (8, 25)
    // lies in the space's cell.
    EXPECT_EQ(Pixel(1, 21), kRed);
    EXPECT_EQ(Pixel(8, 25), kBlue);
    EXPECT_EQ(Pixel(17, 31), kBlue);
    EXPECT_EQ(Pixel(18, 25), kBlack);
    EXPECT_EQ(Pixel(5, 32), kBlack);
    // The font keeps the values its owner set.
    XFont* xfont = GetXFont(font);
    // The setters return the value they replace, which is how the font's own colours are read
    // here. Drawing in red on blue has left them at black and at no background.
    EXPECT_EQ(xfont->SetTextColour(0), kBlack);
    EXPECT_EQ(xfont->SetBackColour(0), 0u);
    EXPECT_EQ(xfont->GetWidthLimit(), 0);
    DestroyXFont(font);
}

TEST_F(PaintSurfaceTest, WrappedTextIsClippedToTheDirtyRectangle) {
    const uint32_t font = CreateXFontByName("宋体", 12, 0, 0);
    m_surface.SetPendingClear(kBlack);
    Frame([] {});
    Invalidate({0, 12, 100, 24});  // only the second line
    // A width of 12 has room for one of these characters per line, so the second one starts at y
    // 12, inside the dirty rows 12 to 23. The first line is cut away.
    Frame([&] { m_surface.QueueText(nullptr, 0, 0, 12, 0, 0xFFFFFFFF, 0, font, "中文", 0); });
    EXPECT_EQ(Pixel(1, 1), kBlack);
    EXPECT_EQ(Pixel(1, 13), 0xFFFFFFFFu);
    DestroyXFont(font);
}

TEST_F(PaintSurfaceTest, RectanglesLinesAndOutlines) {
    m_surface.SetPendingClear(kBlack);
    Frame([] {});
    Invalidate({0, 0, 20, 20});
    Frame([&] {
        // The outline colour comes before the fill colour: a blue frame around red, over 10 to 39
        // in both directions, while the dirty area ends at 20.
        m_surface.QueueRect(nullptr, 10, 10, 30, 30, kBlue, kRed);
        // From outside the dirty rectangle into it: drawn in full.
        m_surface.QueueLine(nullptr, 0, 5, 60, 5, 0xFF00FF00);
        m_surface.QueueLine(nullptr, 0, 7, 60, 7, 0x0000FF00);  // no alpha: skipped
    });
    EXPECT_EQ(Pixel(15, 15), kRed);
    EXPECT_EQ(Pixel(25, 15), kBlack);  // the fill stays in the region
    EXPECT_EQ(Pixel(39, 10), kBlue);   // the outline does not
    EXPECT_EQ(Pixel(10, 10), kBlue);
    EXPECT_EQ(Pixel(55, 5), 0xFF00FF00u);
    EXPECT_EQ(Pixel(5, 7), kBlack);
}

// A surface item that records where it was asked to draw.
class RecordingItem final : public SurfaceItem {
public:
    struct Call {
        int x, y, w, h;
        bool operator==(const Call&) const = default;
    };
    // Smaller than the 30 × 20 the test asks for, so that the pixels show which of the two sizes
    // the background and the overlay follow.
    int GetWidth() override { return 6; }
    int GetHeight() override { return 4; }
    void Draw(Texture& target, int x, int y, int w, int h) override {
        calls.push_back({x, y, w, h});
        // Marks just 2 × 2 of the item's 6 × 4 pixels, which leaves background visible beside the
        // mark.
        target.FillRect(x, y, 2, 2, 0xFF00FF00);
    }
    std::vector<Call> calls;
};

TEST_F(PaintSurfaceTest, SurfaceItemsDrawBetweenBackgroundAndOverlayWhole) {
    RecordingItem item;
    const uint32_t handle = GetHandlePools()[POOL_SURFACE].Add(static_cast<SurfaceItem*>(&item));
    ASSERT_NE(handle, HandlePool::kNoHandle);
    // The handle is valid; the position is what gets this refused, as column 100 is past the right
    // edge.
    EXPECT_FALSE(m_surface.QueueSurface(nullptr, 100, 0, 5, 5, 0, kBlue, handle));
    m_surface.SetPendingClear(kBlack);
    Frame([] {});
    Invalidate({0, 0, 10, 10});  // the item reaches past it and is drawn whole
    Frame([&] {
        EXPECT_TRUE(m_surface.QueueSurface(nullptr, 8, 8, 30, 20, 0x80FFFFFF, kBlue, handle));
        // An unknown handle is no reason to refuse the command, but nothing comes of it, not even
        // its blue background.
        EXPECT_TRUE(m_surface.QueueSurface(nullptr, 40, 40, 0, 0, 0, kBlue, handle + 1));
    });
    // The item is called once and gets the queued 30 × 20 unclipped, though the dirty area ends at
    // 10.
    EXPECT_EQ(item.calls, (std::vector<RecordingItem::Call>{{8, 8, 30, 20}}));
    // Half white over the item's green, and over the background; both cover
    // the item's own 6 × 4.
    EXPECT_EQ(Pixel(8, 8), 0xFF7FFE7Fu);
    // The item's own size puts columns 8 to 13 and rows 8 to 11 under background and overlay. (13,
    // 11) is the last of these pixels and is outside the green mark, so it shows half white over
    // blue; (14, 8) and (8, 12) are the first ones beyond.
    EXPECT_EQ(Pixel(13, 11), 0xFF7F7FFEu);
    EXPECT_EQ(Pixel(14, 8), kBlack);
    EXPECT_EQ(Pixel(8, 12), kBlack);
    EXPECT_EQ(Pixel(41, 41), kBlack);  // no item behind the handle: nothing
    // The item is a local of this test, so its handle must leave the pool before the item goes out
    // of scope.
    GetHandlePools()[POOL_SURFACE].Remove(handle);
}

TEST_F(PaintSurfaceTest, PendingClearOfZeroClearsNothing) {
    Invalidate({0, 0, 100, 80});
    Frame([&] { m_surface.QueueRect(nullptr, 0, 0, 10, 10, 0, kRed); });
    // Zero means no clear rather than a clear to transparent black: the red of the frame before
    // stays.
    m_surface.SetPendingClear(0);
    Frame([] {});
    EXPECT_EQ(Pixel(1, 1), kRed);
    m_surface.SetPendingClear(kBlue);
    Frame([] {});
    // Blue alone remains, because the rectangle queued two frames earlier is not drawn again.
    EXPECT_EQ(Pixel(1, 1), kBlue);
    EXPECT_EQ(m_sink.Presented().back(), (PresentedRect{0, 0, 100, 80}));
}

TEST_F(PaintSurfaceTest, HiddenSurfacesPresentOnceMoreThenNothing) {
    m_surface.SetVisible(0);
    Invalidate({0, 0, 10, 10});
    Frame([] {});
    EXPECT_EQ(m_sink.Presented().size(), 1u);  // the hide-pending frame is presented
    Invalidate({0, 0, 10, 10});
    // The surface is hidden by now: the command leaves no pixel and the frame presents nothing,
    // although there is a dirty rectangle.
    Frame([&] { m_surface.QueueRect(nullptr, 0, 0, 10, 10, 0, kRed); });
    EXPECT_EQ(m_sink.Presented().size(), 1u);
    EXPECT_EQ(Pixel(1, 1), kBlack);
    m_surface.SetVisible(1);
    Frame([] {});
    // Showing the surface again is enough to present all of it; no call to Invalidate is needed.
    EXPECT_EQ(m_sink.Presented().back(), (PresentedRect{0, 0, 100, 80}));
}

TEST_F(PaintSurfaceTest, BlendModesAreStoredPerCommand) {
    // SetBlendMode returns the mode in force before the call. The second call would return 5 if
    // the out-of-range 5 had been stored, so its 0 shows that the mode was left alone.
    EXPECT_EQ(m_surface.SetBlendMode(5), 0);
    EXPECT_EQ(m_surface.SetBlendMode(0), 0);
    EXPECT_EQ(m_surface.GetBlendMode(), BLEND_ALPHA);
    // Dark grey instead of black, so that subtracting red leaves something to see in green and
    // blue.
    m_surface.SetPendingClear(0xFF202020);
    const Quad sprite = Sprite();
    Frame([&] {
        m_surface.SetBlendMode(BLEND_SUBTRACT);
        m_surface.QueueTexture(nullptr, 0, 0, 0, 0, 0, 0, &sprite, false);
        m_surface.SetBlendMode(BLEND_ADD);
        m_surface.QueueTexture(nullptr, 20, 0, 0, 0, 0, 0, &sprite, false);
        m_surface.SetBlendMode(BLEND_GREY);
        m_surface.QueueTexture(nullptr, 40, 0, 0, 0, 0, 0, &sprite, false);
        // The mode is back to alpha before Flush draws anything, so the three results below depend
        // on the mode each command was queued with.
        m_surface.SetBlendMode(BLEND_ALPHA);
    });
    EXPECT_EQ(Pixel(1, 1), 0xFF002020u);   // red taken away saturates at 0
    EXPECT_EQ(Pixel(21, 1), 0xFFFF2020u);  // red added saturates at 255
    EXPECT_EQ(Pixel(41, 1), 0xFF545454u);  // grey of red: (255 × 85) >> 8
}

TEST_F(PaintSurfaceTest, CommandIndicesReachPastSixteenBits) {
    m_surface.SetPendingClear(kBlack);
    constexpr int kCommands = 40000;  // 80 000 parameter units
    Frame([&] {
        // The positions repeat after 100 × 80 = 8000 commands, so each pixel is painted five
        // times. The last command, i = 39999, falls on (99, 399 % 80 = 79) over four red ones;
        // blue there shows that it was drawn last and with its own parameters. A failing ASSERT
        // leaves the lambda, not the test.
        for (int i = 0; i < kCommands; ++i) {
            ASSERT_TRUE(m_surface.QueueRect(nullptr, i % 100, (i / 100) % 80, 1, 1, 0,
                                            i == kCommands - 1 ? kBlue : kRed));
        }
    });
    // The count still stands after the flush, so it can be read once the frame is over.
    EXPECT_EQ(m_surface.GetCommandCount(), uint32_t(kCommands));
    const int last = kCommands - 1;
    EXPECT_EQ(Pixel(last % 100, (last / 100) % 80), kBlue);
}

TEST_F(PaintSurfaceTest, ResizeKeepsTheLargerImageAndFailsWithoutLosingIt) {
    Texture* image = m_surface.GetImage();
    const uint32_t handle = m_surface.GetOwnHandle();
    EXPECT_EQ(GetHandlePools()[POOL_TEXTURE].Get(handle), image);
    // A smaller size fits the image already there: the surface reports 50 while the image keeps
    // its width of 100.
    EXPECT_TRUE(m_surface.Resize(50, 40));
    EXPECT_EQ(m_surface.GetWidth(), 50);
    EXPECT_EQ(m_surface.GetImage(), image);
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_FALSE(m_surface.Resize(0, 10));

    // An image that can't be made leaves the old one in place.
    EXPECT_FALSE(m_surface.Resize(1 << 20, 1 << 20));
    EXPECT_EQ(m_surface.GetImage(), image);
    EXPECT_EQ(m_surface.GetWidth(), 50);
    // Wider but lower than the image: a new image of exactly that size.
    EXPECT_TRUE(m_surface.Resize(200, 40));
    ASSERT_NE(m_surface.GetImage(), nullptr);
    EXPECT_EQ(m_surface.GetImage()->GetWidth(), 200);
    EXPECT_EQ(m_surface.GetImage()->GetHeight(), 40);
    EXPECT_EQ(m_surface.GetHeight(), 40);
    // The handle is asked for again, since the one read at the top belonged to the earlier image.
    // The pool must lead from the current handle to the current image.
    EXPECT_EQ(GetHandlePools()[POOL_TEXTURE].Get(m_surface.GetOwnHandle()), m_surface.GetImage());
}

TEST_F(PaintSurfaceTest, StretchCopyScalesTheSourceIntoTheDestination) {
    m_surface.SetPendingClear(kBlack);
    Frame([&] {
        m_surface.QueueRect(nullptr, 0, 0, 5, 10, 0, kRed);
        m_surface.QueueRect(nullptr, 5, 0, 5, 10, 0, kBlue);
    });
    const Rect source{0, 0, 10, 10};
    const Rect dest{40, 40, 60, 60};
    m_surface.SetStretchSource(&source, nullptr);
    // Returns 1 with stretching on; the call with a null rectangle further down returns 0.
    EXPECT_EQ(m_surface.SetStretchDest(&dest, nullptr), 1);
    // An empty frame does the copying, with no call to Invalidate.
    Frame([] {});
    // The source is doubled, so destination column x comes from (x - 40) / 2: 49 gives 4, the last
    // red column, and 50 gives 5, the first blue one. The result lands in the surface's own image
    // as well as in the sink.
    EXPECT_EQ(Pixel(49, 59), kRed);
    EXPECT_EQ(Pixel(50, 40), kBlue);
    EXPECT_EQ(m_sink.Pixel(59, 59), kBlue);

    // Turning stretching off shows a hidden surface again, all of it dirty.
    m_surface.SetVisible(0);
    // Hiding takes one frame to complete; before it the state would not yet be STATE_HIDDEN.
    Frame([] {});
    ASSERT_EQ(m_surface.GetState(), PaintSurface::STATE_HIDDEN);
    Rect previous;
    EXPECT_EQ(m_surface.SetStretchDest(nullptr, &previous), 0);
    EXPECT_EQ(previous, dest);
    EXPECT_EQ(m_surface.GetState(), PaintSurface::STATE_VISIBLE);
    Rect dirty;
    m_surface.GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (Rect{0, 0, 100, 80}));
}

TEST_F(PaintSurfaceTest, PresentCopiesAnyRectangleWithoutTouchingTheDirtyOne) {
    Invalidate({0, 0, 5, 5});
    const Rect source{10, 10, 30, 20};
    const Rect destination{0, 50, 20, 60};
    // The destination comes before the source. The sink gets the destination, edges {0, 50, 20,
    // 60} turned into position and size.
    EXPECT_TRUE(m_surface.Present(&m_sink, &destination, &source));
    EXPECT_EQ(m_sink.Presented(), (std::vector<PresentedRect>{{0, 50, 20, 10}}));
    Rect dirty;
    m_surface.GetDirtyRect(&dirty);
    EXPECT_EQ(dirty, (Rect{0, 0, 5, 5}));
}

TEST_F(PaintSurfaceTest, DrawOntoQueuesTheSurfaceAsATexture) {
    // It has to outlive the frame below, because the queued command draws from its image when
    // Flush runs.
    PaintSurface other;
    ASSERT_TRUE(other.Resize(20, 20));
    other.GetImage()->Clear(kBlue);
    m_surface.SetPendingClear(kBlack);
    // Takes 10 × 10 pixels from (5, 5) of the other surface to (30, 30), so column and row 39 are
    // the last ones painted.
    Frame([&] { EXPECT_TRUE(other.DrawOnto(&m_surface, 30, 30, 5, 5, 10, 10)); });
    EXPECT_EQ(Pixel(30, 30), kBlue);
    EXPECT_EQ(Pixel(39, 39), kBlue);
    EXPECT_EQ(Pixel(40, 40), kBlack);
    EXPECT_FALSE(other.DrawOnto(nullptr, 0, 0, 0, 0, 1, 1));
}

}  // namespace

// Later opaque draws leave earlier ones only what they do not cover. Each
// scene is drawn once through the surface and once straight onto a texture,
// command by command and whole, and the two images must be the same bytes:
// whatever is cut away from an earlier command was painted over anyway.
TEST_F(PaintSurfaceTest, LaterOpaqueDrawsLeaveThePixelsOfDrawingEverything) {
    // A card: opaque with translucent corners; a striped one, opaque but for
    // one translucent column; each with its opaque runs known.
    Texture card(20, 24, 0xFFE0E0D0), striped(20, 24, 0xFF3060A0);
    // Puts 3 × 3 corners at x 0 or 17 and y 0 or 21, flush with the edges of the 20 × 24 card.
    for (int corner = 0; corner < 4; ++corner)
        card.FillRect(corner % 2 * 17, corner / 2 * 21, 3, 3, 0x40000000);
    // Splits every row into two opaque runs, columns 0 to 8 and 10 to 19; what lies under column 9
    // must still be drawn.
    striped.FillRect(9, 0, 1, 24, 0x80FFFFFF);
    // Gives each column of row 5 its own blue, up to 19 × 12 = 228, so a cut that takes the wrong
    // source column changes the result.
    for (int x = 0; x < 20; ++x) card.Row(5)[x] = 0xFF000000u | uint32_t(x * 12);
    // Called after the last change to the pixels, so that the runs match what is drawn later.
    card.FindOpaqueRuns();
    striped.FindOpaqueRuns();
    HandlePool& textures = GetHandlePools()[POOL_TEXTURE];
    const uint32_t cardHandle = textures.Add(&card), stripedHandle = textures.Add(&striped);

    enum Kind { CARD, STRIPED, TINTED, ADDED, FADED, FILL, LINE };
    struct Step {
        Kind kind;
        int x, y;
        Rect clip;  // empty: none
    };
    struct Scene {
        const char* what;
        std::vector<Step> steps;
    };
    // Overlaps are partial on purpose. In the first scene the second card starts 6 columns further
    // right and covers 14 of the first one's 20 columns, except where its own corners are
    // translucent.
    const Scene scenes[] = {
        {"a row of cards, each on the last",
         {{CARD, 5, 5, {}}, {CARD, 11, 5, {}}, {CARD, 17, 5, {}}, {CARD, 23, 6, {}}}},
        {"cards under an opaque fill", {{CARD, 10, 10, {}}, {CARD, 14, 12, {}}, {FILL, 8, 8, {}}}},
        {"striped cards cover only what their runs do",
         {{CARD, 5, 5, {}}, {STRIPED, 8, 5, {}}, {STRIPED, 12, 5, {}}}},
        {"tinted, added and faded cards cover nothing",
         {{CARD, 5, 5, {}}, {TINTED, 9, 5, {}}, {CARD, 20, 20, {}}, {ADDED, 24, 20, {}},
          {CARD, 5, 40, {}}, {FADED, 9, 40, {}}}},
        {"a clipped card covers only inside its clip",
         {{CARD, 5, 5, {}}, {CARD, 9, 5, {9, 5, 15, 20}}}},
        {"lines and outlines under a card still draw outside it",
         {{LINE, 0, 0, {}}, {FILL, 2, 2, {}}, {CARD, 4, 4, {}}}},
        {"a card above a later card's rows only", {{CARD, 5, 5, {}}, {CARD, 5, 15, {}}}},
        {"cards dealt right to left", {{CARD, 30, 5, {}}, {CARD, 22, 5, {}}, {CARD, 14, 5, {}}}},
        {"fills across a card's top and bottom",
         {{CARD, 10, 20, {}}, {FILL, 5, 0, {}}, {CARD, 10, 38, {}}, {FILL, 5, 50, {}}}},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        PaintSurface surface;
        ASSERT_TRUE(surface.Resize(60, 70));
        // Both images start from the same opaque colour, so any difference at the end comes from
        // the steps.
        Texture expected(60, 70, 0xFF204060);
        surface.GetImage()->Clear(0xFF204060);
        surface.Lock();
        for (const Step& step : scene.steps) {
            const bool isStriped = step.kind == STRIPED;
            const Texture& source = isStriped ? striped : card;
            const Quad quad{isStriped ? stripedHandle : cardHandle, 0, 0, 20, 24,
                            uint8_t(step.kind == FADED ? 200 : 255)};
            const Rect* clip = Rect::IsEmpty(&step.clip) ? nullptr : &step.clip;
            // The reference does its clipping by hand. A card at (9, 5) with clip {9, 5, 15, 20}
            // shrinks to 6 × 15 pixels, taken from (0, 0) of the card; a clip starting further in
            // would move sx and sy along with it.
            Rect area{step.x, step.y, step.x + 20, step.y + 24};
            if (clip) Rect::Intersect(&area, &area, clip);
            const int sx = area.left - step.x, sy = area.top - step.y;
            const int aw = area.right - area.left, ah = area.bottom - area.top;
            switch (step.kind) {
                case CARD:
                case STRIPED:
                case FADED:
                    surface.QueueTexture(clip, step.x, step.y, 0, 0, 0, 0, &quad, false);
                    expected.AlphaBlitFaded(area.left, area.top, source, sx, sy, aw, ah,
                                            quad.alpha);
                    break;
                case TINTED:
                    surface.QueueTexture(clip, step.x, step.y, 0, 0, 0xFF00FF00, 0, &quad, true);
                    expected.AlphaTint(area.left, area.top, source, sx, sy, aw, ah, 0xFF00FF00);
                    break;
                case ADDED: {
                    // The mode is put back at once, or later steps of the scene would be queued as
                    // additive too.
                    const int previous = surface.SetBlendMode(BLEND_ADD);
                    surface.QueueTexture(clip, step.x, step.y, 0, 0, 0, 0, &quad, false);
                    surface.SetBlendMode(previous);
                    expected.AddBlit(area.left, area.top, source, sx, sy, aw, ah, 255);
                    break;
                }
                case FILL:
                    // The reference draws fills and lines without looking at the clip, so steps of
                    // these two kinds carry an empty one. The fill goes first and the frame over
                    // it.
                    surface.QueueRect(clip, step.x, step.y, 30, 30, 0xFFFFFF00, 0xFF802020);
                    expected.BlendRect(step.x, step.y, 30, 30, 0xFF802020);
                    expected.DrawFrame(step.x, step.y, 30, 30, 0xFFFFFF00);
                    break;
                case LINE:
                    surface.QueueLine(clip, step.x, step.y, 59, 69, 0xFFFFFFFF);
                    expected.DrawLine(step.x, step.y, 59, 69, 0xFFFFFFFF);
                    break;
            }
        }
        // With the whole surface dirty nothing is lost to the dirty area, which leaves covering by
        // later draws as the reason to cut a command. The image is compared directly, so nothing
        // is presented.
        surface.Invalidate(nullptr, nullptr);
        surface.Flush();
        const Texture& actual = *surface.GetImage();
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(actual.Row(y)[x], expected.Row(y)[x]) << "at " << x << ", " << y;
    }
    // Both textures are locals, so their handles leave the pool before they are destroyed.
    textures.Remove(cardHandle);
    textures.Remove(stripedHandle);
}
