/*
 * Checks how file names written the Windows way are matched to real files on a case-sensitive
 * disk. Paths go through ResolvePath, which is compared as plain text, and the opening and kind
 * tests use equally loose spellings. Special care goes to GBK names, whose second byte can look
 * like a backslash or a letter. The files live in a temporary folder that each fixture test gets
 * anew, so a test may add files without disturbing the others.
 */
#include <gtest/gtest.h>

#include "platform/files/Files.h"
#include "platform/files/TempFolder.h"

using platform::files::FolderEntry;
using platform::files::ListFolder;
using platform::files::ResolvePath;
using platform::files::TempFolder;

namespace {

// Each test starts with one nested file and one at the top, both in mixed case, so a spelling in
// another case can only be found by folding.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.WriteFile("Res/Cards/Back.PNG", "back");
        temp.WriteFile("Config.ini", "[GAME]");
    }
    TempFolder temp;
};

TEST_F(FilesTest, WindowsSpellingsReachTheFileOnDisk) {
    // Backslashes become slashes and each name takes its case from the disk. "." and ".." stay in
    // the result: the path is matched part by part, not shortened.
    struct Case {
        const char* written;
        const char* onDisk;
    } cases[] = {
        {"Res/Cards/Back.PNG", "Res/Cards/Back.PNG"},
        {"Res\\Cards\\Back.PNG", "Res/Cards/Back.PNG"},
        {"res\\cards\\back.png", "Res/Cards/Back.PNG"},
        {"RES/CARDS/BACK.png", "Res/Cards/Back.PNG"},
        {"config.INI", "Config.ini"},
        {"Res\\.\\Cards\\..\\Cards\\back.png", "Res/./Cards/../Cards/Back.PNG"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolvePath((temp / c.written).c_str()), temp / c.onDisk) << c.written;
    }
}

TEST_F(FilesTest, MissingNamesKeepTheirSpellingBelowMatchedFolders) {
    // "res" is corrected to "Res" from the disk, while New.txt keeps its given case because
    // nothing matches it. A file about to be created thus lands in the existing folder.
    EXPECT_EQ(ResolvePath((temp / "res\\New.txt").c_str()), temp / "Res/New.txt");
    // Once a folder is missing nothing below it can be matched, so only the separators change.
    EXPECT_EQ(ResolvePath((temp / "gone\\Cards\\x").c_str()), temp / "gone/Cards/x");
    // Empty and null paths both give an empty string.
    EXPECT_EQ(ResolvePath(""), "");
    EXPECT_EQ(ResolvePath(nullptr), "");
}

TEST_F(FilesTest, ExactNameWinsOverAnotherCase) {
    // The folder now holds two names that differ only in case, and each spelling must reach its
    // own file.
    temp.WriteFile("config.ini", "lower");
    EXPECT_EQ(ResolvePath((temp / "config.ini").c_str()), temp / "config.ini");
    EXPECT_EQ(ResolvePath((temp / "Config.ini").c_str()), temp / "Config.ini");
}

TEST_F(FilesTest, GbkTrailByteIsNotASeparator) {
    // 0x95 0x5C is one GBK character whose trail byte is '\'.
    std::string name = "\x95\x5C.txt";
    temp.WriteFile(name, "x");
    EXPECT_EQ(ResolvePath((temp / name).c_str()), temp / name);
    // Opening has to treat the trail byte as resolving does, or it would look for a folder that is
    // not there.
    platform::files::FileHandle file(platform::files::OpenFile((temp / name).c_str(), "rb"));
    EXPECT_NE(file, nullptr);
}

TEST_F(FilesTest, DoubleByteCharactersAreNeverCaseFolded) {
    // "\x81\x61" and "\x81\x41" are two characters whose trail bytes have
    // the values of 'a' and 'A': folding them would open another file.
    temp.WriteFile("\x81\x61.txt", "x");
    // No file has this first character, so the whole name stays as written, including the
    // upper-case extension.
    EXPECT_EQ(ResolvePath((temp / "\x81\x41.TXT").c_str()), temp / "\x81\x41.TXT");
    // Here the first character matches byte for byte and only the ASCII extension is folded, so
    // the name on disk is found.
    EXPECT_EQ(ResolvePath((temp / "\x81\x61.TXT").c_str()), temp / "\x81\x61.txt");
}

