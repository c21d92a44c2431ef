// The lobby's command line: the splitter's states, and argv joined back by
// the process layer splitting into argv again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/shell/CommandLine.h"
#include "platform/window/CommandLine.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(CommandLineTest, SplitsByTheStatesOfTheLobby) {
    struct Case {
        const char* line;
        Tokens tokens;
    };
    const Case cases[] = {
        {"client key", {"client", "key"}},
        {"client  key   GTMATCH ", {"client", "key", "GTMATCH"}},  // no empty tokens
        {"\"a b\"~c", {"a b~c"}},  // quotes group; a plain tilde is kept
        {"\"x~\"y\"", {"x\"y"}},   // ~" inside quotes keeps the mark
        {"\"x~~y\"", {"x~y"}},
        {"a\tb", {"a\tb"}},  // only the blank separates
        {"\"\" x", {"x"}},
        {"\"~a b\" c",
         {"a", "b\" c"}},  // escape lasts to a mark or a tilde; a blank ends the token
        {"\"\x81\x7E x\"",
         {"\x81\x7E x"}},  // a double-byte character is whole: its trail is no tilde
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tokens, SplitCommandLine(c.line)) << c.line;
    EXPECT_EQ(Tokens{}, SplitCommandLine(nullptr));
}

TEST(CommandLineTest, ArgvRoundTripsThroughTheJoinedLine) {
    const std::vector<Tokens> argvs = {
        {"/opt/game/client", "key"},
        {"/tmp/my games/client", "k", "GTPREVENTCHEAT"},
        {"/a\"b/~c", "x y~\"z"},
        {"/游戏/client", "名~字"},
    };
    for (const Tokens& argv : argvs) {
        std::vector<const char*> raw;
        for (const std::string& a : argv) raw.push_back(a.c_str());
        platform::window::SetCommandLineArgs(static_cast<int>(raw.size()), raw.data());
        EXPECT_EQ(argv, SplitCommandLine(platform::window::GetCommandLineA()))
            << platform::window::GetCommandLineA();
    }
}

}  // namespace
