// table-server --port P --seat AREAID:NUMID:NAME ... [--script FILE] [--settings FILE]
//              [--room] [--game] [--media HOST:PORT:ROOM] [game timing options]
// See README.md in this folder.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/net/ProtocolSettings.h"
#include "tools/table-server/TableServer.h"

namespace {

// Returns the exit status rather than exiting, so main can end with `return Usage(...)`. Bad
// options, unreadable settings or scripts and a failed Listen all end this way, with status 2.
int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "table-server: %s\n"
                 "usage: table-server --port P --seat AREAID:NUMID:NAME ... [--script FILE] "
                 "[--settings FILE]\n"
                 "       [--room] [--game] [--media HOST:PORT:ROOM] [--turn-seconds N] "
                 "[--trustee-seconds N] [--robot-delay-ms N] [--result-seconds N] [--seed N]\n",
                 why.c_str());
    return 2;
}

// Accepts a decimal number from 0 to max and leaves *out untouched on failure. With max 255, "255"
// passes, while "256" fails the range test and "12x" fails because parsing stops at the x.
bool ParseCount(const std::string& text, unsigned long max, uint32_t* out) {
    char* end = nullptr;
    // strtoul accepts a minus sign and negates into the unsigned range, so a text such as
    // "-18446744073709551615" could come back as 1 with a 64-bit long.
    if (text.empty() || text[0] == '-') return false;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (*end || v > max) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // -1 marks a missing --port, since 0 is a valid request for a free port.
    int port = -1;
    std::vector<Seat> seats;
    std::string scriptPath;
    std::string settingsPath = ProtocolSettingsPath();
    RoomOptions room;
    GameOptions& game = room.gameOptions;
    // Each row points into room.gameOptions, so a parsed count is stored straight in the options
    // handed to the server.
    const struct {
        const char* name;
        uint32_t* value;
        unsigned long max;
    } counts[] = {
        {"--turn-seconds", &game.turnSeconds, 255},
        {"--trustee-seconds", &game.trusteeSeconds, 255},
        {"--robot-delay-ms", &game.robotDelayMs, 600000},
        {"--result-seconds", &game.resultSeconds, 3600},
        {"--seed", &game.seed, 0xFFFFFFFFul},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The flags take no value, so they are handled before the check below; otherwise a
        // trailing --room would be refused.
        if (arg == "--room" || arg == "--game") {
            (arg == "--room" ? room.room : room.game) = true;
            continue;
        }
        // The next argument is taken as the value whatever it looks like: "--script --room" names
        // a file "--room".
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--port") {
            char* end = nullptr;
            const long p = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || p < 0 || p > 65535) return Usage("bad port " + value);
            port = static_cast<int>(p);
        } else if (arg == "--seat") {
            Seat seat;
            if (!ParseSeat(value, &seat)) return Usage("bad seat " + value);
            seats.push_back(seat);
        } else if (arg == "--script") {
            scriptPath = value;
        } else if (arg == "--settings") {
            settingsPath = value;
        } else if (arg == "--media") {
            if (!ParseMedia(value, &room)) return Usage("bad media room " + value);
        } else if (const auto* c = std::find_if(std::begin(counts), std::end(counts),
                                                [&](const auto& n) { return arg == n.name; });
                   c != std::end(counts)) {
            if (!ParseCount(value, c->max, c->value)) return Usage("bad " + arg + " " + value);
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (port < 0) return Usage("--port is required");
    if (seats.empty()) return Usage("at least one --seat is required");
    if (room.game && seats.size() != TableGame::kSeats)
        return Usage("--game needs four seats, the client's first");
    // The room hands each seat's number to the clients: the table has four.
    if (room.room && seats.size() > TableGame::kSeats)
        return Usage("--room takes at most four seats");

    ProtocolSettings settings;
    std::string error;
    // Loading waits until all options are read, so the last --settings given decides the path.
    if (!LoadProtocolSettings(settingsPath, &settings, &error)) return Usage(error);

    TableScript script;
    if (!scriptPath.empty()) {
        std::ifstream file(scriptPath);
        if (!file) return Usage("cannot read the script " + scriptPath);
        std::stringstream text;
        text << file.rdbuf();
        if (!ParseTableScript(text.str(), &script, &error)) return Usage(scriptPath + ": " + error);
    }

    // Writing to a socket whose client has gone can raise SIGPIPE, which ends the process by
    // default. Ignored, it becomes an ordinary write error.
    signal(SIGPIPE, SIG_IGN);
    TableServer server(settings, std::move(seats), std::move(script), room);
    if (!server.Listen(port, &error)) return Usage(error);
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    // Run keeps serving, and piped stdout is usually fully buffered, so without the flush a
    // waiting script might never see the port.
    std::fflush(stdout);
    server.Run();
    return 0;
}
