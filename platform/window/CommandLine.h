// The process's command line as one text, as the lobby's programs read it:
// the entry point hands its argv over, and GetCommandLineA joins it back with
// the quoting that the framework's splitter undoes (a token with a blank, a
// quotation mark or a tilde goes in quotation marks, with ~" and ~~ for the
// marks and tildes inside), so splitting gives argv back.
#pragma once

#include <string>

namespace platform::window {

void SetCommandLineArgs(int argc, const char* const* argv);
// "" until the arguments are set.
const char* GetCommandLineA();
// One argument as it appears in the joined line.
std::string QuoteCommandLineArg(const std::string& arg);

}  // namespace platform::window