TEST(NameMatchTest, CaseIsIgnoredForSingleBytesOnly) {
    using platform::files::MatchesWildcard;
    using platform::files::SameNameIgnoringCase;
    // One pair below is written as split literals because 'a' and 'A' are hex digits and would be
    // read as part of the escape before them.
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } names[] = {
        {"Config.ini", "CONFIG.INI", true},
        {"a", "ab", false},
        {"\x81\x61", "\x81\x61", true},
        {"\x81\x61", "\x81\x41", false},
        {"\x81"
         "a",
         "\x81"
         "A",
         false},  // a lead with a trail is one character
        {"", "", true},
    };
    for (const Case& c : names)
        EXPECT_EQ(SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;

    // '?' stands for exactly one character, which may be two bytes long, and '*' for a run of any
    // length, even none. Matching ignores ASCII case and must cover the whole name, so "*.bmp"
    // does not accept "a.bmp.txt".
    struct Pattern {
        const char* pattern;
        const char* name;
        bool matches;
    } patterns[] = {
        {"Shot???.png", "Shot001.png", true},
        {"Shot???.png", "shot002.PNG", true},
        {"Shot???.png", "Shot01.png", false},
        {"Shot???.png", "Shot0001.png", false},
        {"*.bmp", "a.bmp", true},
        {"*.bmp", "a.bmp.txt", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbY", false},
        {"*", "anything", true},
        {"**x", "x", true},
        {"?.txt", "\x81\x61.txt", true},  // one character
        {"??.txt", "\x81\x61.txt", false},
        {"\x81\x41*", "\x81\x61.txt", false},
        {"*a.txt", "\x81\x61.txt", false},  // the trail byte is no 'a'
        {"[1].txt", "[1].txt", true},       // brackets are plain characters
        {"[1].txt", "1.txt", false},
    };
    for (const Pattern& c : patterns) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

TEST_F(FilesTest, OpenAndKinds) {
    platform::files::FileHandle file(
        platform::files::OpenFile((temp / "RES\\CARDS\\BACK.PNG").c_str(), "rb"));
    ASSERT_NE(file, nullptr);
    // The zeroed buffer is larger than the file, so the four bytes read are followed by a
    // terminator for the string comparison.
    char bytes[8] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file.get()), 4u);
    EXPECT_STREQ(bytes, "back");
    EXPECT_EQ(platform::files::OpenFile((temp / "nothing.bin").c_str(), "rb"), nullptr);
    EXPECT_TRUE(platform::files::IsDirectory((temp / "res\\cards").c_str()));
    EXPECT_FALSE(platform::files::IsDirectory((temp / "config.ini").c_str()));
    EXPECT_TRUE(platform::files::IsRegularFile((temp / "config.ini").c_str()));
    EXPECT_FALSE(platform::files::IsRegularFile((temp / "Res").c_str()));
}

TEST_F(FilesTest, ListFolderIsSortedAndMarksFolders) {
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(temp.Path().c_str(), entries));
    // Only direct children are listed: Cards, one level down, is absent, and so are "." and "..".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "Config.ini");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[1].name, "Res");
    EXPECT_TRUE(entries[1].isDirectory);
    EXPECT_FALSE(ListFolder((temp / "missing").c_str(), entries));
    // A failed listing empties the vector, so the two entries from the call above do not linger.
    EXPECT_TRUE(entries.empty());
}

TEST(ExecutableTest, FolderHoldsTheRunningProgram) {
    std::string path = platform::files::ExecutablePath();
    std::string folder = platform::files::ExecutableFolder();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(folder.back(), '/');
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(path.rfind(folder, 0), 0u);
    // Ties the test to the name of its executable, which must contain FilesTest.
    EXPECT_NE(path.find("FilesTest"), std::string::npos);
    EXPECT_TRUE(platform::files::IsRegularFile(path.c_str()));
}

TEST(TempFolderTest, RemovesItsFolder) {
    std::string path;
    {
        TempFolder temp;
        path = temp.Path();
        temp.WriteFile("a/b.txt", "data");
        EXPECT_EQ(temp.ReadFile("a/b.txt"), "data");
    }
    // The path was copied out, so it can still be checked after the inner scope has destroyed the
    // folder object.
    EXPECT_FALSE(platform::files::IsDirectory(path.c_str()));
}

}  // namespace
