/*
 * Loads images into texture handles, once by file name and once from bytes in memory, and checks
 * that a failed load gives handle 0. The size argument picks the way: 0 means the pointer is a
 * file name, another size means it is the data itself. The handle pools are set up once, before
 * the first test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/HandlePool.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/res/TextureLoader.h"
#include "platform/files/TempFolder.h"

namespace {

class TextureLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitHandlePools(); }
    platform::files::TempFolder folder;
};

TEST_F(TextureLoaderTest, LoadsFilesByNameAndBytesInMemory) {
    Texture picture(5, 4, 0x80FF8000);
    std::string name = folder / "picture.png";
    ASSERT_TRUE(picture.SavePng(name.c_str()));
    TextureHandle fromFile = LoadTexture(name.c_str(), 0);
    ASSERT_NE(fromFile, 0u);
    EXPECT_EQ(GetTextureWidth(fromFile, 1), 5);
    EXPECT_EQ(GetTexturePixels(fromFile)[0], 0x80FF8000u);

    std::string bytes = folder.ReadFile("picture.png");
    TextureHandle fromBytes = LoadTexture(bytes.data(), bytes.size());
    ASSERT_NE(fromBytes, 0u);
    EXPECT_NE(fromBytes, fromFile);
    EXPECT_EQ(GetTextureHeight(fromBytes), 4);
    EXPECT_TRUE(DestroyTexture(fromFile));
    EXPECT_TRUE(DestroyTexture(fromBytes));
}

TEST_F(TextureLoaderTest, FailuresGiveZero) {
    std::string missing = folder / "missing.png";
    EXPECT_EQ(LoadTexture(missing.c_str(), 0), 0u);
    folder.WriteFile("junk.png", "not an image at all");
    std::string junk = folder / "junk.png";
    EXPECT_EQ(LoadTexture(junk.c_str(), 0), 0u);  // the file buffer is freed all the same
    // The 15 bytes not listed are zero. The size of 18 is passed along, so the array is read as
    // data and not as a name.
    const char tgaWithId[18] = {1, 0, 2};
    EXPECT_EQ(LoadTexture(tgaWithId, sizeof tgaWithId), 0u);
    EXPECT_EQ(LoadTexture(nullptr, 0), 0u);
}

}  // namespace
