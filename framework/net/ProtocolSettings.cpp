/*
 * Loads the default cipher key and IV as hex text and turns them into bytes. LoadProtocolSettings
 * fetches both strings from the INI file and hands them to ParseProtocolSettings, which decodes
 * them through ParseHex. A failing step returns false with an error text, and the caller's
 * settings are written only once both values have decoded.
 */
#include "framework/net/ProtocolSettings.h"

#include "engine/core/IniParser.h"
#include "platform/files/Files.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly 2 * size hex digits; the value itself never reaches the error text.
bool ParseHex(const std::string& text, uint8_t* out, size_t size, const char* name,
              std::string* error) {
    // The length test comes first so that the digit pairs read below stay inside the string; an
    // empty text fails here too.
    if (text.size() != 2 * size) {
        *error = std::string(kProtocolSettingsFile) + ": [V10] " + name + " must be " +
                 std::to_string(2 * size) + " hexadecimal digits";
        return false;
    }
    for (size_t i = 0; i < size; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            *error = std::string(kProtocolSettingsFile) + ": [V10] " + name +
                     " holds a character that is not a hexadecimal digit";
            return false;
        }
        // The first digit of a pair is the high half: "3f" gives 3 << 4 | 15 = 63.
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

}  // namespace

std::string ProtocolSettingsPath() {
    return platform::files::ExecutableFolder() + kProtocolSettingsFile;
}

bool ParseProtocolSettings(const std::string& keyHex, const std::string& ivHex,
                           ProtocolSettings* out, std::string* error) {
    // Decoding goes into a local copy because ParseHex may fail midway; *out then keeps its old
    // content.
    ProtocolSettings parsed;
    if (!ParseHex(keyHex, parsed.key, sizeof parsed.key, "Key", error) ||
        !ParseHex(ivHex, parsed.iv, sizeof parsed.iv, "IV", error))
        return false;
    *out = parsed;
    return true;
}

bool LoadProtocolSettings(const std::string& path, ProtocolSettings* out, std::string* error) {
    IniParserPtr ini(CreateIniParser());
    if (!ini || !ini->LoadFile(path.c_str(), 0)) {
        *error = "cannot read the protocol settings " + path;
        return false;
    }
    const char* key = ini->GetValue("V10", "Key", nullptr);
    const char* iv = ini->GetValue("V10", "IV", nullptr);
    if (!key || !iv) {
        *error = path + ": section [V10] needs both Key and IV";
        return false;
    }
    return ParseProtocolSettings(key, iv, out, error);
}
