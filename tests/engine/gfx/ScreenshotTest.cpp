#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Environment.h"
#include "engine/gfx/Screenshot.h"
#include "platform/files/TempFolder.h"

namespace {

// Screenshots go to the working folder: a fresh one per test.
class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SetWorkFolder(folder.Path().c_str()), 1); }
    void TearDown() override { SetWorkFolder(""); }
    bool Exists(const std::string& name) { return !folder.ReadFile(name).empty(); }
    // What the painter does for a screenshot without a name.
    bool Shoot(int code) {
        std::string name = NextScreenshotName(ImageFormatOf(code));
        return !name.empty() && SaveTexture(image, name.c_str(), code);
    }
    platform::files::TempFolder folder;
    Texture image{4, 3, 0xFF336699};
};

TEST_F(ScreenshotTest, NumbersStartAtTheCount) {
    ASSERT_TRUE(Shoot(IMAGE_PNG));
    ASSERT_TRUE(Shoot(IMAGE_PNG));
    EXPECT_TRUE(Exists("Shot000.PNG"));
    EXPECT_TRUE(Exists("Shot001.PNG"));
    ASSERT_TRUE(Shoot(0x1013));  // low byte: BMP, counted apart
    EXPECT_TRUE(Exists("Shot000.BMP"));
}

TEST_F(ScreenshotTest, GapsNeverLeadToAnOverwrite) {
    folder.WriteFile("Shot000.BMP", "first");
    folder.WriteFile("shot002.bmp", "third");  // letter case does not matter
    ASSERT_TRUE(Shoot(IMAGE_BMP));
    EXPECT_EQ(folder.ReadFile("shot002.bmp"), "third");
    EXPECT_EQ(folder.ReadFile("Shot000.BMP"), "first");
    std::string shot = folder.ReadFile("Shot003.BMP");
    ASSERT_GT(shot.size(), 54u);
    EXPECT_EQ(shot.substr(0, 2), "BM");
}

// The count, not the highest number, decides where the search starts.
TEST_F(ScreenshotTest, TheCountIsTheFirstNumberTried) {
    folder.WriteFile("Shot003.BMP", "d");
    folder.WriteFile("Shot004.BMP", "e");
    ASSERT_TRUE(Shoot(IMAGE_BMP));
    EXPECT_GT(folder.ReadFile("Shot002.BMP").size(), 54u);
    EXPECT_FALSE(Exists("Shot005.BMP"));
    EXPECT_EQ(folder.ReadFile("Shot003.BMP"), "d");
}

// "???" stands for three characters as the disk search reads them: a GBK
// double-byte character is one, so "Shot中1" (three bytes) is not counted
// and "Shot中12" is; neither are other extensions, other lengths or folders.
TEST_F(ScreenshotTest, OnlyNamesOfThreeCharactersAreCounted) {
    for (const char* name : {"Shot中1.BMP", "Shot中12.BMP", "Shot中34.bmp", "Shot01.BMP",
                             "Shot0001.BMP", "Shot000.PNG"})
        folder.WriteFile(name, "x");
    folder.MakeFolder("Shot000.BMP");
    ASSERT_TRUE(Shoot(IMAGE_BMP));
    EXPECT_GT(folder.ReadFile("Shot002.BMP").size(), 54u);
    EXPECT_FALSE(Exists("Shot001.BMP"));
}

TEST_F(ScreenshotTest, PastOneThousandTheNumbersGoOnUpwards) {
    char name[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "Shot%03d.TGA", i);
        folder.WriteFile(name, "x");
    }
    ASSERT_TRUE(Shoot(IMAGE_TGA));
    ASSERT_TRUE(Shoot(IMAGE_TGA));  // "Shot1000" is not counted
    EXPECT_TRUE(Exists("Shot1000.TGA"));
    EXPECT_TRUE(Exists("Shot1001.TGA"));
    EXPECT_EQ(folder.ReadFile("Shot999.TGA"), "x");
}

TEST_F(ScreenshotTest, UnknownCodesSaveTheOwnFormatCompressed) {
    // A folder of that name is not counted, but its name is taken.
    folder.MakeFolder("Shot000.ZGF");
    char expected[MAX_PATH_LENGTH];
    ASSERT_TRUE(Environment::MakeAbsolutePath(expected, "Shot001.ZGF"));
    EXPECT_EQ(NextScreenshotName(IMAGE_ZGF), expected);
    ASSERT_TRUE(Shoot(0x99));
    std::string shot = folder.ReadFile("Shot001.ZGF");
    ASSERT_GT(shot.size(), 48u);
    EXPECT_EQ(shot.substr(1, 3), "ZGF");
    EXPECT_EQ(shot[34], 1);
}

}  // namespace
