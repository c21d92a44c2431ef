#include "framework/shell/CommandLine.h"

#include "engine/core/GbkText.h"

std::vector<std::string> SplitCommandLine(const char* line) {
    std::vector<std::string> tokens;
    if (!line) return tokens;
    enum { kPlain, kQuoted, kEscape } state = kPlain;
    std::string token;
    auto endToken = [&] {
        if (!token.empty()) tokens.push_back(token);
        token.clear();
    };
    for (const char* p = line; *p; ++p) {
        const char c = *p;
        // A double-byte character is taken whole: its trail byte may be '~'.
        if (IsGbkLeadByte(static_cast<unsigned char>(c)) && p[1]) {
            token.append(p, 2);
            ++p;
            continue;
        }
        switch (state) {
            case kPlain:
                if (c == '"') {
                    state = kQuoted;
                } else if (c == ' ') {
                    endToken();
                } else {
                    token += c;
                }
                break;
            case kQuoted:
                if (c == '"') {
                    state = kPlain;
                } else if (c == '~') {
                    state = kEscape;
                } else {
                    token += c;
                }
                break;
            case kEscape:
                // The escape state lasts until a quotation mark or a tilde,
                // which are kept; a blank still ends the token.
                if (c == '"' || c == '~') {
                    token += c;
                    state = kQuoted;
                } else if (c == ' ') {
                    endToken();
                } else {
                    token += c;
                }
                break;
        }
    }
    endToken();
    return tokens;
}
