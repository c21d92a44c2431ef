// The V10 default key and IV. They must match the server's, so they are
// settings: "Protocol.ini" next to the executable, section [V10], keys "Key"
// (64 hex digits, the 32-byte default key) and "IV" (32 hex digits). The local
// table server reads the same file. Neither value is ever logged, and error
// texts name the key that is wrong, never its value.
#pragma once

#include <cstdint>
#include <string>

struct ProtocolSettings {
    uint8_t key[32];
    uint8_t iv[16];
};

// The file name the client and the table server look for next to themselves.
inline constexpr const char* kProtocolSettingsFile = "Protocol.ini";

// Protocol.ini in the executable's folder.
std::string ProtocolSettingsPath();

// Parses both hex values; on failure returns false and sets a message that
// names the faulty key.
bool ParseProtocolSettings(const std::string& keyHex, const std::string& ivHex,
                           ProtocolSettings* out, std::string* error);

// Reads [V10] Key and IV from an INI file.
bool LoadProtocolSettings(const std::string& path, ProtocolSettings* out, std::string* error);
