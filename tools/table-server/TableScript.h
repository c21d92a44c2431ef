// The table server's script: answers to the handshake and the steps each
// client goes through once it is logged in. The format is in README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScriptStep {
    enum Kind { Send, SendInner, SendRaw, Expect, Wait, Close };
    Kind kind;
    uint16_t id = 0;             // Send, SendInner, Expect
    int inner = -1;              // Expect of CMDT_GAME_TOSERVER: the inner id, or -1 for any
    std::vector<uint8_t> bytes;  // Send, SendInner (plain body or inner data), SendRaw
    uint32_t milliseconds = 0;   // Wait
    std::string text;            // the line as written, for the log
};

struct TableScript {
    uint32_t encryptVersion = 1;
    std::optional<std::vector<uint8_t>> key;  // unset: a random 32-byte key per client
    uint8_t versionResult = 0;
    std::optional<uint8_t> loginResult;  // unset: 0 for a listed seat, 1 otherwise
    uint32_t expectLimit = 10000;        // ms an expect step waits before the client is closed
    std::vector<ScriptStep> steps;
};

// Parses script text; on failure returns false with "line N: why".
bool ParseTableScript(const std::string& text, TableScript* out, std::string* error);
// Hex digits with optional blanks between bytes.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* out);
