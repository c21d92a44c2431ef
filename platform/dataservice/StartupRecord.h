// The 660-byte start-up record the lobby leaves for the client: where the
// game server is, who the user is and what the login sends. Only the fields
// below are read; the rest is carried unread. Text fields may fill their
// whole width without a NUL, so readers bound them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::dataservice {

constexpr size_t kStartupRecordSize = 660;

struct StartupRecordField {
    size_t offset;
    size_t size;
};
inline constexpr StartupRecordField kRecordHost{8, 32};     // host name or address
inline constexpr StartupRecordField kRecordPort{40, 32};    // decimal text
inline constexpr StartupRecordField kRecordWord{72, 4};     // login word, u32
inline constexpr StartupRecordField kRecordAreaId{76, 4};   // u32
inline constexpr StartupRecordField kRecordNumId{80, 4};    // u32
inline constexpr StartupRecordField kRecordLogin{84, 32};   // login name
inline constexpr StartupRecordField kRecordName{404, 256};  // display name, GBK

struct StartupRecordFields {
    std::string host;
    std::string port;
    uint32_t word = 0;
    uint32_t areaId = 0;
    uint32_t numId = 0;
    std::string login;
    std::string name;  // GBK
};

// The record's bytes; texts longer than their field are cut on a GBK
// character boundary, leaving room for the NUL.
std::string BuildStartupRecord(const StartupRecordFields& fields);
// The text of a field, up to its NUL or its end.
std::string RecordText(const void* record, StartupRecordField field);
uint32_t RecordU32(const void* record, StartupRecordField field);

}  // namespace platform::dataservice
