/*
 * Checks the image writers and readers against each other and against files built byte by byte.
 * The fixture saves a texture into a temporary folder, reads the bytes back and decodes them
 * through DecodeImage; the reader tests instead use the Make helpers, which build small valid
 * files in memory. Refusal tests start from such a valid file, confirm that it decodes, then
 * change one field or cut the end and expect null. The last test damages files of all five formats
 * at random and checks the size of whatever still decodes.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/ImageCodecs.h"
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/files/Files.h"
#include "platform/files/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Eight digits with leading zeros, so a pixel prints as alpha, red, green, blue and a failed
// comparison can be read channel by channel.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

Bytes ToBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Stores the low byte first and overwrites in place; b must already reach at + 1, since nothing is
// grown here.
void PutU16(Bytes& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
    // The low half goes first, so 0x020004B8 is stored as B8 04 00 02. PutU16 drops the bits above
    // its 16.
    PutU16(b, at, v);
    PutU16(b, at + 2, v >> 16);
}

// Every pixel different, every alpha value present, padding included.
void Pattern(Texture& t) {
    uint32_t* p = t.GetPixels();
    // The multiplier is odd, so its products modulo 2^32 differ for all indexes that fit in 32
    // bits.
    for (size_t i = 0; i < t.BlockBytes() / 4; ++i) p[i] = uint32_t(i * 2654435761u);
}

// Sizes are compared first, so the row loop stays within both textures. The stride counts pixels,
// hence the factor 4 for memcmp; withPadding widens the comparison from the visible width to the
// whole stride.
bool SamePixels(const Texture& a, const Texture& b, bool withPadding) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
    int columns = withPadding ? a.GetStride() : a.GetWidth();
    for (int y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.Row(y), b.Row(y), size_t(columns) * 4) != 0) return false;
    return true;
}

// GoogleTest builds a new fixture object for each test, so each one gets a TempFolder of its own
// and the fixed file names cannot clash.
class ImageCodecsTest : public ::testing::Test {
protected:
    // Saves through the named code and reads the file back through the
    // magic-byte dispatcher.
    std::unique_ptr<Texture> RoundTrip(const Texture& t, int code, Bytes* file = nullptr) {
        std::string name = folder / "image.out";
        // EXPECT rather than ASSERT: the fatal form returns without a value and would not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(SaveTexture(t, name.c_str(), code)) << code;
        Bytes bytes = ToBytes(folder.ReadFile("image.out"));
        // Copied out before decoding, so the caller has the bytes even when the result is null, as
        // the BMP case below needs.
        if (file) *file = bytes;
        return DecodeImage(bytes.data(), bytes.size());
    }
    platform::files::TempFolder folder;
};

TEST_F(ImageCodecsTest, LosslessWritersRoundTripThroughTheirReaders) {
    Texture t(13, 7, 0);
    Pattern(t);
    for (int code : {IMAGE_ZGF, IMAGE_PNG, IMAGE_TGA}) {
        auto back = RoundTrip(t, code);
        ASSERT_TRUE(back) << ImageExtension(ImageFormat(code));
        // Padding is compared for the own format alone; the PNG and TGA files hold just the
        // visible columns.
        EXPECT_TRUE(SamePixels(t, *back, code == IMAGE_ZGF)) << ImageExtension(ImageFormat(code));
    }
    // The BMP writer leaves the image-size field 0, which its reader
    // refuses; with the field set to the pixel bytes the rows read back.
    Bytes bmp;
    EXPECT_FALSE(RoundTrip(t, IMAGE_BMP, &bmp));
    // 54 header bytes plus 364 pixel bytes make 418. Rows of 32-bit pixels are already multiples
    // of four bytes, so BMP adds no row padding.
    ASSERT_EQ(bmp.size(), 54u + 13 * 7 * 4);
    // Offset 34 is the image-size field of the info header; it must equal the 364 pixel bytes for
    // DecodeBmp to accept the file.
    PutU32(bmp, 34, 13 * 7 * 4);
    auto back = DecodeBmp(bmp.data(), bmp.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(t, *back, false));
    // The own format keeps the whole block, compressed or not.
    std::string name = folder / "raw.zgf";
    ASSERT_TRUE(t.SaveZgf(name.c_str(), false));
    Bytes raw = ToBytes(folder.ReadFile("raw.zgf"));
    ASSERT_EQ(raw.size(), 48 + t.BlockBytes());
    // Byte 34 says how the data is stored: 0 for the plain block, 1 for a zlib stream.
    EXPECT_EQ(raw[34], 0);
    back = DecodeImage(raw.data(), raw.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(t, *back, true));
}

uint32_t GetU32(const Bytes& b, size_t at) {
    // The top byte is cast before the shift because a uint8_t promotes to int, where a value of
    // 0x80 or more shifted by 24 would run into the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t GetU16(const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

// The header fields every writer puts down, read back byte by byte.
TEST_F(ImageCodecsTest, WrittenHeadersHoldTheirFields) {
    Texture t(10, 3, 0x80402010);  // stride 16: 64 bytes a row
    Bytes file;
    RoundTrip(t, IMAGE_ZGF, &file);
    ASSERT_GT(file.size(), 48u);
    // Pairs of offset and expected value. Offset 16 holds the header size, 20 and 24 the sides,
    // and 28 the bytes per row with padding: 16 pixels of 4 bytes give 64.
    const uint32_t zgf[][2] = {{4, 0x020004B8}, {8, 1},   {12, 0}, {16, 48}, {20, 10},
                               {24, 3},         {28, 64}, {40, 0}, {44, 0}};
    for (const auto& field : zgf) EXPECT_EQ(GetU32(file, field[0]), field[1]) << field[0];
    EXPECT_EQ(file[32], 4);
    EXPECT_EQ(file[33], 32);
    EXPECT_EQ(file[34], 1);
    EXPECT_EQ(file[35], 0);
    // Offset 36 holds the size of the data as stored, here the compressed size, which is
    // everything after the 48-byte header.
    EXPECT_EQ(GetU32(file, 36), file.size() - 48);
    Bytes block(t.BlockBytes());
    uLongf blockSize = block.size();
    ASSERT_EQ(uncompress(block.data(), &blockSize, file.data() + 48, file.size() - 48), Z_OK);
    // Unpacked, the stream gives 3 rows of 64 bytes, 192 in all, so the padding was compressed
    // along with the pixels.
    EXPECT_EQ(blockSize, 3u * 64);

    RoundTrip(t, IMAGE_BMP, &file);
    ASSERT_EQ(file.size(), 54u + 10 * 3 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The file size at offset 2 is 54 + 120 = 174. The height at 22 is negative, which in BMP
    // means that the top row comes first; as unsigned it reads 0xFFFFFFFD.
    const uint32_t bmp[][2] = {
        {2, 54 + 120}, {6, 0},  {10, 54},   {14, 40},   {18, 10}, {22, uint32_t(-3)},
        {30, 0},       {34, 0}, {38, 3780}, {42, 3780}, {46, 0},  {50, 0}};
    for (const auto& field : bmp) EXPECT_EQ(GetU32(file, field[0]), field[1]) << field[0];
    EXPECT_EQ(GetU16(file, 26), 1u);
    EXPECT_EQ(GetU16(file, 28), 32u);
    // Pixels are stored blue, green, red, alpha, so the little-endian read gives the texture's own
    // value back, alpha 0x80 included.
    for (size_t i = 54; i < file.size(); i += 4) ASSERT_EQ(GetU32(file, i), 0x80402010u) << i;

    RoundTrip(t, IMAGE_TGA, &file);
    ASSERT_EQ(file.size(), 18u + 10 * 3 * 4);
    // Type 2 is uncompressed true colour. Width 10 and height 3 are little-endian at 12 and 14,
    // followed by 32 bits a pixel. In the descriptor 0x28, the 8 counts alpha bits and 0x20 marks
    // a top-left origin.
    const Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 3, 0, 32, 0x28};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 18), tga);

    // PNG: IHDR of 8-bit RGBA (colour type 6), no interlace.
    RoundTrip(t, IMAGE_PNG, &file);
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. The data starts at 16, which puts depth at 24, colour type at 25 and interlace
    // at 28.
    ASSERT_GT(file.size(), 33u);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], 6);
    EXPECT_EQ(file[28], 0);
}

// Quality 80 scales the standard luminance table by 40 %: its first entry,
// 16, is stored as (16 * 40 + 50) / 100 = 6 (the default quality 75 gives 8).
TEST_F(ImageCodecsTest, JpegIsWrittenAtQuality80) {
    Texture t(16, 16, 0xFF808080);
    Bytes file;
    RoundTrip(t, IMAGE_JPG, &file);
    // Finds the first quantisation table marker, FF DB. Zero can stand for not found because a
    // JPEG opens with FF D8. Two length bytes follow the marker, so the table's precision and
    // number are at +4 and its first entry at +5.
    size_t table = 0;
    for (size_t i = 0; i + 5 < file.size() && !table; ++i)
        if (file[i] == 0xFF && file[i + 1] == 0xDB) table = i;
    ASSERT_GT(table, 0u);
    EXPECT_EQ(file[table + 4], 0);  // 8-bit table 0 (luminance)
    EXPECT_EQ(file[table + 5], 6);
}

TEST_F(ImageCodecsTest, JpegRoundTripIsCloseAndOpaque) {
    Texture t(40, 24, 0);
    // Smooth ramps lose little in JPEG. The largest values, 39 * 6 = 234 and 23 * 10 = 230, still
    // fit a byte, so no channel spills into the next. The alpha of 0x40 must not survive, as JPEG
    // has no alpha.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
            t.Row(y)[x] = 0x40000000u | uint32_t(x * 6) << 16 | uint32_t(y * 10) << 8 | 0x80;
    Bytes file;
    auto back = RoundTrip(t, IMAGE_JPG, &file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetWidth(), 40);
    ASSERT_EQ(back->GetHeight(), 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) {
            uint32_t a = t.Row(y)[x], b = back->Row(y)[x];
            ASSERT_EQ(b >> 24, 255u);
            // Shifts 0, 8 and 16 visit blue, green and red; alpha was checked exactly above, while
            // these may differ by up to 12.
            for (int shift = 0; shift < 24; shift += 8)
                ASSERT_NEAR(int((a >> shift) & 0xFF), int((b >> shift) & 0xFF), 12)
                    << x << "," << y << " " << Hex(a) << " " << Hex(b);
        }
}

TEST_F(ImageCodecsTest, FormatCodesAndExtensions) {
    EXPECT_EQ(ImageFormatOf(0x13), IMAGE_BMP);
    EXPECT_EQ(ImageFormatOf(0x1016), IMAGE_TGA);  // only the low byte counts
    // An unknown code falls back to the own format instead of failing, and SaveTexture below does
    // the same with 0x99.
    EXPECT_EQ(ImageFormatOf(0x99), IMAGE_ZGF);
    EXPECT_EQ(ImageFormatOf(0x11), IMAGE_ZGF);
    EXPECT_STREQ(ImageExtension(IMAGE_JPG), "JPG");
    EXPECT_STREQ(ImageExtension(ImageFormatOf(0x99)), "ZGF");
    Texture t(3, 3, 0xFF102030);
    Bytes file;
    ASSERT_TRUE(RoundTrip(t, 0x99, &file));
    ASSERT_GT(file.size(), 48u);
    EXPECT_EQ(std::memcmp(file.data(), "\x89ZGF", 4), 0);
    EXPECT_EQ(file[34], 1);  // compressed
}

TEST_F(ImageCodecsTest, WritersReportFilesThatCannotBeWritten) {
    Texture t(64, 64, 0);
    Pattern(t);
    std::string missing = folder / "no/such/folder/x";
    for (int code : {IMAGE_ZGF, IMAGE_BMP, IMAGE_PNG, IMAGE_JPG, IMAGE_TGA})
        EXPECT_FALSE(SaveTexture(t, missing.c_str(), code)) << code;
    // The PNG writer's error (a write that fails) ends the save; its
    // exception does not escape.
    folder.WriteFile("read-only", "x");
    // A stream opened for reading refuses writes whatever rights the user has, so the failure does
    // not depend on file permissions.
    platform::files::FileHandle readOnly(std::fopen((folder / "read-only").c_str(), "rb"));
    ASSERT_TRUE(readOnly);
    EXPECT_FALSE(WritePng(readOnly.get(), t.GetPixels(), t.GetStride(), 64, 64, true));
    // The own format checks its writes.
    std::FILE* full = std::fopen("/dev/full", "wb");
    // GTEST_SKIP returns from the test, so checks placed after it would not run on systems without
    // this device.
    if (!full) GTEST_SKIP() << "no /dev/full";
    std::fclose(full);
    EXPECT_FALSE(t.SaveZgf("/dev/full", true));
    EXPECT_FALSE(t.SaveZgf("/dev/full", false));
}

// A BMP by hand: 14-byte file header, 40-byte info header, rows.
Bytes MakeBmp(int width, int height, int bits, const Bytes& pixels, uint32_t imageSize) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, uint32_t(54 + pixels.size()));
    PutU32(b, 10, 54);
    PutU32(b, 14, 40);
    PutU32(b, 18, uint32_t(width));
    PutU32(b, 22, uint32_t(height));
    PutU16(b, 26, 1);
    PutU16(b, 28, uint32_t(bits));
    PutU32(b, 34, imageSize);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 2 x 2, 24 bits, bottom-up: rows padded to 8 bytes.
const Bytes kBmp24Rows = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,   // bottom row
                          0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0, 0};  // top row

TEST(BmpReader, BottomUpRowsLoadTheRightWayUpAndOpaque) {
    Bytes file = MakeBmp(2, 2, 24, kBmp24Rows, 16);
    auto t = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(t);
    // Row 0 comes from the second stored row: bytes 11 12 13 are blue, green and red, and alpha is
    // filled in as FF. Row 1, pixel 1 takes 04 05 06 from the first stored row.
    EXPECT_EQ(Hex(t->Row(0)[0]), "FF131211");
    EXPECT_EQ(Hex(t->Row(1)[1]), "FF060504");
    Bytes unchanged = MakeBmp(2, 2, 24, kBmp24Rows, 16);
    EXPECT_EQ(file, unchanged);  // the file buffer is not turned over
    // Zero is refused even though the format allows it for uncompressed images; the field has to
    // match the 16 pixel bytes.
    Bytes zeroSize = MakeBmp(2, 2, 24, kBmp24Rows, 0);
    EXPECT_FALSE(DecodeBmp(zeroSize.data(), zeroSize.size()));
}

TEST(BmpReader, ThirtyTwoBitsKeepTheFourthByte) {
    Bytes rows = {1, 2, 3, 0, 4, 5, 6, 0};
    // Height -1 marks a top-down file. The fourth byte of 0 becomes alpha 0, where the 24-bit path
    // would have put 255.
    Bytes file = MakeBmp(2, -1, 32, rows, 8);
    auto t = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(Hex(t->Row(0)[0]), "00030201");
    EXPECT_EQ(Hex(t->Row(0)[1]), "00060504");
}

TEST(BmpReader, BrokenFilesAreRefused) {
    const Bytes good = MakeBmp(2, 2, 24, kBmp24Rows, 16);
    ASSERT_TRUE(DecodeBmp(good.data(), good.size()));
    // The 70 bytes are all needed, 54 of headers and 16 of pixels, so any shorter length must
    // fail.
    for (size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(DecodeBmp(cut.data(), cut.size())) << "cut at " << length;
    }
    // Each edit breaks one field of the 70-byte file; wide picks a 32-bit or a 16-bit store.
    // Offset 0xFFFFFFF0 plus 16 image bytes wraps to 0 in 32 bits, so a check done by plain
    // addition would pass it. Width 3 needs rows of 12 bytes, 24 in all against 16. Height
    // 0x80000000 has no positive counterpart in an int.
    struct {
        const char* what;
        size_t at;
        uint32_t value;
        bool wide;
    } const edits[] = {
        {"offset inside the headers", 10, 53, true},
        {"offset past the end", 10, 71, true},
        {"offset far past the end", 10, 0xFFFFFFF0, true},
        {"zero width", 18, 0, true},
        {"negative width", 18, 0xFFFFFFFE, true},
        {"zero height", 22, 0, true},
        {"most negative height", 22, 0x80000000, true},
        {"16 bits", 28, 16, false},
        {"rows larger than the image", 18, 3, true},
        {"width that overflows the row size", 18, 0x7FFFFFFF, true},
        {"height past the cap", 22, 0x00100000, true},
        {"image size not the pixel bytes", 34, 15, true},
    };
    for (const auto& e : edits) {
        Bytes bad = good;
        if (e.wide)
            PutU32(bad, e.at, e.value);
        else
            PutU16(bad, e.at, e.value);
        EXPECT_FALSE(DecodeBmp(bad.data(), bad.size())) << e.what;
    }
    EXPECT_FALSE(DecodeBmp(nullptr, 100));
    Bytes notBm = good;
    notBm[1] = 'N';
    EXPECT_FALSE(DecodeBmp(notBm.data(), notBm.size()));
}

// Builds an uncompressed file with 32 bits a pixel and no image id, so the pixels follow the
// 18-byte header directly. The bytes are stored as given; the descriptor decides which row they
// start with.
Bytes MakeTga(int width, int height, uint8_t descriptor, const Bytes& pixels) {
    Bytes b(18, 0);
    b[2] = 2;
    PutU16(b, 12, uint32_t(width));
    PutU16(b, 14, uint32_t(height));
    b[16] = 32;
    b[17] = descriptor;
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

TEST(TgaReader, BottomLeftOriginIsFlipped) {
    Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};  // 1 x 2: first row in the file is the bottom
    Bytes file = MakeTga(1, 2, 0x08, rows);
    auto t = DecodeTga(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(Hex(t->Row(0)[0]), "08070605");
    EXPECT_EQ(Hex(t->Row(1)[0]), "04030201");
    // Setting bit 0x20 moves the origin to the top left, so the same bytes now load without a
    // flip.
    file[17] = 0x28;
    t = DecodeTga(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(Hex(t->Row(0)[0]), "04030201");
}

TEST(TgaReader, BrokenFilesAreRefused) {
    const Bytes good = MakeTga(2, 2, 0x28, Bytes(16, 0x7F));
    ASSERT_TRUE(DecodeTga(good.data(), good.size()));
    for (size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(DecodeTga(cut.data(), cut.size())) << "cut at " << length;
    }
    // The file holds 16 pixel bytes. Height 3 would need 2 * 3 * 4 = 24, so that edit runs past
    // the end.
    struct {
        const char* what;
        size_t at;
        uint32_t value;
    } const edits[] = {
        {"run-length image type", 2, 10},
        {"24-bit pixels", 16, 24},
        {"zero width", 12, 0},
        {"zero height", 14, 0},
        {"rows past the file", 14, 3},
        {"sides past the cap", 12, 0xFFFF},
    };
    for (const auto& e : edits) {
        Bytes bad = good;
        // Image type and pixel depth are single bytes; a 16-bit store would also clear the byte
        // after them, at 17 the descriptor.
        if (e.at == 2 || e.at == 16)
            bad[e.at] = uint8_t(e.value);
        else
            PutU16(bad, e.at, e.value);
        EXPECT_FALSE(DecodeTga(bad.data(), bad.size())) << e.what;
    }
    // 65 535 x 65 535 x 4 bytes does not fit 32 bits: still refused.
    Bytes huge = MakeTga(0xFFFF, 0xFFFF, 0x28, {});
    EXPECT_FALSE(DecodeTga(huge.data(), huge.size()));
}

// A file in the own format by hand, uncompressed.
Bytes MakeZgf(uint32_t width, uint32_t height, uint8_t compression, const Bytes& data) {
    Bytes b(48, 0);
    b[0] = 0x89;
    b[1] = 'Z';
    b[2] = 'G';
    b[3] = 'F';
    PutU32(b, 4, 0x020004B8);
    PutU32(b, 8, 1);
    PutU32(b, 16, 48);
    PutU32(b, 20, width);
    PutU32(b, 24, height);
    PutU32(b, 28, uint32_t(Texture::StrideFor(int(width)) * 4));
    b[32] = 4;
    b[33] = 32;
    b[34] = compression;
    PutU32(b, 36, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(ZgfReader, CompressionBytes) {
    // Width 1: stride 8 pixels, 32 bytes a row.
    Bytes raw(32, 0);
    raw[0] = 0x44;
    raw[31] = 0x99;  // padding is stored too
    Bytes file = MakeZgf(1, 1, 0, raw);
    auto t = DecodeZgf(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(Hex(t->Row(0)[0]), "00000044");
    // Pixel 7 covers bytes 28 to 31 of the row. Byte 31 is its highest, the alpha, so 0x99 shows
    // up on the left.
    EXPECT_EQ(Hex(t->Row(0)[7]), "99000000");
    // More data than the block holds is cut to the block.
    Bytes longer(40, 0x11);
    // Value 7 is handled as plain data here. Of the 40 bytes the block takes 32, so its last pixel
    // is still filled from the input.
    file = MakeZgf(1, 1, 7, longer);
    t = DecodeZgf(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(Hex(t->Row(0)[7]), "11111111");
    // No pixel data: the texture stays transparent black.
    file = MakeZgf(1, 1, 2, Bytes(1, 0x55));
    t = DecodeZgf(file.data(), file.size());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Row(0)[0], 0u);
}

TEST(ZgfReader, BrokenFilesAreRefused) {
    Bytes block(32, 0x33);
    // compressBound gives the worst-case size. compress then writes the real size into packedSize,
    // and the resize makes the data-size field that MakeZgf derives exact.
    Bytes packed(compressBound(block.size()));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, block.data(), block.size()), Z_OK);
    packed.resize(packedSize);
    const Bytes good = MakeZgf(1, 1, 1, packed);
    ASSERT_TRUE(DecodeZgf(good.data(), good.size()));
    // Length 48 is included: a complete header without any data is refused as well.
    for (size_t length = 0; length <= 48; ++length) {
        Bytes cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(DecodeZgf(cut.data(), cut.size())) << "cut at " << length;
    }
    // Each edit replaces one 32-bit header field. The magic edit changes its first byte from 0x89
    // to 0x88. A data size of 0xFFFFFFFF plus the 48-byte header wraps to 47 in 32 bits, which
    // would look like a file that fits.
    struct {
        const char* what;
        size_t at;
        uint32_t value;
    } const edits[] = {
        {"magic", 0, 0x46475A88},
        {"version", 4, 0x020004B9},
        {"count", 8, 2},
        {"header size", 16, 47},
        {"zero width", 20, 0},
        {"zero height", 24, 0},
        {"stride below the width", 28, 0},
        {"data past the file", 36, uint32_t(packed.size() + 1)},
        {"data size that wraps", 36, 0xFFFFFFFF},
        {"width past the cap", 20, 0xFFFFFFFF},
    };
    for (const auto& e : edits) {
        Bytes bad = good;
        PutU32(bad, e.at, e.value);
        if (e.at == 20 && e.value > 1) PutU32(bad, 28, 0xFFFFFFFF);  // keep the stride check met
        EXPECT_FALSE(DecodeZgf(bad.data(), bad.size())) << e.what;
    }
    // Both sides within the cap, the block past it.
    Bytes large = good;
    // 16384 * 16384 * 4 bytes is 1 GiB before padding. The row size is raised as well, to 65552
    // bytes, so that it covers the width.
    PutU32(large, 20, 0x4000);
    PutU32(large, 24, 0x4000);
    PutU32(large, 28, 0x4000 * 4 + 16);
    EXPECT_FALSE(DecodeZgf(large.data(), large.size()));
    Bytes corrupt = good;
    // Byte 48 is the first of the zlib header, which names the compression method.
    corrupt[48] ^= 0xFF;  // not a zlib stream
    EXPECT_FALSE(DecodeZgf(corrupt.data(), corrupt.size()));
    Bytes cutStream = good;
    cutStream.resize(cutStream.size() - 2);
    // The size field shrinks with the file, so the bounds still agree and it is the unpacking that
    // must notice the missing end of the stream's checksum.
    PutU32(cutStream, 36, uint32_t(packed.size() - 2));
    EXPECT_FALSE(DecodeZgf(cutStream.data(), cutStream.size()));
}

// PNG files made with libpng itself, in memory.
struct PngFixture {
    int width = 2, height = 2;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    Bytes transparency;
    Bytes pixels;  // packed rows as the colour type and depth store them
};

Bytes MakePng(const PngFixture& fixture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point. The structures are then released and
    // the caller gets an empty vector, which no valid file can be.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            // The pointer registered with the write function comes back here, so each piece libpng
            // emits is appended to out.
            auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bitDepth, fixture.colourType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!fixture.palette.empty())
        png_set_PLTE(png, info, fixture.palette.data(), int(fixture.palette.size()));
    if (!fixture.transparency.empty())
        png_set_tRNS(png, info, fixture.transparency.data(), int(fixture.transparency.size()),
                     nullptr);
    png_write_info(png, info);
    // With this set, libpng picks the pixels of each pass itself. It therefore expects all full
    // rows again in each of the seven Adam7 passes, which the loops below supply.
    if (fixture.interlaced) png_set_interlace_handling(png);
    // For the 4-bit palette image below, 2 bytes over 2 rows give 1 byte a row, holding two
    // pixels.
    size_t rowBytes = fixture.pixels.size() / size_t(fixture.height);
    int passes = fixture.interlaced ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < fixture.height; ++y)
            png_write_row(png, fixture.pixels.data() + size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(PngReader, PaletteTransparencyAndSixteenBitGrey) {
    PngFixture palette;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 4;
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.transparency = {0, 128};  // entry 0 clear, entry 1 half, entry 2 opaque
    palette.pixels = {0x01, 0x20};    // row 0: 0, 1; row 1: 2, 0
    Bytes file = MakePng(palette);
    auto t = DecodePng(file.data(), file.size());
    ASSERT_TRUE(t);
    // The byte 0x01 holds indexes 0 and 1, high half first. Entry 0 is red with alpha 0, and its
    // colour is kept although it is invisible. Entry 2 has no transparency value and so counts as
    // opaque.
    EXPECT_EQ(Hex(t->Row(0)[0]), "00FF0000");
    EXPECT_EQ(Hex(t->Row(0)[1]), "8000FF00");
    EXPECT_EQ(Hex(t->Row(1)[0]), "FF0000FF");

    PngFixture grey;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 16;
    grey.pixels = {0x12, 0x34, 0xAB, 0xCD, 0x00, 0x00, 0xFF, 0xFF};
    file = MakePng(grey);
    t = DecodePng(file.data(), file.size());
    ASSERT_TRUE(t);
    // PNG stores 16-bit samples with the high byte first, and the result shows that byte: 0x1234
    // becomes 0x12 in all three colours.
    EXPECT_EQ(Hex(t->Row(0)[0]), "FF121212");
    EXPECT_EQ(Hex(t->Row(0)[1]), "FFABABAB");
    EXPECT_EQ(Hex(t->Row(1)[1]), "FFFFFFFF");
}

TEST(PngReader, BrokenFilesAreRefused) {
    PngFixture rgba;
    rgba.pixels = Bytes(16, 0x80);
    const Bytes good = MakePng(rgba);
    ASSERT_TRUE(DecodePng(good.data(), good.size()));
    // Cut anywhere (signature, every IHDR field, the data, the end chunk).
    for (size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(DecodePng(cut.data(), cut.size())) << "cut at " << length;
    }
    PngFixture interlaced = rgba;
    interlaced.interlaced = true;
    Bytes file = MakePng(interlaced);
    // Shows that the encoder did produce a file, so the null below is the reader turning down
    // interlacing and not empty input.
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(DecodePng(file.data(), file.size()));
    // A width past the cap, with a correct checksum.
    Bytes wide = good;
    wide[16] = 0x7F;  // IHDR width, big-endian, at offset 16
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12 and is stored
    // big-endian at 29. Left stale, it would make the file fail for that reason before the width
    // mattered.
    uint32_t crc = uint32_t(crc32(0, wide.data() + 12, 17));
    for (int i = 0; i < 4; ++i) wide[29 + i] = uint8_t(crc >> (24 - 8 * i));
    EXPECT_FALSE(DecodePng(wide.data(), wide.size()));
    Bytes badCrc = good;
    badCrc[20] ^= 1;
    EXPECT_FALSE(DecodePng(badCrc.data(), badCrc.size()));
}

// Makes a JPEG in which all samples have the same value, at libjpeg's default settings. components
// has to match space: 1 for grey, 3 for RGB, 4 for CMYK.
Bytes MakeJpeg(int width, int height, int components, J_COLOR_SPACE space, uint8_t value) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // The standard error handler ends the process on a fatal error, so this helper must be given
    // valid arguments.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory and enlarges it as needed.
    // buffer and size are final after jpeg_finish_compress, and the caller has to free the memory.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // Must follow the colour space, which the defaults are chosen from, and come before
    // compression starts.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row(size_t(width * components), value);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(JpegReader, GreyImagesGiveOpaqueGrey) {
    Bytes file = MakeJpeg(8, 8, 1, JCS_GRAYSCALE, 0x64);
    auto t = DecodeJpeg(file.data(), file.size());
    ASSERT_TRUE(t);
    // The grey comes back exactly: the flat block's one coefficient is (100 - 128) * 8 = -224, a
    // multiple of the first table entry, 8, at default quality.
    EXPECT_EQ(Hex(t->Row(7)[7]), "FF646464");
}

TEST(JpegReader, BrokenFilesAreRefused) {
    const Bytes good = MakeJpeg(16, 16, 3, JCS_RGB, 0x80);
    ASSERT_TRUE(DecodeJpeg(good.data(), good.size()));
    // Every cut before the scan data starts: a header never completes.
    size_t scanStart = 0;
    // Looks for the start-of-scan marker, FF DA. Inside scan data an FF byte is followed by a
    // stuffed 00, so compressed pixels cannot imitate it.
    for (size_t i = 0; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) scanStart = i;
    ASSERT_GT(scanStart, 0u);
    // The extra 4 bytes let the marker and its length field through, but none of the scan header's
    // content.
    for (size_t length = 0; length <= scanStart + 4; ++length) {
        Bytes cut(good.begin(), good.begin() + length);
        EXPECT_FALSE(DecodeJpeg(cut.data(), cut.size())) << "cut at " << length;
    }
    // Four components (CMYK) are refused.
    Bytes cmyk = MakeJpeg(8, 8, 4, JCS_CMYK, 0x40);
    ASSERT_GT(cmyk.size(), 100u);
    EXPECT_FALSE(DecodeJpeg(cmyk.data(), cmyk.size()));
    // A cut scan still decodes (the end is supplied), as the library does.
    Bytes larger = MakeJpeg(64, 64, 3, JCS_RGB, 0x80);
    Bytes cutScan(larger.begin(), larger.end() - 4);
    EXPECT_TRUE(DecodeJpeg(cutScan.data(), cutScan.size()));
}

TEST(DecodeImage, ChoosesTheReaderByMagicBytes) {
    Texture t(2, 2, 0x80112233);
    // TGA has no magic number, so the start of its header has to serve: changing the id length or
    // the image type is enough to lose recognition.
    Bytes tga = MakeTga(2, 2, 0x28, Bytes(16, 0x22));
    auto fromTga = DecodeImage(tga.data(), tga.size());
    ASSERT_TRUE(fromTga);
    EXPECT_EQ(Hex(fromTga->Row(1)[1]), "22222222");
    Bytes withId = tga;
    withId[0] = 1;  // an image id: not recognised as TGA
    EXPECT_FALSE(DecodeImage(withId.data(), withId.size()));
    Bytes runLength = tga;
    runLength[2] = 10;
    EXPECT_FALSE(DecodeImage(runLength.data(), runLength.size()));
    Bytes bmp = MakeBmp(2, 2, 24, kBmp24Rows, 16);
    EXPECT_TRUE(DecodeImage(bmp.data(), bmp.size()));
    Bytes jpeg = MakeJpeg(4, 4, 3, JCS_RGB, 1);
    EXPECT_TRUE(DecodeImage(jpeg.data(), jpeg.size()));
    PngFixture rgba;
    rgba.pixels = Bytes(16, 0x80);
    Bytes png = MakePng(rgba);
    EXPECT_TRUE(DecodeImage(png.data(), png.size()));
    // Empty input, signatures cut short, a format without a reader, and the first three bytes of a
    // TGA with nothing behind them.
    const Bytes unknown[] = {
        {}, {0x89}, {0x89, 'Z', 'G'}, {'G', 'I', 'F', '8', '9', 'a'}, {0, 0, 2}};
    for (const Bytes& b : unknown) EXPECT_FALSE(DecodeImage(b.data(), b.size())) << b.size();
    EXPECT_FALSE(DecodeImage(nullptr, 10));
}

// Random damage to good files of every format, the magic bytes kept: no
// reader reads or writes out of bounds (the sanitizer build checks), and
// whatever comes back is a texture within the caps.
TEST(DecodeImage, SurvivesRandomDamage) {
    // 128 bytes: 4 rows of 8 pixels, 4 bytes each, for the 4 x 4 file below.
    Bytes block(4 * 8 * 4, 0x5A);
    Bytes packed(compressBound(block.size()));
    uLongf packedSize = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedSize, block.data(), block.size()), Z_OK);
    packed.resize(packedSize);
    PngFixture palette;
    palette.width = 5;
    palette.height = 3;
    palette.colourType = PNG_COLOR_TYPE_PALETTE;
    palette.bitDepth = 8;
    palette.palette = {{1, 2, 3}, {4, 5, 6}};
    palette.transparency = {7};
    palette.pixels = Bytes(15, 1);
    const Bytes files[] = {
        MakeBmp(2, 2, 24, kBmp24Rows, 16),  MakeTga(3, 2, 0x08, Bytes(24, 9)),
        MakeZgf(4, 4, 1, packed),           MakePng(palette),
        MakeJpeg(24, 16, 3, JCS_RGB, 0x33), MakeJpeg(9, 9, 1, JCS_GRAYSCALE, 0x44),
    };
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(99);
    for (const Bytes& good : files) {
        // The undamaged file has to decode first; otherwise the rounds could all stop at the same
        // early check and prove little.
        ASSERT_TRUE(DecodeImage(good.data(), good.size()));
        for (int round = 0; round < 400; ++round) {
            Bytes bad = good;
            // One to four bytes are overwritten from offset 4 on. About one round in four also
            // cuts the file, to between 4 bytes and one less than its full length.
            for (int edit = 1 + int(random() % 4); edit > 0; --edit)
                bad[4 + random() % (bad.size() - 4)] = uint8_t(random());
            if (random() % 4 == 0) bad.resize(4 + random() % (bad.size() - 4));
            auto texture = DecodeImage(bad.data(), bad.size());
            // Null is a valid outcome here, and so is a texture, since some damage touches just
            // pixel values; what counts is that its size is allowed.
            if (texture) {
                ASSERT_TRUE(Texture::SizeAllowed(texture->GetWidth(), texture->GetHeight()));
            }
        }
    }
}

}  // namespace
