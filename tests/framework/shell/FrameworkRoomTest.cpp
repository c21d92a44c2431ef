// One whole run in a room of four: the user list shows the four users and a
// chat line sent goes through the server and comes back.
#include "FrameworkRunKit.h"
#include "tests/support/PngFiles.h"

namespace {

using frameworkrun::FrameworkRunTest;

TEST_F(FrameworkRunTest, TheRoomsUsersAndAnEchoedChatLineShow) {
    module.windowPng = platform::files::ExecutableFolder() + "FrameworkRoom.png";
    bool sent = false;
    module.beforeClose = [&](MainFrame* frame) {
        if (frame->GetUserCount() < 4) return false;
        if (!sent) {
            sent = frame->SendChat(0xFF0000FF, "大家好") == 1;
            return false;
        }
        // Done once the line came back from the server.
        for (const std::string& line : module.run.chatLines)
            if (line.find("大家好") != std::string::npos) return true;
        return false;
    };
    EXPECT_EQ(0, Run({"--port", "0", "--room", "--seat", "7:12:runner", "--seat", "7:13:east",
                      "--seat", "7:14:north", "--seat", "7:15:west"}));
    EXPECT_NE(nullptr, module.table);
    EXPECT_TRUE(module.run.clicked) << "the room did not fill or the chat never came back";
    // The server got the chat record and echoed it; the line reads "<speaker>说:大家好".
    EXPECT_FALSE(server->WaitLine("client 1 recv 11201").empty());
    bool echoed = false;
    for (const std::string& line : module.run.chatLines)
        echoed |= line.find("说:大家好") != std::string::npos;
    EXPECT_TRUE(echoed);

    // The user list shows four rows: its row area is not empty below the header.
    testsupport::PngPixels png;
    ASSERT_TRUE(testsupport::ReadPng(module.windowPng, &png));
    int rowsWithText = 0;
    for (int row = 0; row < 6; ++row) {
        // Rows of 18 pixels below the header; the names start at x 612.
        // The names are dark on the light list; the list itself has no dark pixel.
        int dark = 0;
        for (int y = 54 + row * 18; y < 68 + row * 18; ++y) {
            for (int x = 610; x < 700; ++x) {
                const uint32_t p = png.At(x, y);
                dark += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
            }
        }
        rowsWithText += row < 4 ? dark > 10 : dark == 0;
    }
    EXPECT_EQ(6, rowsWithText);  // four rows of names, and the two below them empty
}

}  // namespace
