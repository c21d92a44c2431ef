// Fixed-offset reads of packed records: every width at odd offsets, signs,
// and payloads shorter than their record, which read as zero-padded.
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/net/RecordReader.h"
#include "tests/framework/net/WireBytes.h"

namespace {

TEST(RecordReader, ReadsEveryWidthLittleEndianAtAnyOffset) {
    // u8 at 0, i32 at 1, u16 at 5, i16 at 7, u32 at 9, u64 at 13, i64 at 21.
    const Bytes record = Hex(
        "07 fe ff ff ff 34 12 fe ff 78 56 34 12 08 07 06 05 04 03 02 01 ff ff ff ff ff ff ff 80");
    const RecordReader r(record.data(), record.size());
    EXPECT_EQ(7u, r.U8(0));
    EXPECT_EQ(-2, r.I32(1));
    EXPECT_EQ(0xFFFFFFFEu, r.U32(1));
    EXPECT_EQ(0x1234u, r.U16(5));
    EXPECT_EQ(-2, r.I16(7));
    EXPECT_EQ(0x12345678u, r.U32(9));
    EXPECT_EQ(0x0102030405060708u, r.U64(13));
    EXPECT_EQ(INT64_MIN + 0x00FFFFFFFFFFFFFF, r.I64(21));
    EXPECT_EQ(record.size(), r.Length());
}

TEST(RecordReader, PastTheEndReadsAsZero) {
    // GAME_START is {u8 penalty; i32 baseScore; i32}: 9 bytes. A server that
    // sends 7 of them gives the tail as zeros, the straddling field its low bytes.
    const Bytes shortStart = Hex("01 e8 03 00 00 ff ff");
    const RecordReader r(shortStart.data(), shortStart.size());
    EXPECT_EQ(1u, r.U8(0));
    EXPECT_EQ(1000, r.I32(1));
    EXPECT_EQ(0xFFFF, r.I32(5));  // no sign from bytes that never came
    struct Case {
        const char* name;
        size_t offset;
    } cases[] = {{"at the end", 7},
                 {"beyond it", 100},
                 {"at the largest offset", SIZE_MAX},
                 {"where offset + size wraps", SIZE_MAX - 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(0u, r.U8(c.offset));
        EXPECT_EQ(0, r.I16(c.offset));
        EXPECT_EQ(0, r.I32(c.offset));
        EXPECT_EQ(0, r.I64(c.offset));
        EXPECT_EQ("", r.Text(c.offset, 64));
        uint8_t field[4] = {9, 9, 9, 9};
        r.Copy(c.offset, field, sizeof field);
        EXPECT_EQ("00 00 00 00", ToHex(Bytes(field, field + 4)));
    }
    // No payload at all.
    const RecordReader none(nullptr, 12);
    EXPECT_EQ(0u, none.U32(0));
    EXPECT_EQ(0u, none.Length());
}

TEST(RecordReader, TextsEndAtTheirNulOrTheirField) {
    // i32; char name[8]; char tag[4]: "张三" in GBK, a tag that fills its field.
    const Bytes record = Hex("01 00 00 00 d5 c5 c8 fd 00 78 78 78 41 42 43 44 45");
    const RecordReader r(record.data(), record.size());
    struct Case {
        const char* name;
        size_t offset, size;
        std::string text;
    } cases[] = {
        {"GBK up to the NUL", 4, 8, "\xd5\xc5\xc8\xfd"},
        {"a full field has no NUL", 12, 4, "ABCD"},
        {"a field cut by the end", 14, 8, "CDE"},
        {"an empty field", 8, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, r.Text(c.offset, c.size));
    }
    // A copy of a field that runs past the end is zero-filled.
    uint8_t tail[6];
    r.Copy(14, tail, sizeof tail);
    EXPECT_EQ("43 44 45 00 00 00", ToHex(Bytes(tail, tail + 6)));
}

}  // namespace
