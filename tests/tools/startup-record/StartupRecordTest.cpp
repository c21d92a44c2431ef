// The start-up record writer and the record's field readers: the bytes the
// client reads at each offset, names converted to GBK, bad arguments refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/dataservice/StartupRecord.h"
#include "platform/files/TempFolder.h"

namespace {

namespace pd = platform::dataservice;

int RunTool(const std::string& args) {
    std::string command = std::string(STARTUP_RECORD_PATH) + " " + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StartupRecordTest, WritesEveryFieldAtItsOffset) {
    platform::files::TempFolder folder;
    const std::string out = folder / "k.rec";
    // "玩家" given as UTF-8 on the command line; the record holds GBK.
    ASSERT_EQ(0, RunTool("--out " + out +
                         " --host 127.0.0.1 --port 4321 --area 7 --num 12 --login alice"
                         " --word 99 --name \xE7\x8E\xA9\xE5\xAE\xB6"));
    const std::string r = folder.ReadFile("k.rec");
    ASSERT_EQ(pd::kStartupRecordSize, r.size());
    EXPECT_EQ("127.0.0.1", pd::RecordText(r.data(), pd::kRecordHost));
    EXPECT_EQ("4321", pd::RecordText(r.data(), pd::kRecordPort));
    EXPECT_EQ(99u, pd::RecordU32(r.data(), pd::kRecordWord));
    EXPECT_EQ(7u, pd::RecordU32(r.data(), pd::kRecordAreaId));
    EXPECT_EQ(12u, pd::RecordU32(r.data(), pd::kRecordNumId));
    EXPECT_EQ("alice", pd::RecordText(r.data(), pd::kRecordLogin));
    EXPECT_EQ("\xCD\xE6\xBC\xD2", pd::RecordText(r.data(), pd::kRecordName));
    EXPECT_EQ('\0', r[7]);
}

TEST(StartupRecordTest, BadArgumentsWriteNothing) {
    platform::files::TempFolder folder;
    const std::string out = folder / "k.rec";
    const std::string base = "--out " + out + " --host h --area 1 --num 2 --login a";
    for (const std::string& args : {base, base + " --port 70000", base + " --port x",
                                    base + " --port 1 --area -1", base + " --port 1 --word"}) {
        EXPECT_EQ(2, RunTool(args)) << args;
        EXPECT_EQ("", folder.ReadFile("k.rec")) << args;
    }
}

TEST(StartupRecordTest, FieldsFullToTheirWidthStayBounded) {
    pd::StartupRecordFields f;
    f.host = std::string(40, 'h');
    f.name = std::string(254, 'n') + "\xCD\xE6";  // the character would end at byte 256
    const std::string r = pd::BuildStartupRecord(f);
    EXPECT_EQ(std::string(31, 'h'), pd::RecordText(r.data(), pd::kRecordHost));
    EXPECT_EQ(std::string(254, 'n'), pd::RecordText(r.data(), pd::kRecordName));
    // A reader never runs past a field that has no NUL.
    std::string full(pd::kStartupRecordSize, 'x');
    EXPECT_EQ(std::string(32, 'x'), pd::RecordText(full.data(), pd::kRecordPort));
}

}  // namespace
