/*
 * Writes and reads a fixed-size binary record whose fields sit at set offsets. BuildStartupRecord
 * starts from zero bytes and fills in each field; RecordText and RecordU32 reverse PutText and
 * PutU32.
 */
#include "platform/dataservice/StartupRecord.h"

#include <cstring>

namespace platform::dataservice {

namespace {

// Cuts long text to leave a zero byte at the end, without splitting a two-byte character. In a
// field of 8, four such characters keep three: 6 + 2 exceeds 7.
void PutText(std::string* record, StartupRecordField field, const std::string& text) {
    size_t n = 0;
    while (n < text.size()) {
        auto c = static_cast<unsigned char>(text[n]);
        size_t size = c >= 0x81 && c <= 0xFE && n + 1 < text.size() ? 2 : 1;
        if (n + size > field.size - 1) break;
        n += size;
    }
    std::memcpy(&(*record)[field.offset], text.data(), n);
}

// Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string* record, StartupRecordField field, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*record)[field.offset + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string BuildStartupRecord(const StartupRecordFields& fields) {
    std::string record(kStartupRecordSize, '\0');
    PutText(&record, kRecordHost, fields.host);
    PutText(&record, kRecordPort, fields.port);
    PutU32(&record, kRecordWord, fields.word);
    PutU32(&record, kRecordAreaId, fields.areaId);
    PutU32(&record, kRecordNumId, fields.numId);
    PutText(&record, kRecordLogin, fields.login);
    PutText(&record, kRecordName, fields.name);
    return record;
}

std::string RecordText(const void* record, StartupRecordField field) {
    const char* start = static_cast<const char*>(record) + field.offset;
    // Bounded by the field size, so text that fills the field without a terminator does not run
    // into the next one.
    return std::string(start, strnlen(start, field.size));
}

uint32_t RecordU32(const void* record, StartupRecordField field) {
    const auto* p = static_cast<const unsigned char*>(record) + field.offset;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace platform::dataservice
