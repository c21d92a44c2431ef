#pragma once
// The lobby's command line: blanks separate tokens, quotation marks group
// (and are not kept), and inside them a tilde escapes a quotation mark or a
// tilde. Empty tokens never appear.

#include <string>
#include <vector>

std::vector<std::string> SplitCommandLine(const char* line);
