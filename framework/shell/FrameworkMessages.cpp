/*
 * Converts chat records to display lines and builds the records to send. Both directions share the
 * header's offsets, so the layout must change for both at once. CutChatText does the shortening
 * for outgoing fields and for lines that grew through emotion pictures.
 */
#include "framework/shell/FrameworkMessages.h"

#include <cstdio>
#include <cstring>

#include "engine/core/GbkText.h"
#include "framework/net/RecordReader.h"

namespace {

// A lead byte at the very end counts as one, so callers never step past the string.
size_t CharSize(const std::string& s, size_t i) {
    return IsGbkLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Writes text into the field, cut on a character boundary, leaving room for
// its NUL.
void PutField(std::string* record, size_t offset, size_t size, const std::string& text) {
    // The record is zero-filled beforehand, so the byte left over is the terminator: 63 of 64 for
    // the prefix.
    std::string cut = CutChatText(text, size - 1);
    std::memcpy(&(*record)[offset], cut.data(), cut.size());
}

}  // namespace

// Remembers the last position outside tags and entities. "ab&lt;c" with limit 4 stops inside the
// entity and returns "ab".
std::string CutChatText(const std::string& text, size_t limit) {
    size_t n = 0, safe = 0;
    bool inTag = false, inEntity = false;
    while (n < text.size()) {
        size_t size = CharSize(text, n);
        if (n + size > limit) break;
        char c = text[n];
        if (size == 1) {
            if (c == '<') inTag = true;
            if (c == '&') inEntity = true;
        }
        n += size;
        if (size == 1 && c == '>') inTag = false;
        if (size == 1 && c == ';') inEntity = false;
        if (!inTag && !inEntity) safe = n;
    }
    // A text that fits whole is returned as it is, even with a tag left open.
    return text.substr(0, n == text.size() ? n : safe);
}

std::string ChatLineOf(const void* record, size_t length, const std::string& folder) {
    RecordReader r(record, length);
    const uint8_t flags = r.U8(0);
    // Bytes 74 and 330 end the two texts whatever arrived.
    const std::string prefix = r.Text(kChatPrefixOffset, kChatPrefixSize - 1);
    std::string text = r.Text(kChatTextOffset, kChatTextSize - 1);
    // Bit 2 must be set and bits 0 and 1 clear: 4 converts, 5 does not.
    if (!(flags & 3) && (flags & 4)) {
        std::string converted;
        bool any = false;
        for (size_t i = 0; i < text.size();) {
            // "/NNe" with at least four characters left.
            if (text[i] == '/' && i + 4 <= text.size() && IsDigit(text[i + 1]) &&
                IsDigit(text[i + 2]) && text[i + 3] == 'e') {
                char tag[512];
                std::snprintf(tag, sizeof tag,
                              "<img src='%s\\Emotion\\%c%c.gif' width=20 height=20 />",
                              folder.c_str(), text[i + 1], text[i + 2]);
                converted += tag;
                i += 4;
                any = true;
                continue;
            }
            size_t size = CharSize(text, i);
            converted.append(text, i, size);
            i += size;
        }
        // Without pictures the text is at most 255 bytes, below the limit. The prefix is not
        // counted.
        text = any ? CutChatText(converted, kChatLineLimit) : converted;
    }
    return prefix.empty() ? prefix + text : prefix + ":" + text;
}

std::string BuildChatRecord(uint32_t colour, const std::string& prefix, const std::string& text) {
    std::string record(kChatRecordSize, '\0');
    record[0] = 4;
    // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) record[7 + i] = static_cast<char>(colour >> (8 * i));
    PutField(&record, kChatPrefixOffset, kChatPrefixSize, prefix);
    PutField(&record, kChatTextOffset, kChatTextSize, text);
    return record;
}
