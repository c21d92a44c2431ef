// The client in this process against the table server: it logs in and
// shows the table with its four seats; broken game messages (a wrong size,
// an unknown id) change nothing on the table; and when the server closes the
// connection the red line and the 10 s countdown come and the run ends by
// itself.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

// The server waits for the table to settle, sends the broken messages, then
// a last message that is the test's signal that they have all been handed
// over, and closes the connection a while later.
constexpr const char* kScript =
    "wait 1500\n"
    "send-inner 1032 01\n"        // a turn one byte long
    "send-inner 1030 01 00 00\n"  // a deal cut short
    "send-inner 1057 "
    "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f"
    " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 00 01 02 03 04 05 06 07\n"  // too short
    "send-inner 4000 01 02 03 04\n"  // an id no game message has
    "send-inner 1023 00\n"           // below the game's ids
    "wait 1500\n"
    "close\n";

TEST(ClientTableTest, LogsInShowsTheTableIgnoresBrokenMessagesAndClosesWithTheServer) {
    const std::string script = e2e::WriteScript("ClientTableTest", kScript);
    std::vector<std::string> args = {"--port", "0", "--room", "--script", script};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-table", port);

    struct Seen {
        bool online = false;
        int users = 0;
        std::vector<uint32_t> before, after;
        size_t brokenSeen = 0;
        int framesAfterBroken = 0;
        bool savedTable = false;
        int framesWithUsers = 0;
    } seen;
    e2e::ProbedModule module;
    const std::string folder = e2e::DataFolder();
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();  // keeps the server's output pipe from filling up
        if (table.Online()) {
            seen.online = true;
            seen.users = table.Frame()->GetUserCount();
        }
        if (seen.online && seen.users == 4) ++seen.framesWithUsers;
        if (!seen.savedTable && seen.framesWithUsers > 15) {
            seen.savedTable =
                platform::window::headless::SaveWindowPng(table.GetHwnd(), folder + "E2eTable.png");
        }
        const auto& messages = module.seen.gameMessages;
        // The table as it stood before the first broken message is dispatched.
        if (seen.before.empty() && !messages.empty()) seen.before = table.TablePixels();
        if (messages.size() >= 3 && seen.after.empty() && ++seen.framesAfterBroken > 30)
            seen.after = table.TablePixels();
        if (module.seen.frames > 30 * 120) platform::window::PostQuitMessage(1);  // a stuck run
    };
    e2e::RunClient("e2e-table", module);
    std::remove(record.c_str());

    e2e::LineWaiter lines(server);
    EXPECT_FALSE(lines.Wait("client 1 login 1:1001:player result 0").empty());
    EXPECT_TRUE(seen.online);
    EXPECT_EQ(4, seen.users);
    EXPECT_TRUE(seen.savedTable);

    // The game ids the table was handed (1023 is the framework's, not the game's).
    EXPECT_GE(module.seen.gameMessages.size(), 3u);
    ASSERT_FALSE(seen.before.empty());
    ASSERT_FALSE(seen.after.empty());
    EXPECT_TRUE(seen.before == seen.after) << "a broken game message changed the table";

    // The red line, then the countdown from 10 to 1, then the run ends.
    const auto& chat = module.seen.chat;
    size_t at = 0;
    while (at < chat.size() && chat[at].text != "【系统提示】与游戏服务器连接断开！") ++at;
    ASSERT_LT(at, chat.size()) << "no line says the connection was lost";
    EXPECT_EQ(kLinkTextColour, chat[at].colour);
    for (int left = 10; left >= 1; --left) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "自动关闭倒计时,剩余%d秒", left);
        ++at;
        ASSERT_LT(at, chat.size()) << "the countdown stopped before " << left;
        EXPECT_EQ(expected, chat[at].text);
        EXPECT_EQ(kLinkTextColour, chat[at].colour);
    }
    EXPECT_LT(module.seen.frames, 30 * 120) << "the run did not end by itself";
}

}  // namespace
