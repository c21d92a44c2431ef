// The client started by a person where there is no desktop: one line that
// says what is missing and how to run headless on purpose, then an exit,
// instead of a window nobody can see.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/e2e/E2eKit.h"

namespace {

TEST(ClientWithoutDisplay, SaysSoInOneLineAndExits) {
    e2e::ClientProcess client("e2e-nodisplay", "e2e-nodisplay", {"CLIENT_AUDIO_BACKEND=null"},
                              {"DISPLAY", "WAYLAND_DISPLAY", "CLIENT_WINDOW_BACKEND"});
    ASSERT_TRUE(client.Started());
    EXPECT_EQ(client.WaitExit(e2e::kLongWaitMs), 2);

    const std::string printed = client.Stderr();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("no display"), std::string::npos) << printed;
    EXPECT_NE(printed.find("CLIENT_WINDOW_BACKEND=headless"), std::string::npos) << printed;
    const std::string line = printed.substr(0, printed.find('\n'));
    EXPECT_NE(client.Log().find(line), std::string::npos) << client.Log();
}

// Asking for the headless system is the way to run without a desktop: the
// client then starts (it finds no start-up record under this key and ends
// by itself, as a client started by a lobby with a stale key does).
TEST(ClientWithoutDisplay, RunsHeadlessWhenAskedTo) {
    e2e::ClientProcess client("e2e-nodisplay-headless", "e2e-nodisplay-headless",
                              {"CLIENT_AUDIO_BACKEND=null", "CLIENT_WINDOW_BACKEND=headless"},
                              {"DISPLAY", "WAYLAND_DISPLAY"});
    ASSERT_TRUE(client.Started());
    client.WaitExit(3000);
    EXPECT_EQ(client.Stderr().find("no display"), std::string::npos) << client.Stderr();
    EXPECT_NE(client.Log().find("FrameworkVersion"), std::string::npos) << client.Log();
}

}  // namespace
