/*
 * Joins argv into one stored line, quoting where needed, and hands out a pointer into it that
 * holds only until the arguments are set again.
 */
#include "platform/window/CommandLine.h"

namespace platform::window {

namespace {
std::string g_commandLine;
}

std::string QuoteCommandLineArg(const std::string& arg) {
    // An empty argument is quoted too, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(" \"~") == std::string::npos) return arg;
    std::string quoted = "\"";
    for (size_t i = 0; i < arg.size(); ++i) {
        auto c = static_cast<unsigned char>(arg[i]);
        // The splitter takes double-byte characters whole: no escape inside.
        if (c >= 0x81 && c <= 0xFE && i + 1 < arg.size()) {
            // Both bytes are passed here, so a trail byte 0x7E is not escaped as a tilde.
            quoted.append(arg, i++, 2);
            continue;
        }
        if (c == '"' || c == '~') quoted += '~';
        quoted += arg[i];
    }
    return quoted + "\"";
}

void SetCommandLineArgs(int argc, const char* const* argv) {
    g_commandLine.clear();
    for (int i = 0; i < argc; ++i) {
        if (i) g_commandLine += ' ';
        g_commandLine += QuoteCommandLineArg(argv[i] ? argv[i] : "");
    }
}

const char* GetCommandLineA() {
    return g_commandLine.c_str();
}

}  // namespace platform::window
