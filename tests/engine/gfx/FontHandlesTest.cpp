/*
 * Drives the handle-based font calls with a synthetic glyph source, so that text sizes come out as
 * fixed numbers. The fixture prepares the shared handle pools and puts the synthetic opener in
 * place around each test. The tests then create fonts by handle, query them, destroy them, and
 * check what stale handles, null arguments and a full pool give back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/FontHandles.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"

namespace {

class FontHandlesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The function-local static keeps InitHandlePools to one call per process, even when a
        // repeated run sets the suite up again.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
    }
    void SetUp() override {
        m_previous = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    }
    void TearDown() override { text::SetGlyphSourceOpener(m_previous); }
    text::GlyphSourceOpener m_previous = nullptr;
};

TEST_F(FontHandlesTest, FontsAreMadeQueriedAndDestroyedByHandle) {
    const uint32_t font = CreateXFontByName("宋体", 12, 0, 0);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(GetXFontHeight(font), 12);
    EXPECT_STREQ(GetXFontLogFont(font)->lfFaceName, "宋体");
    // Height sits in the upper 32 bits and width in the lower: 6 + 6 + 12 = 24. Below, a limit of
    // 30 fits five of the seven letters, giving two lines of 12.
    EXPECT_EQ(MeasureXFontText(font, 0, 0, "ab中", 0), (uint64_t(12) << 32) | 24);
    EXPECT_EQ(MeasureXFontText(font, 30, 0, "aaaaaaa", 0), (uint64_t(24) << 32) | 30);
    EXPECT_EQ(GetXFont(font)->GetWidthLimit(), 0);  // restored after measuring
    EXPECT_EQ(MeasureXFontText(font, 0, 0, "", 0), 0u);
    EXPECT_EQ(MeasureXFontText(font, 0, 0, nullptr, 0), 0u);
    int x = 0, index = 0, pastHalf = 0;
    EXPECT_TRUE(GetXFontTextX(font, "ab中", 2, true, &x));
    EXPECT_EQ(x, 24);
    // x = 10 lies in the second letter, which spans 6 to 12, and beyond its middle at 9.
    EXPECT_TRUE(HitTestXFontText(font, "abc", 10, &index, &pastHalf));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pastHalf, 1);
    EXPECT_TRUE(DestroyXFont(font));
    EXPECT_FALSE(DestroyXFont(font));
    EXPECT_EQ(GetXFontHeight(font), 0);
    EXPECT_EQ(GetXFontLogFont(font), nullptr);
    EXPECT_EQ(MeasureXFontText(font, 0, 0, "a", 0), 0u);
    EXPECT_FALSE(GetXFontTextX(font, "a", 0, false, &x));
    EXPECT_FALSE(HitTestXFontText(font, "a", 0, &index, &pastHalf));
}

TEST_F(FontHandlesTest, StyleFlagsReachTheLogFont) {
    const uint32_t grey = CreateXFontByName("宋体", 12, 0x10000000, 0);
    const uint32_t heavy = CreateXFontByName("宋体", 12, 6, 0);
    ASSERT_NE(grey, 0u);
    ASSERT_NE(heavy, 0u);
    EXPECT_EQ(GetXFontLogFont(grey)->lfWeight, 400);
    EXPECT_EQ(GetXFont(grey)->GetGlyphFormat(), text::GGO_GRAY8_BITMAP);
    EXPECT_EQ(GetXFontLogFont(heavy)->lfWeight, 900);
    DestroyXFont(grey);
    DestroyXFont(heavy);
    EXPECT_EQ(CreateXFont(nullptr, 0, 0), 0u);
    EXPECT_EQ(CreateXFontByName(nullptr, 12, 0, 0), 0u);
}

TEST_F(FontHandlesTest, LongFaceNamesAreCutToThirtyOneBytes) {
    const uint32_t font = CreateXFontByName("0123456789012345678901234567890123456789", 12, 0, 0);
    ASSERT_NE(font, 0u);
    EXPECT_STREQ(GetXFontLogFont(font)->lfFaceName, "0123456789012345678901234567890");
    DestroyXFont(font);
}

TEST_F(FontHandlesTest, AFullPoolGivesNoFontAndLeaksNone) {
    HandlePool& fonts = GetHandlePools()[POOL_XFONT];
    int dummy = 0;
    std::vector<uint32_t> taken;
    // Dummy entries fill the pool until Add refuses. They are removed again below because other
    // tests share this pool.
    for (uint32_t h; (h = fonts.Add(&dummy)) != HandlePool::kNoHandle;) taken.push_back(h);
    EXPECT_EQ(CreateXFontByName("宋体", 12, 0, 0), 0u);
    for (uint32_t h : taken) fonts.Remove(h);
    const uint32_t font = CreateXFontByName("宋体", 12, 0, 0);
    EXPECT_NE(font, 0u);
    DestroyXFont(font);
}

}  // namespace
