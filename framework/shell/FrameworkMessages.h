#pragma once
// The framework's inner messages (ids 1 to 1023 inside the game messages):
// their ids, and the chat record both directions use.

#include <cstddef>
#include <cstdint>
#include <string>

enum : uint16_t {
    FW_CHAT = 1,
    FW_TABLE_OPTIONS = 2,
    FW_USER_COLUMNS = 3,
    FW_MATCH_COLUMNS = 4,
    FW_USER_DATA = 5,
    FW_USER_DATA_EX = 6,
    FW_USER_ENTER = 7,
    FW_USER_LEAVE = 8,
    FW_USER_READY = 9,
    FW_USER_EVENT10 = 10,
    FW_FLAG_SET = 11,
    FW_FLAG_CLEAR = 12,
    FW_USER_EVENT_A = 13,
    FW_USER_EVENT_B = 14,
    FW_USER_EVENT_C = 15,
    FW_MEDIA_WINDOW = 16,
    FW_MEDIA_USER = 17,
    FW_KICK = 18,
};

// FW_CHAT: u8 flags (4 from clients), u8, u8, u32, u32 colour at 7, the
// speaker prefix char[64] at 11, the text char[256] at 75.
constexpr size_t kChatRecordSize = 331;
constexpr size_t kChatPrefixOffset = 11;
constexpr size_t kChatPrefixSize = 64;
constexpr size_t kChatTextOffset = 75;
constexpr size_t kChatTextSize = 256;
// A chat line with its emotion images is cut to this many bytes.
constexpr size_t kChatLineLimit = 904;

// FW_MEDIA_WINDOW: host char[32], u32 port, user char[50], password char[20],
// u32 room.
constexpr size_t kMediaRecordSize = 110;

// The chat line of a received record: the prefix and the text, with "/NNe"
// codes made into emotion pictures of `folder` when the flags ask for it.
std::string ChatLineOf(const void* record, size_t length, const std::string& folder);
// The bytes of a chat record the client sends.
std::string BuildChatRecord(uint32_t colour, const std::string& prefix, const std::string& text);
// text cut to at most `limit` bytes, never inside a GBK character or an
// HTML tag or entity.
std::string CutChatText(const std::string& text, size_t limit);
