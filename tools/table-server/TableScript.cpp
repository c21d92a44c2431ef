/*
 * Turns the text of a table script into handshake settings and a list of steps. The text is read
 * line by line into a local script, and the first word of a line picks the branch. Setting words
 * store their value and go straight to the next line, while step words fill one step and meet at
 * the shared push at the bottom. The first bad line ends the parse with its number in the error,
 * and the caller's script is replaced only after the last line has passed.
 */
#include "tools/table-server/TableScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "framework/shell/FrameworkMessages.h"
#include "game/wire/GameMessages.h"

namespace {

// Refuses anything that does not start with a digit, because strtoul would skip blanks and take a
// sign. Overflow shows in errno, which is why it is cleared first, and trailing characters show in
// `end`: with a max of 65535, "12" passes while "12x" and "70000" fail.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long* out) {
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (errno || *end || v > max) return false;
    *out = v;
    return true;
}

// The framework messages a script may send by name.
const struct {
    const char* name;
    uint16_t id;
} kFrameworkNames[] = {
    {"FW_CHAT", FW_CHAT},
    {"FW_TABLE_OPTIONS", FW_TABLE_OPTIONS},
    {"FW_USER_COLUMNS", FW_USER_COLUMNS},
    {"FW_MATCH_COLUMNS", FW_MATCH_COLUMNS},
    {"FW_USER_DATA", FW_USER_DATA},
    {"FW_USER_DATA_EX", FW_USER_DATA_EX},
    {"FW_USER_ENTER", FW_USER_ENTER},
    {"FW_USER_LEAVE", FW_USER_LEAVE},
    {"FW_USER_READY", FW_USER_READY},
    {"FW_USER_EVENT10", FW_USER_EVENT10},
    {"FW_FLAG_SET", FW_FLAG_SET},
    {"FW_FLAG_CLEAR", FW_FLAG_CLEAR},
    {"FW_USER_EVENT_A", FW_USER_EVENT_A},
    {"FW_USER_EVENT_B", FW_USER_EVENT_B},
    {"FW_USER_EVENT_C", FW_USER_EVENT_C},
    {"FW_MEDIA_WINDOW", FW_MEDIA_WINDOW},
    {"FW_MEDIA_USER", FW_MEDIA_USER},
    {"FW_KICK", FW_KICK},
};

// The id of a framework message by its name; false for a name not in the table.
template <typename Table>
bool FindNamed(const Table& table, const std::string& name, uint16_t* id) {
    const auto* named = std::find_if(std::begin(table), std::end(table),
                                     [&](const auto& n) { return name == n.name; });
    if (named == std::end(table)) return false;
    *id = named->id;
    return true;
}

// Takes whatever follows the words already read, leading blank included, which ParseHexBytes
// skips. With nothing left it returns an empty string, so a step may have no bytes.
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    return rest;
}

}  // namespace

// `high` holds the first digit of a pair, or -1 between bytes. "0a ff" and "0aff" both give 10,
// 255, and text without digits gives no bytes and succeeds. On failure `out` may hold the bytes
// read so far.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out) {
    out->clear();
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            // A blank may separate bytes but not split one: "0 a" is refused.
            if (high >= 0) return false;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        const int v =
            std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out->push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    // A digit still waiting for its partner means an odd count, as in "0af".
    return high < 0;
}

bool ParseTableScript(const std::string& text, TableScript* out, std::string* error) {
    TableScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // A '#' anywhere starts a comment, and it is cut before the step's text is taken, so the
        // log shows the step alone.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string word;
        // Blank and comment lines are skipped but already counted, which keeps error numbers in
        // line with the text.
        if (!(in >> word)) continue;
        auto fail = [&](const std::string& why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        std::string a, b;
        unsigned long v = 0, w = 0;
        ScriptStep step{};
        step.text = line.substr(line.find_first_not_of(" \t"));
        if (word == "encrypt-version") {
            if (!(in >> a) || !ParseNumber(a, 0xFFFFFFFFul, &v)) return fail("encrypt-version N");
            script.encryptVersion = static_cast<uint32_t>(v);
            continue;
        }
        if (word == "key") {
            std::vector<uint8_t> key;
            // The bare word sets a key of no bytes, which differs from leaving the key unset. The
            // limit of 255 is what the one-byte length in the server's key reply can hold.
            if (!ParseHexBytes(Rest(in), &key) || key.size() > 255)
                return fail("key HEX (0 to 255 bytes)");
            script.key = key;
            continue;
        }
        if (word == "expect-limit") {
            if (!(in >> a) || !ParseNumber(a, 600000, &v))
                return fail("expect-limit MS (at most 600000)");
            script.expectLimit = static_cast<uint32_t>(v);
            continue;
        }
        if (word == "version-result" || word == "login-result") {
            if (!(in >> a) || !ParseNumber(a, 255, &v)) return fail(word + " N (0 to 255)");
            if (word == "version-result")
                script.versionResult = static_cast<uint8_t>(v);
            else
                script.loginResult = static_cast<uint8_t>(v);
            continue;
        }
        if (word == "send" || word == "send-inner") {
            if (!(in >> a) || !ParseNumber(a, 0xFFFF, &v) || !ParseHexBytes(Rest(in), &step.bytes))
                return fail(word + " ID HEX");
            step.kind = word == "send" ? ScriptStep::Send : ScriptStep::SendInner;
            step.id = static_cast<uint16_t>(v);
        } else if (word == "send-fw") {
            in >> a;
            if (!FindNamed(kFrameworkNames, a, &step.id) || !ParseHexBytes(Rest(in), &step.bytes))
                return fail("send-fw NAME HEX (NAME one of FW_CHAT ... FW_KICK)");
            step.kind = ScriptStep::SendInner;
        } else if (word == "send-game") {
            in >> a;
            // Any game message the client takes, by its name.
            if (!FindGameMessage(a, &step.id) || ReceivedGameMessageSize(step.id) == kNotReceived ||
                !ParseHexBytes(Rest(in), &step.bytes))
                return fail("send-game NAME HEX (NAME one of GAME_PEEK_BOTTOM ... GAME_NOOP)");
            step.kind = ScriptStep::SendInner;
        } else if (word == "send-raw") {
            if (!ParseHexBytes(Rest(in), &step.bytes)) return fail("send-raw HEX");
            step.kind = ScriptStep::SendRaw;
        } else if (word == "expect") {
            if (!(in >> a) || !ParseNumber(a, 0xFFFF, &v)) return fail("expect ID [INNER]");
            step.kind = ScriptStep::Expect;
            step.id = static_cast<uint16_t>(v);
            // The inner id is optional; without it `inner` stays -1 and the id alone decides the
            // match.
            if (in >> b) {
                if (!ParseNumber(b, 0xFFFF, &w)) return fail("expect ID [INNER]");
                step.inner = static_cast<int>(w);
            }
        } else if (word == "wait") {
            if (!(in >> a) || !ParseNumber(a, 600000, &v)) return fail("wait MS (at most 600000)");
            step.kind = ScriptStep::Wait;
            step.milliseconds = static_cast<uint32_t>(v);
        } else if (word == "close") {
            step.kind = ScriptStep::Close;
        } else {
            return fail("unknown word '" + word + "'");
        }
        // Only step words get here. A setting may stand between steps or repeat, and its last
        // value holds for the whole script.
        script.steps.push_back(std::move(step));
    }
    *out = std::move(script);
    return true;
}
