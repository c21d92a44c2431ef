// table-server --port P --seat AREAID:NUMID:NAME ... [--script FILE] [--settings FILE]
// See README.md in this folder.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/net/ProtocolSettings.h"
#include "tools/table-server/TableServer.h"

namespace {

int Usage(const std::string& why) {
    std::fprintf(stderr,
                 "table-server: %s\n"
                 "usage: table-server --port P --seat AREAID:NUMID:NAME ... [--script FILE] "
                 "[--settings FILE]\n",
                 why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = -1;
    std::vector<Seat> seats;
    std::string scriptPath;
    std::string settingsPath = ProtocolSettingsPath();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (port < 0) return Usage("--port is required");
    if (seats.empty()) return Usage("at least one --seat is required");

    ProtocolSettings settings;
    std::string error;
    if (!LoadProtocolSettings(settingsPath, &settings, &error)) return Usage(error);

    TableScript script;
    if (!scriptPath.empty()) {
        std::ifstream file(scriptPath);
        if (!file) return Usage("cannot read the script " + scriptPath);
        std::stringstream text;
        text << file.rdbuf();
        if (!ParseTableScript(text.str(), &script, &error)) return Usage(scriptPath + ": " + error);
    }

    signal(SIGPIPE, SIG_IGN);
    TableServer server(settings, std::move(seats), std::move(script));
    if (!server.Listen(port, &error)) return Usage(error);
    std::printf("listening on 127.0.0.1:%d\n", server.Port());
    std::fflush(stdout);
    server.Run();
    return 0;
}
