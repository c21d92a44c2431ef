// Byte vectors written as hex text, for the wire tests.
#pragma once

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "01 02 ff" or "0102ff"; blanks are ignored.
inline Bytes Hex(const std::string& text) {
    Bytes out;
    // The first digit of a pair, waiting for its second; -1 means none waits. Blanks leave it
    // alone, so "0 1" is also the byte 01.
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument(text);
        const int v =
            std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
        if (high < 0) {
            high = v;
        } else {
            // For "4f" high is 4 and v is 15, and 4 << 4 | 15 is 0x4f.
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    // An odd number of digits leaves one waiting, so "012" throws just as a character that is not
    // hex does.
    if (high >= 0) throw std::invalid_argument(text);
    return out;
}

inline std::string ToHex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        // The blank goes between bytes, not after the last: 0a ff gives "0a ff", which Hex reads
        // back.
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes Repeat(uint8_t value, size_t count) {
    return Bytes(count, value);
}
