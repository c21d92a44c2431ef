/*
 * Tests the functions that reach textures through pool handles: creating, querying, drawing and
 * destroying them. A handle becomes invalid when its texture is destroyed, and calls on an invalid
 * one return 0, null or false. The texture pool is shared by all tests here, so each test destroys
 * what it creates.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/TextureHandles.h"

namespace {

class TextureHandlesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitHandlePools(); }
};

TEST_F(TextureHandlesTest, CreateQueryAndDestroy) {
    TextureHandle h = CreateTexture(10, 3, 0xFF112233);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GetTextureWidth(h, 1), 10);
    EXPECT_EQ(GetTextureWidth(h, 0), 16);  // the row stride
    EXPECT_EQ(GetTextureHeight(h), 3);
    ASSERT_NE(GetTexturePixels(h), nullptr);
    // Three rows of stride 16 make 48 pixels. Index 47 is row padding, which the fill colour
    // covers too.
    EXPECT_EQ(GetTexturePixels(h)[47], 0xFF112233u);
    EXPECT_EQ(GetTextureObject(h)->GetPixels(), GetTexturePixels(h));

    EXPECT_TRUE(FillTextureRect(h, 1, 1, 2, 1, 0x01020304));
    // The filled strip covers (1, 1) and (2, 1); row 1 starts at index 16.
    EXPECT_EQ(GetTexturePixels(h)[16 + 2], 0x01020304u);
    TextureHandle other = CreateTexture(4, 4, 0x80000000);
    ASSERT_NE(other, 0u);
    EXPECT_TRUE(BlitTexture(other, 0, 0, h, 1, 1, 2, 2));
    // Source (2, 1) is one pixel right of the blit's corner (1, 1), so it arrives at (1, 0).
    EXPECT_EQ(GetTexturePixels(other)[1], 0x01020304u);
    EXPECT_TRUE(SetTexturePixels(other, 0, 0, 0, 0, 0x000000, 32, nullptr, 0));
    // A width of 4 gives stride 8, so this is pixel (0, 3), which held 0x80000000 before keying.
    EXPECT_EQ(GetTexturePixels(other)[8 * 3], 0x00000000u);  // black keyed out

    EXPECT_TRUE(DestroyTexture(h));
    EXPECT_EQ(GetTextureObject(h), nullptr);
    EXPECT_FALSE(DestroyTexture(h));
    EXPECT_TRUE(DestroyTexture(other));
}

TEST_F(TextureHandlesTest, BadHandlesAndSizesGiveNothing) {
    EXPECT_EQ(CreateTexture(0, 5, 0), 0u);
    EXPECT_EQ(CreateTexture(5, 0, 0), 0u);
    EXPECT_EQ(CreateTexture(-1, 5, 0), 0u);
    EXPECT_EQ(CreateTexture(Texture::kMaxSide * 2, 2, 0), 0u);
    for (TextureHandle bad : {0u, 65535u, 65536u, 0xFFFFFFFFu}) {
        EXPECT_EQ(GetTextureObject(bad), nullptr);
        EXPECT_EQ(GetTextureWidth(bad, 1), 0);
        EXPECT_EQ(GetTextureHeight(bad), 0);
        EXPECT_EQ(GetTexturePixels(bad), nullptr);
        EXPECT_FALSE(FillTextureRect(bad, 0, 0, 1, 1, 0));
        EXPECT_FALSE(SetTexturePixels(bad, 0, 0, 1, 1, 0, 32, nullptr, 0));
        EXPECT_FALSE(DestroyTexture(bad));
    }
    TextureHandle h = CreateTexture(2, 2, 0);
    // Both handles must be valid, the source as well as the destination.
    EXPECT_FALSE(BlitTexture(h, 0, 0, 0, 0, 0, 1, 1));
    EXPECT_FALSE(BlitTexture(0, 0, 0, h, 0, 0, 1, 1));
    EXPECT_TRUE(DestroyTexture(h));
    EXPECT_EQ(GetSurfaceItem(1), nullptr);
}

TEST_F(TextureHandlesTest, AFullPoolGivesZero) {
    std::vector<TextureHandle> handles;
    // Fills the pool until creation fails, which is reported as handle 0.
    for (;;) {
        TextureHandle h = CreateTexture(1, 1, 0);
        if (h == 0) break;
        handles.push_back(h);
    }
    EXPECT_EQ(GetHandlePools()[POOL_TEXTURE].GetCount(), 65535u);
    EXPECT_EQ(RegisterTexture(std::make_unique<Texture>(1, 1, 0)), 0u);  // deleted, not leaked
    for (TextureHandle h : handles) ASSERT_TRUE(DestroyTexture(h));
    TextureHandle again = CreateTexture(1, 1, 0);
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(DestroyTexture(again));
}

}  // namespace
