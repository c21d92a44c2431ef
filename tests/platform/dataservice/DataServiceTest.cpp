// Start-up records by key: only a well-formed key can name a file, and the
// record comes back byte for byte whatever its size (the framework checks it).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dataservice/DataService.h"
#include "platform/files/TempFolder.h"

namespace {

namespace pd = platform::dataservice;

TEST(DataServiceTest, KeysAreCheckedBeforeAnyFileIsNamed) {
    struct Case {
        const char* key;
        bool valid;
    };
    // Keys may be 64 bytes long but not 65. Both strings must outlive the table below, which keeps
    // only their c_str pointers.
    const std::string longest(64, 'k'), tooLong(65, 'k');
    // Letters, digits, '-', '_' and single dots pass. Two dots in a row, separators of either
    // kind, spaces and non-ASCII bytes do not.
    const Case cases[] = {
        {"player1", true}, {"A-b_c.9", true}, {longest.c_str(), true}, {tooLong.c_str(), false},
        {"", false},       {"../x", false},   {"a..b", false},         {"a/b", false},
        {"a\\b", false},   {"a b", false},    {"键", false},           {"~x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.valid, pd::IsValidKey(c.key)) << c.key;
    EXPECT_FALSE(pd::IsValidKey(nullptr));
}

TEST(DataServiceTest, RecordsAreReadFromTheLoadedFolder) {
    platform::files::TempFolder folder;
    // The record is mostly zero bytes with text at offset 8, so a reader that stopped at a zero
    // would lose data.
    std::string record(660, '\0');
    std::memcpy(&record[8], "127.0.0.1", 9);
    folder.WriteFile("SharedData/seat1.rec", record);
    // A record one byte shorter is served with its real size of 659, neither padded nor refused.
    folder.WriteFile("SharedData/short.rec", std::string(659, 's'));
    // This file exists beside SharedData, so the "../outside" lookup below fails because of its
    // key and not for lack of a file.
    folder.WriteFile("outside.rec", record);
    ASSERT_TRUE(pd::IsPresentIn(folder.Path()));
    pd::OnLoad(folder.Path());
    pd::DynamicDataSource* source = pd::KDVInterface();
    ASSERT_NE(nullptr, source);

    int seat = source->FindData("seat1");
    ASSERT_GE(seat, 0);
    // Asking for the same key again gives the same index.
    EXPECT_EQ(seat, source->FindData("seat1"));
    ASSERT_EQ(660, source->GetDataSize(seat));
    EXPECT_EQ(0, std::memcmp(record.data(), source->GetData(seat), 660));
    int shortOne = source->FindData("short");
    EXPECT_EQ(659, source->GetDataSize(shortOne));

    for (const char* key : {"missing", "../outside", "..", "SharedData/seat1"})
        EXPECT_EQ(-1, source->FindData(key)) << key;
    // Indexes that name no record give a null pointer or a size of 0.
    EXPECT_EQ(nullptr, source->GetData(-1));
    EXPECT_EQ(0, source->GetDataSize(99));
}

}  // namespace
