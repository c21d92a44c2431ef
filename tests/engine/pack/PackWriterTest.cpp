// Packs written by PackWriter, read back through FileData: deflated and
// stored entries, sealed with a password or not, and the pack settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pack/FileData.h"
#include "engine/pack/PackSettings.h"
#include "engine/pack/PackWriter.h"
#include "platform/files/TempFolder.h"

namespace {

class PackWriterTest : public ::testing::Test {
protected:
    // Attached packs outlive a single test object, so they are dropped here; one left behind could
    // answer a later test's lookup.
    void TearDown() override { DetachAllPacks(); }

    // The entry's bytes from the pack attached with `password`, or "<none>".
    std::string Read(const std::string& pack, const char* password, const char* entry) {
        // Detaching first means the entry can come from no pack but this one, opened with the
        // password given here and not one from an earlier call.
        DetachAllPacks();
        EXPECT_EQ(1, AttachPack(pack.c_str(), password, false));
        size_t size = 0;
        void* bytes = LoadFromPacks(entry, &size, "");
        if (!bytes) return "<none>";
        std::string text(static_cast<const char*>(bytes), size);
        // The caller owns the loaded buffer; the text has copied its bytes by now.
        FreeFileBuffer(bytes);
        return text;
    }

    platform::files::TempFolder files;
};

TEST_F(PackWriterTest, EntriesReadBackWithTheirPassword) {
    // Text long enough to deflate, a binary entry and an empty one.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    // The length is given because the bytes start with a zero, where a plain C string would end:
    // four escaped bytes and "PNG" make 7.
    const std::string binary("\x00\x01\xFF\x89PNG", 7);
    struct Case {
        const char* password;
        bool deflate;
    };
    // A null password and an empty one both leave the entries unsealed, which is how `sealed` is
    // worked out below.
    for (const Case& c :
         {Case{nullptr, true}, Case{"", false}, Case{"secret", true}, Case{"secret", false}}) {
        SCOPED_TRACE(std::string(c.password ? c.password : "null") +
                     (c.deflate ? " deflated" : " stored"));
        const std::string path = files / "pack.dat";
        PackWriter writer;
        ASSERT_TRUE(writer.Open(path.c_str()));
        ASSERT_TRUE(writer.Add("dir/Text.txt", text.data(), text.size(), c.password, c.deflate));
        ASSERT_TRUE(writer.Add("bin.dat", binary.data(), binary.size(), c.password, c.deflate));
        ASSERT_TRUE(writer.Add("empty", "", 0, c.password, c.deflate));
        ASSERT_TRUE(writer.Close());

        const bool sealed = c.password && *c.password;
        // The entry was added as "dir/Text.txt"; finding it under this name shows that lookup
        // ignores case and takes a backslash for a slash.
        EXPECT_EQ(text, Read(path, c.password, "dir\\text.TXT"));
        EXPECT_EQ(binary, Read(path, c.password, "bin.dat"));
        EXPECT_EQ("", Read(path, c.password, "empty"));
        // A sealed entry opens only with its password.
        EXPECT_EQ(sealed ? "<none>" : binary, Read(path, "wrong", "bin.dat"));
        // An unsealed entry opens whatever password the pack was attached with, while a sealed one
        // stays shut without its own.
        EXPECT_EQ(sealed ? "<none>" : text, Read(path, nullptr, "dir/Text.txt"));
    }
}

// Add and Close fail on a writer that was not opened, and Open fails when the folders of its path
// don't exist.
TEST_F(PackWriterTest, NothingIsAddedToAPackThatIsNotOpen) {
    PackWriter writer;
    EXPECT_FALSE(writer.Add("a", "x", 1, nullptr));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(writer.Open((files / "missing/folder/pack.dat").c_str()));
}

TEST_F(PackWriterTest, PackPasswordSetting) {
    files.WriteFile("with.ini", "[V10]\nKey=00\n[Packs]\nPackPassword=abc123\n");
    files.WriteFile("without.ini", "[V10]\nKey=00\n");
    // A key with an empty value counts as no key, so it gives the default just like a missing key
    // or a missing file.
    files.WriteFile("empty.ini", "[Packs]\nPackPassword=\n");
    EXPECT_EQ("abc123", LoadPackPassword((files / "with.ini").c_str()));
    EXPECT_EQ(kDefaultPackPassword, LoadPackPassword((files / "without.ini").c_str()));
    EXPECT_EQ(kDefaultPackPassword, LoadPackPassword((files / "empty.ini").c_str()));
    EXPECT_EQ(kDefaultPackPassword, LoadPackPassword((files / "absent.ini").c_str()));
    // The checks above would still pass if the constant changed, since they compare with the
    // constant itself; this one pins its text.
    EXPECT_STREQ("ReXuvaPemoLWZBNCHF", kDefaultPackPassword);
}

}  // namespace
