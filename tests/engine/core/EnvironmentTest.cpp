/*
 * Checks how paths are joined, made absolute and resolved against the working folder, down to
 * opening the files they name. The CombinePath tests need no disk: a path and a base go in and a
 * buffer comes out. The fixture tests first set the working folder, which GetFullPath and
 * MakeAbsolutePath then read, so the fixture clears it after each of them. Separators, letter
 * case, length limits and names outside ASCII are each followed through these calls. The last test
 * covers the shared format buffer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Environment.h"
#include "engine/core/GrowBuffer.h"
#include "platform/files/Files.h"
#include "platform/files/TempFolder.h"

namespace {

struct CombineCase {
    const char* path;
    const char* base;
    const char* expected;
};

// N is deduced from the array, so callers pass their table without a count.
template <size_t N>
void ExpectCombined(const CombineCase (&cases)[N]) {
    for (const CombineCase& c : cases) {
        char out[MAX_PATH_LENGTH] = {};
        // The returned pointer carries meaning: out for a path that was built, the caller's own
        // pointer for an absolute path, null for a failure.
        EXPECT_EQ(Environment::CombinePath(c.path, c.base, out), out) << c.path << " on " << c.base;
        EXPECT_STREQ(out, c.expected) << c.path << " on " << c.base;
    }
}

TEST(CombinePathTest, FoldsLeadingComponentsIntoTheBase) {
    // Only leading "." and ".." are folded, so "a/../b.png" keeps its dots. A leading separator
    // goes back to the root of the base's drive. With base "..\Game\", the first ".." of
    // "..\..\a.png" cancels Game, but the second meets another ".." and has to be kept. The result
    // takes the base's separator, or '\' when the base is empty.
    const CombineCase cases[] = {
        {"..\\Res\\a.png", "D:\\Game\\Bin\\", "D:\\Game\\Res\\a.png"},
        {"Res/a.png", "D:\\Game\\Bin\\", "D:\\Game\\Bin\\Res\\a.png"},
        {".\\a.ini", "D:\\Game\\Bin\\", "D:\\Game\\Bin\\a.ini"},
        {"\\Res\\a.png", "D:\\Game\\Bin\\", "D:\\Res\\a.png"},
        {"x/y.png", "D:/Game/Bin/", "D:/Game/Bin/x/y.png"},
        {"a/../b.png", "D:/Game/Bin/", "D:/Game/Bin/a/../b.png"},
        {"a.png", "D:\\Game\\Bin", "D:\\Game\\Bin\\a.png"},
        {"..\\..\\a.png", "..\\Game\\", "..\\..\\a.png"},
        {"..\\a.png", "..\\", "..\\..\\a.png"},
        {"Res\\a.png", "", "Res\\a.png"},
        {"Res/sub\\a.png", "", "Res\\sub\\a.png"},
        // Paths of this system: '/' separators, absolute from '/'.
        {"../Res/a.png", "/opt/game/bin/", "/opt/game/Res/a.png"},
        {"./Config.ini", "/opt/game/bin/", "/opt/game/bin/Config.ini"},
        {"Res\\a.png", "/opt/game/", "/opt/game/Res/a.png"},
        {"..\\Res\\a.png", "/opt/game/bin/", "/opt/game/Res/a.png"},
    };
    ExpectCombined(cases);
}

TEST(CombinePathTest, DotDotStopsAtTheRoot) {
    const CombineCase cases[] = {
        {"..\\..\\..\\a.png", "D:\\Game\\", "D:\\a.png"},
        {"..\\..\\x\\a.png", "D:\\", "D:\\x\\a.png"},
        {"../../../../a", "/opt/game/", "/a"},
        {"\\..\\a", "D:\\Game\\", "D:\\..\\a"},
    };
    ExpectCombined(cases);
}

TEST(CombinePathTest, AbsolutePathsComeBackAsThePointerPassed) {
    // The text put in beforehand shows that an absolute path is handed back without writing to
    // out.
    char out[MAX_PATH_LENGTH] = "untouched";
    const char* drive = "C:\\Other\\a.png";
    const char* rooted = "/usr/share/a.png";
    EXPECT_EQ(Environment::CombinePath(drive, "D:\\Game\\", out), drive);
    EXPECT_EQ(Environment::CombinePath(rooted, "D:\\Game\\", out), rooted);
    EXPECT_STREQ(out, "untouched");
}

TEST(CombinePathTest, NullInputsAndOverlongResultsFail) {
    char out[MAX_PATH_LENGTH];
    EXPECT_EQ(Environment::CombinePath(nullptr, "D:\\", out), nullptr);
    EXPECT_EQ(Environment::CombinePath("a", nullptr, out), nullptr);
    EXPECT_EQ(Environment::CombinePath("a", "D:\\", nullptr), nullptr);

    // Three characters for the drive, 250 letters and one separator make 254, so the names that
    // follow bring the result to 258, 259 and 260. The longest accepted is 259.
    std::string base = "D:\\" + std::string(250, 'b') + "\\";             // 254 characters
    EXPECT_EQ(Environment::CombinePath("abcd", base.c_str(), out), out);  // 258 fits
    EXPECT_EQ(std::strlen(out), 258u);
    EXPECT_EQ(Environment::CombinePath("abcde", base.c_str(), out), out);  // 259 fits
    // Marks the buffer again after two successful calls, to show that the failing one leaves it
    // alone.
    std::strcpy(out, "untouched");
    EXPECT_EQ(Environment::CombinePath("abcdef", base.c_str(), out), nullptr);  // 260 does not
    EXPECT_STREQ(out, "untouched");
}

TEST(CombinePathTest, GbkTrailBytesAreNotSeparators) {
    // "\x95\x5C" is one character whose trail byte is '\': no separator, so
    // the slash stays the separator and nothing is folded at it.
    char out[MAX_PATH_LENGTH];
    ASSERT_EQ(Environment::CombinePath("\x95\x5C/a.png", "/opt/", out), out);
    EXPECT_STREQ(out, "/opt/\x95\x5C/a.png");
    // The base's last folder is that same two-byte character. ".." must remove both bytes, not
    // stop at the trail byte as if it were a separator.
    ASSERT_EQ(Environment::CombinePath("..\\\x95\x5C.png", "D:\\Game\\\x95\x5C\\", out), out);
    EXPECT_STREQ(out, "D:\\Game\\\x95\x5C.png");
}

class WorkFolderTest : public ::testing::Test {
protected:
    // The working folder outlives a test. Clearing it here, before temp is destroyed, keeps the
    // next test from starting in this test's folder.
    void TearDown() override { SetWorkFolder(""); }
    platform::files::TempFolder temp;
};

TEST_F(WorkFolderTest, InitTakesTheExecutableFolder) {
    ASSERT_EQ(Environment::Init(nullptr), 1);
    std::string folder = platform::files::ExecutableFolder();
    EXPECT_EQ(GetModuleFolder(nullptr), folder);
    EXPECT_EQ(GetWorkFolder(), folder);
    EXPECT_EQ(GetEngineInstance(), nullptr);
    // The address of a local variable is no module, yet the executable's folder still comes back.
    int marker = 0;
    const char* scratch = GetModuleFolder(&marker);
    EXPECT_EQ(scratch, folder);
    // Two char pointers are compared by address, so this says that the text sits in a different
    // buffer from the one for null. The line above compares with a std::string and so checks the
    // text.
    EXPECT_NE(scratch, GetModuleFolder(nullptr));
}

TEST_F(WorkFolderTest, SetWorkFolderAcceptsExistingAbsoluteFolders) {
    temp.MakeFolder("Games");
    temp.WriteFile("file.txt", "x");
    std::string games = temp / "Games";
    ASSERT_EQ(SetWorkFolder((games + "//").c_str()), 1);
    // The two trailing slashes become one.
    EXPECT_EQ(GetWorkFolder(), games + "/");
    ASSERT_EQ(SetWorkFolder((temp / "GAMES").c_str()), 1);  // matched without regard to case
    // The folder is stored in the spelling passed in, GAMES, not in the one on disk.
    EXPECT_EQ(GetWorkFolder(), temp / "GAMES/");

    std::string kept = GetWorkFolder();
    // A relative name, a missing folder, a plain file and an unknown drive are all refused, and
    // the folder set before stays in force.
    for (const std::string& bad : {std::string("Games"), temp / "missing", temp / "file.txt",
                                   std::string("Q:\\NoSuchFolder\\")}) {
        EXPECT_EQ(SetWorkFolder(bad.c_str()), 0) << bad;
        EXPECT_EQ(GetWorkFolder(), kept);
    }
    EXPECT_EQ(SetWorkFolder(""), 1);
    EXPECT_STREQ(GetWorkFolder(), "");
}

TEST_F(WorkFolderTest, DriveFoldersAreStoredWithBackslashes) {
    // Here "C:/Games" names the folder "C:" below the current directory,
    // which lets the drive form be looked up on disk.
    temp.MakeFolder("C:/Games");
    // The relative lookup needs this folder as the current directory, so all calls run before it
    // is put back and the checks come last.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    int stored = SetWorkFolder("C:/Games//");
    std::string folder = GetWorkFolder();
    // Copied into a string because the next GetFullPath call writes over the same buffer.
    std::string climbed = GetFullPath("..\\Res\\a.png");
    std::string nested = GetFullPath("Res/a.png");
    std::filesystem::current_path(previous);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(folder, "C:\\Games\\");
    EXPECT_EQ(climbed, "C:\\Res\\a.png");
    EXPECT_EQ(nested, "C:\\Games\\Res\\a.png");
}

TEST_F(WorkFolderTest, SetWorkFolderRefusesAFolderTooLongToStore) {
    // Grows in steps of eleven characters until it passes 300.
    std::string deep = temp.Path();
    while (deep.size() < 300) deep += "abcdefghij/";
    temp.MakeFolder(deep.substr(temp.Path().size()));
    ASSERT_EQ(SetWorkFolder(temp.Path().c_str()), 1);
    // The folder exists on disk, so its length is the only reason left to refuse it.
    EXPECT_EQ(SetWorkFolder(deep.c_str()), 0);
    EXPECT_EQ(GetWorkFolder(), temp.Path());
}

TEST_F(WorkFolderTest, GetFullPathResolvesAgainstTheWorkingFolder) {
    ASSERT_EQ(SetWorkFolder(temp.Path().c_str()), 1);
    char out[MAX_PATH_LENGTH] = {};
    const char* first = GetFullPath("Res/a.png", out);
    EXPECT_EQ(first, temp / "Res/a.png");
    EXPECT_STREQ(out, first);
    // The result stays in the shared buffer, and out receives a copy of it.
    EXPECT_NE(first, out);
    const char* second = GetFullPath("b.ini");
    EXPECT_EQ(second, first);  // one shared buffer, overwritten
    EXPECT_EQ(std::string(second), temp / "b.ini");

    const char* absolute = "/etc/hostname";
    // An absolute path comes back as the pointer passed but is copied to out as well, whereas
    // CombinePath leaves out untouched.
    EXPECT_EQ(GetFullPath(absolute, out), absolute);
    EXPECT_STREQ(out, absolute);
    EXPECT_EQ(GetFullPath(nullptr, out), nullptr);

    ASSERT_EQ(SetWorkFolder(""), 1);
    // Without a working folder the path stays relative and its slashes become backslashes.
    EXPECT_STREQ(GetFullPath("Res/sub\\a.png"), "Res\\sub\\a.png");
}

TEST_F(WorkFolderTest, MakeAbsolutePathPrefixesRelativePathsOnly) {
    ASSERT_EQ(SetWorkFolder(temp.Path().c_str()), 1);
    // The working folder is rooted at '/', so its results keep '/'.
    const std::string folder = temp.Path();
    // Unlike GetFullPath, this only joins: "..\x" keeps its dots as "../x". Paths that start with
    // a drive or either separator get no prefix. Those starting with a drive or '\' use '\', and
    // the rest use '/'. The 0x5C inside a two-byte character is not converted.
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"Res/a.png", folder + "Res/a.png"},
        {"Res\\a.png", folder + "Res/a.png"},
        {"..\\x", folder + "../x"},
        {"D:/Game/a.png", "D:\\Game\\a.png"},
        {"\\Res\\a.png", "\\Res\\a.png"},
        {"/opt\\a.png", "/opt/a.png"},
        {"\x95\x5C\\b", folder + "\x95\x5C/b"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH_LENGTH];
        ASSERT_EQ(Environment::MakeAbsolutePath(out, c.path), out) << c.path;
        EXPECT_EQ(std::string(out), c.expected);
    }
    char out[MAX_PATH_LENGTH];
    EXPECT_EQ(Environment::MakeAbsolutePath(nullptr, "a"), nullptr);
    EXPECT_EQ(Environment::MakeAbsolutePath(out, nullptr), nullptr);
    // Folder and name together make exactly MAX_PATH_LENGTH characters, which leaves no room for
    // the closing NUL. One character less fits.
    std::string longName(MAX_PATH_LENGTH - temp.Path().size(), 'n');
    EXPECT_EQ(Environment::MakeAbsolutePath(out, longName.c_str()), nullptr);
    longName.pop_back();
    EXPECT_EQ(Environment::MakeAbsolutePath(out, longName.c_str()), out);
}

// The install folder comes from the file system as UTF-8, and the game's
// relative names are GBK with '\\' separators. A UTF-8 byte before a
// separator is no GBK lead with its trail: the separator stays one, whether
// the run of UTF-8 bytes before it is odd or even.
TEST_F(WorkFolderTest, NonAsciiInstallFoldersResolveAndOpen) {
    const char* folders[] = {
        reinterpret_cast<const char*>(u8"新游戏"),  // nine bytes: the last would pair with '/'
        reinterpret_cast<const char*>(u8"游戏"),
        reinterpret_cast<const char*>(u8"Jeux vidéo"),
        reinterpret_cast<const char*>(u8"ゲーム\u00e9"),
    };
    for (const char* name : folders) {
        SCOPED_TRACE(name);
        const std::string install = temp / name + "/";
        // The bin folder must exist before SetWorkFolder will accept it.
        temp.MakeFolder(std::string(name) + "/bin");
        // The two files hold different words, so the text read back tells which of them a path led
        // to.
        temp.WriteFile(std::string(name) + "/Res/a.png", "climbed");
        temp.WriteFile(std::string(name) + "/bin/Res/b.png", "nested");
        ASSERT_EQ(SetWorkFolder((install + "bin").c_str()), 1);
        EXPECT_EQ(GetWorkFolder(), install + "bin/");

        struct Case {
            const char* path;
            // The path keeps the caller's spelling, RES/A.PNG, and OpenFile finds the file without
            // regard to case.
            std::string expected;
            const char* content;
        } cases[] = {
            {"..\\Res\\a.png", install + "Res/a.png", "climbed"},
            {"..\\RES\\A.PNG", install + "RES/A.PNG", "climbed"},
            {".\\Res\\b.png", install + "bin/Res/b.png", "nested"},
            {"Res/b.png", install + "bin/Res/b.png", "nested"},
        };
        for (const Case& c : cases) {
            const char* full = GetFullPath(c.path);
            ASSERT_NE(full, nullptr) << c.path;
            EXPECT_EQ(std::string(full), c.expected) << c.path;
            // Opening the file shows that the bytes of the path still name something on disk,
            // which comparing strings alone would not prove.
            platform::files::FileHandle file(platform::files::OpenFile(full, "rb"));
            ASSERT_TRUE(file) << c.path;
            char text[16] = {};
            EXPECT_STREQ(std::fgets(text, sizeof text, file.get()), c.content) << c.path;
        }
        char absolute[MAX_PATH_LENGTH];
        // MakeAbsolutePath reads the same working folder by its own route, so it is checked with
        // these names too.
        ASSERT_EQ(Environment::MakeAbsolutePath(absolute, "Res\\b.png"), absolute);
        EXPECT_EQ(std::string(absolute), install + "bin/Res/b.png");
        EXPECT_TRUE(platform::files::IsRegularFile(absolute));
    }
}

TEST(FormatBufferTest, IsZeroFilledForTheSizeAsked) {
    char* text = Environment::GetFormatBuffer(100);
    // Leaves old text behind, so the zeros checked below can't be just memory that nobody had
    // used. The second request is also larger, which covers a buffer that has to grow.
    std::memset(text, 'x', 100);
    char* again = Environment::GetFormatBuffer(5000);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(again[i], 0) << i;
}

}  // namespace
