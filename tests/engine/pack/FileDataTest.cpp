/*
 * Checks how files are loaded by name from the disk and from attached zip packs, how packs are
 * attached and refused, and how disk files are found by wildcard. Each test writes its own
 * archives and loose files into a temporary folder that the fixture makes the work folder, so
 * relative names resolve there. Encrypted entries are composed by hand, written raw, and patched
 * in the finished archive. Results are compared together with the log lines they cause. Attached
 * packs and the work folder outlive a single call, so the fixture resets both after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Environment.h"
#include "engine/pack/FileData.h"
#include "engine/pack/ZipCrypto.h"
#include "platform/files/TempFolder.h"
#include "tests/support/LogLines.h"

using ::testing::ElementsAre;

namespace {

struct ZipEntry {
    std::string name;
    std::string data;
    // Null writes a plain entry; any other value selects the hand-made encrypted path in WriteZip.
    const char* password = nullptr;
    bool stored = false;
    // Flagged as followed by a data descriptor, as streaming zip tools
    // write them: the password check byte is then the top byte of the DOS
    // time instead of the CRC's.
    bool descriptor = false;
};

// The DOS date and time every fixture entry carries (time 0x1234).
constexpr uLong kDosDate = 0x5A3C1234;

// Compresses everything in one call. The negative window bits leave out the zlib header and
// trailer, because a zip entry holds a bare deflate stream.
std::string RawDeflate(const std::string& data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound depends on the settings given to deflateInit2, so it is asked for afterwards. With
    // that much room a single Z_FINISH call can reach Z_STREAM_END.
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Builds the value from the highest byte down: bytes 34 12 with width 2 give 0x12, then 0x1234. A
// width above 4 would push bits out of the result, and at() throws when a damaged offset leaves
// the string.
uint32_t ReadLe(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

// Sets flag bits of the named entries in both their local and central
// headers.
void MarkFlags(std::string& zip, const std::vector<std::pair<std::string, char>>& flags) {
    // The end record has a fixed 22 bytes when no comment follows, so it is found by counting back
    // from the end. The signature check below catches a wrong position.
    size_t end = zip.size() - 22;  // no archive comment
    ASSERT_EQ(ReadLe(zip, end, 4), 0x06054b50u);
    // The end record holds the offset of the central directory at byte 16 and the number of
    // entries at byte 10.
    size_t at = ReadLe(zip, end + 16, 4);
    for (uint32_t n = ReadLe(zip, end + 10, 2); n > 0; --n) {
        ASSERT_EQ(ReadLe(zip, at, 4), 0x02014b50u);
        size_t nameLength = ReadLe(zip, at + 28, 2);
        std::string name = zip.substr(at + 46, nameLength);
        for (const auto& [flagged, bits] : flags) {
            if (flagged != name) continue;
            // The low flag byte sits at offset 8 of a central header but at offset 6 of a local
            // one. OR keeps the bits minizip has already set.
            zip[at + 8] = static_cast<char>(zip[at + 8] | bits);
            // The central header stores where its local header begins, so the local headers need
            // not be walked.
            size_t local = ReadLe(zip, at + 42, 4);
            zip[local + 6] = static_cast<char>(zip[local + 6] | bits);
        }
        // A central header is 46 fixed bytes followed by name, extra field and comment. All three
        // lengths must be added, or the next signature check fails.
        at += 46 + nameLength + ReadLe(zip, at + 30, 2) + ReadLe(zip, at + 32, 2);
    }
}

// Writes a zip archive with minizip. Debian's minizip can't be trusted
// with encryption (its writer's cipher is broken and its reader refuses
// passwords), so encrypted entries are made here (header, deflate,
// ZipCrypto), written raw and flagged afterwards.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    std::vector<std::pair<std::string, char>> flags;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.dosDate = kDosDate;
        // Taken over the plain data, before deflating and encrypting, since a zip entry's CRC
        // describes the unpacked bytes.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()),
                          static_cast<uInt>(entry.data.size()));
        int method = entry.stored ? 0 : Z_DEFLATED;
        // In raw mode minizip stores the bytes as given, without compressing them itself.
        bool raw = entry.password != nullptr;
        ASSERT_EQ(
            zipOpenNewFileInZip3_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    method, entry.stored ? 0 : 9, raw ? 1 : 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0),
            ZIP_OK);
        std::string bytes = entry.data;
        if (raw) {
            // The encryption header is 12 bytes: ten of filler and two from the CRC or time. The
            // last one is the check byte a reader compares after decrypting. With a descriptor it
            // is 0x5A3C1234 >> 8 cut to one byte, 0x12.
            std::string header = "0123456789";
            header += static_cast<char>(crc >> 16);
            header += static_cast<char>(entry.descriptor ? kDosDate >> 8 : crc >> 24);
            bytes = header + (entry.stored ? entry.data : RawDeflate(entry.data));
            // Header and data are encrypted in one run, because the cipher's keys advance with
            // every byte and the data continues from the state the header leaves.
            ZipCrypto(entry.password)
                .Encrypt(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
            // Bit 0 marks an encrypted entry and bit 3 a data descriptor, so the value is 9 or 1.
            flags.emplace_back(entry.name, entry.descriptor ? 1 | 8 : 1);
        }
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())),
                  ZIP_OK);
        if (raw) {
            // Minizip saw only the finished bytes, so it must be told the unpacked size and CRC.
            ASSERT_EQ(zipCloseFileInZipRaw64(zip, entry.data.size(), crc), ZIP_OK);
        } else {
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    if (flags.empty()) return;
    // Patching has to wait until zipClose has written the central directory, which MarkFlags
    // walks.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MarkFlags(bytes, flags);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The loaded bytes, or "<null>"; checks the zero after them.
std::string Load(const char* path, bool diskOnly = false) {
    // Starts nonzero so that an empty file compares equal only if the loader itself sets the size
    // to 0.
    size_t size = 12345;
    void* buffer = LoadFileData(path, &size, diskOnly);
    if (!buffer) return "<null>";
    std::string bytes(static_cast<const char*>(buffer), size);
    EXPECT_EQ(static_cast<const char*>(buffer)[size], '\0') << path;
    FreeFileBuffer(buffer);
    return bytes;
}

class FileDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SetWorkFolder(temp.Path().c_str()), 1); }
    // Runs before the members are destroyed, so packs are detached while the temporary folder
    // still exists.
    void TearDown() override {
        DetachAllPacks();
        SetWorkFolder("");
    }
    // The upper-cased, backslashed form packs are named by in log lines.
    std::string PackName(const std::string& relative) const {
        // The whole absolute path is converted, folder included. The cast to unsigned char matters
        // because toupper is undefined for negative values.
        std::string name = temp / relative;
        for (char& c : name)
            c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return name;
    }

    platform::files::TempFolder temp;
    testsupport::ScopedEngineLog log{"FileDataTest"};
};

TEST_F(FileDataTest, DiskFirstThenPacksInAttachOrder) {
    WriteZip(temp / "Game.Dat", {{"res/a.png", "pack a"}, {"Res/Shared.txt", "first pack"}});
    // Both packs hold the shared name in different case, so the attach order decides. The two
    // empty entries differ too: a deflated one still has a few compressed bytes, a stored one has
    // none.
    WriteZip(temp / "Other.Dat", {{"res/shared.TXT", "second pack"},
                                  {"only.txt", "second only"},
                                  {"empty.txt", ""},
                                  {"empty.bin", "", nullptr, true}});
    temp.WriteFile("Res/Disk.txt", "from disk");
    temp.WriteFile("res/a.png", "disk wins");
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, false), 1);
    ASSERT_EQ(AttachPack((temp / "Other.Dat").c_str(), "", false), 1);

    std::string absolute = temp / "Res/Disk.txt";
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Res\\Disk.txt", "from disk"},
        {"res/a.png", "disk wins"},
        {"Res\\Shared.txt", "first pack"},
        {"RES/SHARED.TXT", "first pack"},
        {"ONLY.txt", "second only"},
        {absolute.c_str(), "from disk"},
        {"empty.txt", ""},
        {"empty.bin", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Load(c.path), c.expected) << c.path;
    EXPECT_TRUE(log.TakeNew().empty());

    // An empty file must give a real buffer of size 0 with its closing zero, so that callers can
    // tell it from a missing file, which gives null.
    temp.WriteFile("Res/Disk.txt", "");
    size_t size = 99;
    void* empty = LoadFileData("Res/Disk.txt", &size, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(static_cast<char*>(empty)[0], '\0');
    FreeFileBuffer(empty);
    FreeFileBuffer(nullptr);
}

TEST_F(FileDataTest, MissingFilesLogWhereTheyWereLookedFor) {
    WriteZip(temp / "Game.Dat", {{"x.txt", "in pack"}});
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, false), 1);
    std::string absolute = temp / "x.txt";
    EXPECT_EQ(Load(absolute.c_str()), "<null>");  // absolute: never searched in packs
    EXPECT_EQ(Load("x.txt", true), "<null>");     // disk only
    EXPECT_EQ(Load("Res/none.png"), "<null>");
    EXPECT_EQ(Load(""), "<null>");
    // Null and empty names fail without a log line, which is why the list below has no entry for
    // them. A null size pointer is accepted as well.
    EXPECT_EQ(LoadFileData(nullptr, nullptr, false), nullptr);
    temp.MakeFolder("folder.txt");
    EXPECT_EQ(Load("folder.txt"), "<null>");  // a folder is no file: the packs are asked
    EXPECT_EQ(LoadFromPacks("x.txt", nullptr, (temp / "missing.dat").c_str()), nullptr);
    // Disk misses are logged with the name as given, pack misses with the entry name upper-cased
    // and backslashed.
    EXPECT_THAT(log.TakeNew(),
                ElementsAre("Can't load '" + absolute + "' from local disk.",
                            "Can't find 'x.txt' from local disk.",
                            "Can't find 'RES\\NONE.PNG' from all packs.",
                            "Can't find 'FOLDER.TXT' from all packs.",
                            "Can't find 'X.TXT' from packs '" + temp / "missing.dat" + "'."));

    size_t size = 0;
    // The pack is picked by its absolute path, and the case of that path does not matter: GAME.DAT
    // selects Game.Dat.
    void* named = LoadFromPacks("X.TXT", &size, (temp / "GAME.DAT").c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(static_cast<char*>(named), size), "in pack");
    FreeFileBuffer(named);
}

TEST_F(FileDataTest, AttachRefusesDuplicatesAndBadArchives) {
    WriteZip(temp / "Game.Dat", {{"a", "a"}});
    temp.WriteFile("NotZip.Dat", "this is not a zip archive at all");
    std::vector<char> zip;
    {
        std::string whole = temp.ReadFile("Game.Dat");
        // The end record is the last thing in a zip, so half the file has lost it along with the
        // way to the directory.
        temp.WriteFile("Cut.Dat", whole.substr(0, whole.size() / 2));
    }
    EXPECT_EQ(AttachPack(nullptr, nullptr, false), 0);
    EXPECT_EQ(AttachPack("", nullptr, false), 0);
    EXPECT_EQ(AttachPack("Missing.Dat", nullptr, false), 0);
    EXPECT_EQ(AttachPack("NotZip.Dat", nullptr, false), 0);
    EXPECT_EQ(AttachPack("Cut.Dat", nullptr, false), 0);
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, false), 1);
    // The same archive counts as attached whatever the case, whether the path is relative or
    // absolute, and whatever the last argument is. The refusals leave the first attachment
    // working.
    EXPECT_EQ(AttachPack("GAME.DAT", nullptr, false), 0);
    EXPECT_EQ(AttachPack((temp / "game.dat").c_str(), nullptr, true), 0);
    EXPECT_EQ(Load("A"), "a");
}

TEST_F(FileDataTest, ArchiveIsOpenedByItsRealName) {
    // Only the comparison is upper-cased: on a case-sensitive disk the
    // upper-cased name would be another file.
    WriteZip(temp / "mixed.Dat", {{"a", "real"}});
    // Needs a case-sensitive disk: elsewhere this call would overwrite the first archive and the
    // load would return "impostor".
    WriteZip(temp / "MIXED.DAT", {{"a", "impostor"}});
    ASSERT_EQ(AttachPack("mixed.Dat", nullptr, false), 1);
    EXPECT_EQ(Load("a"), "real");
}

TEST_F(FileDataTest, OverlongPathsAndPasswordsAreRefused) {
    // A pack's absolute path may have 255 characters, its password too.
    std::string fits(255 - temp.Path().size() - 4, 'x');
    // The x's fill what the folder and the four characters of ".Dat" leave of 255; a folder path
    // of 20 characters leaves 231. One more character passes the limit.
    std::string tooLong = fits + "y";
    WriteZip(temp / (fits + ".Dat"), {{"a", "a"}});
    WriteZip(temp / (tooLong + ".Dat"), {{"b", "b"}});
    EXPECT_EQ(AttachPack((tooLong + ".Dat").c_str(), nullptr, false), 0);
    // The refused password must be tried first: once the pack is attached, another attempt would
    // fail as a duplicate and prove nothing about the length.
    EXPECT_EQ(AttachPack((fits + ".Dat").c_str(), std::string(256, 'k').c_str(), false), 0);
    EXPECT_EQ(AttachPack((fits + ".Dat").c_str(), std::string(255, 'k').c_str(), false), 1);
    EXPECT_EQ(Load("a"), "a");
    EXPECT_EQ(Load("b"), "<null>");
    std::string climbing = "sub/" + std::string(260, 'p') + "/../../" + fits + ".Dat";
    EXPECT_EQ(AttachPack(climbing.c_str(), nullptr, false), 0);  // never cut to fit

    std::string longName(400, 'n');
    EXPECT_EQ(Load(longName.c_str()), "<null>");
    EXPECT_EQ(Load(("/" + longName).c_str()), "<null>");
    EXPECT_THAT(log.TakeNew(),
                ElementsAre("Can't find 'B' from all packs.",
                            "Can't find '" + std::string(400, 'N') + "' from all packs.",
                            "Can't load '/" + longName + "' from local disk."));
}

TEST_F(FileDataTest, PasswordsOfEncryptedEntries) {
    const char* secret = "s3cret-pack-password";
    const std::string streamed = "written by a streaming tool";
    // Its check byte must come from the time: the CRC's top byte differs.
    ASSERT_NE(crc32(0, reinterpret_cast<const Bytef*>(streamed.data()),
                    static_cast<uInt>(streamed.size())) >>
                  24,
              (kDosDate >> 8) & 0xFF);
    WriteZip(temp / "Locked.Dat", {{"deflated.txt", std::string(500, 'd'), secret},
                                   {"stored.txt", "stored bytes", secret, true},
                                   {"plain.txt", "plain"},
                                   {"streamed.txt", streamed, secret, false, true}});
    // Holds the same names unencrypted, so a search that went on past the locked pack would show
    // up as "backup".
    WriteZip(temp / "Backup.Dat", {{"deflated.txt", "backup"}, {"stored.txt", "backup"}});
    ASSERT_EQ(AttachPack("Locked.Dat", secret, false), 1);
    EXPECT_EQ(Load("deflated.txt"), std::string(500, 'd'));
    EXPECT_EQ(Load("STORED.TXT"), "stored bytes");
    EXPECT_EQ(Load("streamed.txt"), streamed);
    DetachAllPacks();

    std::string locked = PackName("Locked.Dat");
    struct Case {
        const char* password;
        const char* what;
    } wrong[] = {{"wrong password", "a wrong password"}, {nullptr, "no password at all"}};
    for (const Case& c : wrong) {
        // Attaching succeeds even with a wrong password; the failure appears only when an
        // encrypted entry is loaded.
        ASSERT_EQ(AttachPack("Locked.Dat", c.password, false), 1);
        ASSERT_EQ(AttachPack("Backup.Dat", nullptr, false), 1);
        // A found entry that can't be read ends the search: the backup is
        // not tried.
        size_t size = 77;
        EXPECT_EQ(LoadFileData("deflated.txt", &size, false), nullptr) << c.what;
        // A failed load resets the caller's size instead of leaving the old 77.
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(Load("stored.txt"), "<null>") << c.what;
        EXPECT_EQ(Load("plain.txt"), "plain") << c.what;
        // The message says "load" and names the pack, unlike the "find" message for an entry that
        // no pack has. The plain entry adds no line.
        EXPECT_THAT(log.TakeNew(),
                    ElementsAre("Can't load 'DEFLATED.TXT' from packs '" + locked + "'.",
                                "Can't load 'STORED.TXT' from packs '" + locked + "'."))
            << c.what;
        DetachAllPacks();
    }
    for (const std::string& line : log.Messages()) EXPECT_EQ(line.find(secret), std::string::npos);
}

TEST_F(FileDataTest, CloseAfterUseReopensForEachSearch) {
    WriteZip(temp / "Sound.Dat", {{"a.wav", "A"}, {"b.wav", "B"}, {"c.wav", "C"}});
    ASSERT_EQ(AttachPack("Sound.Dat", nullptr, true), 1);
    // c first (indexes a, b, c on the way), then a by the index, then b.
    EXPECT_EQ(Load("c.wav"), "C");
    EXPECT_EQ(Load("a.wav"), "A");
    EXPECT_EQ(Load("B.WAV"), "B");
    // Where an open file can still be read after removal, a kept handle would go on delivering
    // "A". The null result below therefore shows that the archive was closed between searches.
    std::remove((temp / "Sound.Dat").c_str());
    EXPECT_EQ(Load("a.wav"), "<null>");  // can't be reopened: skipped silently
    EXPECT_THAT(log.TakeNew(), ElementsAre("Can't find 'A.WAV' from all packs."));
}

TEST_F(FileDataTest, NamesCompareByCharacterNotByByte) {
    // "\x81\x61" and "\x81\x41" are different double-byte characters whose
    // trail bytes happen to be 'a' and 'A'; upper-casing must not make them
    // one.
    WriteZip(temp / "Game.Dat",
             {{"\x81\x61/x.txt", "lower trail"}, {std::string(300, 'L'), "long"}, {"z", "z"}});
    ASSERT_EQ(AttachPack("Game.Dat", nullptr, false), 1);
    EXPECT_EQ(Load("\x81\x61\\X.TXT"), "lower trail");
    EXPECT_EQ(Load("\x81\x41\\x.txt"), "<null>");
    EXPECT_EQ(Load("Z"), "z");  // found past an entry whose name is too long to read
}

TEST_F(FileDataTest, DamagedArchivesNeverGiveWrongBytes) {
    const std::string deflated(300, 'x');
    // One entry is plain and deflated, the other encrypted and stored, so the damage reaches both
    // ways of reading.
    WriteZip(temp / "Good.Dat", {{"deflated.txt", deflated}, {"stored.txt", "stored", "pw", true}});
    const std::string good = temp.ReadFile("Good.Dat");
    auto attempt = [&](const std::string& bytes) {
        temp.WriteFile("Bad.Dat", bytes);
        // Without this the next attempt would be refused as a duplicate of Bad.Dat and its bytes
        // would go untested.
        DetachAllPacks();
        // Refusing the archive is a valid outcome. If it is accepted, each entry must load exactly
        // or not at all.
        if (!AttachPack("Bad.Dat", "pw", false)) return;
        std::string a = Load("deflated.txt");
        std::string b = Load("stored.txt");
        EXPECT_TRUE(a == "<null>" || a == deflated);
        EXPECT_TRUE(b == "<null>" || b == "stored");
    };
    for (size_t i = 0; i < good.size(); ++i) {
        std::string flipped = good;
        // XOR with 0xFF inverts all eight bits, so the byte is sure to change whatever it was.
        // Together with the cut below, this covers damage at each position and each shorter
        // length, including the empty file.
        flipped[i] = static_cast<char>(flipped[i] ^ 0xFF);
        attempt(flipped);
        attempt(good.substr(0, i));
    }
}

TEST_F(FileDataTest, FindDiskFileEnumeratesFilesOnly) {
    temp.WriteFile("Shot001.png", "");
    temp.WriteFile("shot002.PNG", "");
    temp.WriteFile("Shot003.bmp", "");
    // Matches the pattern by name, so only the check for folders keeps it out of the results.
    temp.MakeFolder("Shot004.png");
    // With no search begun there is nothing to continue, so null gives null.
    EXPECT_EQ(FindDiskFile(nullptr), nullptr);
    std::vector<std::string> found;
    // A pattern starts a search and null asks for its next match, until null comes back. Case is
    // ignored, and the order of the results is checked too.
    for (const char* name = FindDiskFile("Shot???.png"); name; name = FindDiskFile(nullptr)) {
        found.push_back(name);
    }
    EXPECT_THAT(found, ElementsAre("Shot001.png", "shot002.PNG"));
    EXPECT_EQ(FindDiskFile(nullptr), nullptr);
    // Only the bare file name is returned, even when the pattern has a folder in front.
    EXPECT_STREQ(FindDiskFile((temp / "*.bmp").c_str()), "Shot003.bmp");
    EXPECT_STREQ(FindDiskFile("*.png"), "Shot001.png");  // a new pattern restarts
    EXPECT_EQ(FindDiskFile("none*"), nullptr);
    EXPECT_EQ(FindDiskFile("missing\\*.png"), nullptr);

    // A double-byte character is one character for '?' and is never
    // case-folded: "\x81\x41" is not "\x81\x61".
    temp.WriteFile("\x81\x61.txt", "");
    EXPECT_EQ(FindDiskFile("\x81\x41.txt"), nullptr);
    EXPECT_STREQ(FindDiskFile("\x81\x61.TXT"), "\x81\x61.txt");
    EXPECT_STREQ(FindDiskFile("?.txt"), "\x81\x61.txt");
}

}  // namespace
