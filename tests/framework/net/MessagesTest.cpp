// Codec tests: byte vectors written from the message tables, the length
// forms of strings, every bound, and the round trip of every record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "framework/net/Messages.h"
#include "tests/framework/net/WireBytes.h"

namespace {

// The memset covers any padding as well as the fields, because ExpectRoundTrip compares whole
// records with memcmp. Records that go through that check should start here, not from
// field-by-field initialisation.
template <class R>
R Zeroed() {
    R r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// Encodes into a buffer of 131072 bytes by default and cuts it to the writer's offset, so the
// result is exactly the wire body. A caller may pass a smaller capacity to prove that the record
// fits in it. An exception from Encode goes straight to the caller.
template <class R>
Bytes EncodeBytes(const R& r, size_t capacity = 1 << 17) {
    Bytes space(capacity);
    BiosStream s = BiosStream::Writer(space.data(), space.size());
    Encode(s, r);
    space.resize(s.Offset());
    return space;
}

// Trailing bytes are not an error here: the decoder stops after its last field and nothing checks
// the reader's offset. A test that cares how much was read has to look at Offset() itself.
template <class R>
R DecodeBytes(const Bytes& bytes) {
    R r;
    std::memset(&r, 0xAA, sizeof r);  // decoders must clear what they do not read
    BiosStream s = BiosStream::Reader(bytes.data(), bytes.size());
    Decode(s, r);
    return r;
}

// The comparison takes in string tails and unused array slots too. The record passed in must
// therefore hold zeros wherever the wire format carries nothing, or the cleared decoded copy will
// differ from it.
template <class R>
void ExpectRoundTrip(const R& r) {
    const R back = DecodeBytes<R>(EncodeBytes(r));
    EXPECT_EQ(0, std::memcmp(&r, &back, sizeof r));
}

// Runs fn and returns "bios N", "agpro N" or "ok".
std::string Outcome(const std::function<void()>& fn) {
    // Only the two codec exception types become text. Anything else leaves this function and fails
    // the running test, so an unexpected kind of error cannot pass as an outcome.
    try {
        fn();
    } catch (const biosexception& e) {
        return "bios " + std::to_string(e.Code());
    } catch (const agproexception& e) {
        return "agpro " + std::to_string(e.Code());
    }
    return "ok";
}

// The decoded record is thrown away and only the outcome is kept. Each instantiation has the same
// signature, which lets the case tables below store it as a plain function of the bytes.
template <class R>
std::string DecodeOutcome(const Bytes& bytes) {
    return Outcome([&] { DecodeBytes<R>(bytes); });
}

// Seven bytes are exactly 1 + 2 + 4, so the three integers fill the buffer and the next access in
// either direction must fail. Writing past the end gives bios code 2, reading past it gives code
// 1.
TEST(BiosStreamTest, IntegersAreLittleEndian) {
    Bytes space(7);
    BiosStream w = BiosStream::Writer(space.data(), space.size());
    w.WriteU8(0xAB);
    w.WriteU16(0x1234);
    w.WriteU32(0x11223344);
    EXPECT_EQ("ab 34 12 44 33 22 11", ToHex(space));
    EXPECT_EQ("bios 2", Outcome([&] { w.WriteU8(0); }));

    BiosStream r = BiosStream::Reader(space.data(), space.size());
    EXPECT_EQ(0xAB, r.ReadU8());
    EXPECT_EQ(0x1234, r.ReadU16());
    EXPECT_EQ(0x11223344u, r.ReadU32());
    EXPECT_EQ("bios 1", Outcome([&] { r.ReadU8(); }));
}

// Pins the three length headers on both sides of each switch. Up to 254 the length is one byte;
// from 255 it is ff and a u16; from 0xFFFE it is ff, the u16 ffff and a u32. For example, 300 is
// 0x012C and gives ff 2c 01, and 70000 is 0x00011170 and gives ff ff ff 70 11 01 00.
TEST(BiosStreamTest, StringLengthForms) {
    struct Case {
        size_t length;
        const char* header;
    } cases[] = {
        {0, "00"},
        {254, "fe"},
        {255, "ff ff 00"},
        {300, "ff 2c 01"},
        {0xFFFD, "ff fd ff"},
        {0xFFFE, "ff ff ff fe ff 00 00"},
        {70000, "ff ff ff 70 11 01 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        // The longest header takes 1 + 2 + 4 = 7 bytes, so eight spare bytes are enough for every
        // case.
        Bytes space(c.length + 8);
        BiosStream w = BiosStream::Writer(space.data(), space.size());
        w.WriteString(text.c_str(), c.length);
        const Bytes header = Hex(c.header);
        ASSERT_EQ(header.size() + c.length, w.Offset());
        EXPECT_EQ(ToHex(header), ToHex(Bytes(space.begin(), space.begin() + header.size())));

        std::string back(c.length + 1, '\0');
        // The reader ends where the writer stopped, not at the end of the buffer, so reading more
        // than was written would throw instead of picking up spare zeros.
        BiosStream r = BiosStream::Reader(space.data(), w.Offset());
        EXPECT_EQ(c.length, r.ReadString(back.data(), c.length));
        EXPECT_EQ(text, back.substr(0, c.length));
    }
}

// The writer marks the u32 form with a u16 of ffff, but the reader must accept fffe as the same
// marker. Here ff, then fffe, then the u32 value 3 lead to the three bytes of "abc".
TEST(BiosStreamTest, ReaderTakesU32AfterU16OfFFFE) {
    const Bytes bytes = Concat({Hex("ff fe ff 03 00 00 00"), Hex("61 62 63")});
    // One byte larger than the maximum passed below and filled with zeros, so the string
    // comparison finds a terminator without relying on ReadString to write one.
    char out[301] = {};
    BiosStream r = BiosStream::Reader(bytes.data(), bytes.size());
    EXPECT_EQ(3u, r.ReadString(out, 300));
    EXPECT_STREQ("abc", out);
}

// The order of the checks matters as much as the limits. A length over the maximum gives agpro 2
// even when the data is missing as well, as in the u32 case, which ends right after its header. A
// lone ff gives agpro 2 for a 20-byte field, but for a 503-byte field the u16 form is legal, so a
// cut inside it gives bios 1.
TEST(BiosStreamTest, StringBounds) {
    struct Case {
        const char* name;
        Bytes bytes;
        size_t max;
        const char* outcome;
    } cases[] = {
        {"at the maximum", Concat({Hex("14"), Repeat('n', 20)}), 20, "ok"},
        {"one byte over", Concat({Hex("15"), Repeat('n', 21)}), 20, "agpro 2"},
        {"long form for a short field", Hex("ff"), 20, "agpro 2"},
        {"runs past the body", Concat({Hex("05"), Repeat('n', 4)}), 20, "bios 1"},
        {"no length byte", Bytes{}, 20, "bios 1"},
        // The 503-byte fields take the u16 form; its value is bounded too.
        {"u16 form at 503", Concat({Hex("ff f7 01"), Repeat('n', 503)}), 503, "ok"},
        {"u16 form at 504", Concat({Hex("ff f8 01"), Repeat('n', 504)}), 503, "agpro 2"},
        {"u16 form far over", Concat({Hex("ff ff f0"), Repeat('n', 600)}), 503, "agpro 2"},
        {"u32 form over", Hex("ff ff ff 00 00 01 00"), 503, "agpro 2"},
        {"u16 form cut short", Hex("ff f7"), 503, "bios 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A guard after the field catches any copy past its end.
        std::vector<char> guarded(c.max + 64, 0x5A);
        BiosStream r = BiosStream::Reader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.outcome, Outcome([&] { r.ReadString(guarded.data(), c.max); }));
        // The check starts at the maximum itself, so a string that fills the field must not be
        // followed by a NUL from ReadString. Callers that need a terminator have to provide the
        // zero after the field's maximum.
        for (size_t i = c.max; i < guarded.size(); ++i) ASSERT_EQ(0x5A, guarded[i]) << i;
        // A refused read must put the offset back to the start of the string, even when some
        // header bytes were already taken, as with the u16 form cut after its first byte.
        if (std::string(c.outcome) != "ok") {
            EXPECT_EQ(0u, r.Offset());
        }
    }
}

// The second argument of WriteString is the longest text allowed, not the number of bytes to
// write: 504 characters against 503 give agpro 2. In the second half the text needs 1 + 12 bytes
// and only 10 exist. The length byte alone would fit, so a zero offset shows that nothing partial
// stays behind.
TEST(BiosStreamTest, WriterRefusesWithoutLeavingAHeader) {
    const std::string text(504, 't');
    Bytes space(600);
    BiosStream w = BiosStream::Writer(space.data(), space.size());
    EXPECT_EQ("agpro 2", Outcome([&] { w.WriteString(text.c_str(), 503); }));
    EXPECT_EQ(0u, w.Offset());

    Bytes small(10);
    BiosStream tight = BiosStream::Writer(small.data(), small.size());
    EXPECT_EQ("bios 2", Outcome([&] { tight.WriteString("twelve bytes", 100); }));
    EXPECT_EQ(0u, tight.Offset());
}

// The wire order differs from the order of the assignments: name, areaId, numId, loginWord. The
// name is a fixed 32-byte field padded with zeros and has no length byte, which makes the body 32
// + 4 + 4 + 4 = 44 bytes.
TEST(MessagesTest, LoginDataWireOrder) {
    LoginData login = Zeroed<LoginData>();
    login.loginWord = 0x0A0B0C0D;
    login.areaId = 7;
    login.numId = 1001;
    std::strcpy(login.name, "alice");
    const Bytes expected = Concat({Hex("61 6c 69 63 65"), Repeat(0, 27), Hex("07 00 00 00"),
                                   Hex("e9 03 00 00"), Hex("0d 0c 0b 0a")});
    EXPECT_EQ(ToHex(expected), ToHex(EncodeBytes(login)));
    EXPECT_EQ(BodyMax::kLoginData, expected.size());
    ExpectRoundTrip(login);
}

TEST(MessagesTest, KeyData) {
    KeyData key = Zeroed<KeyData>();
    key.length = 16;
    for (int i = 0; i < 16; ++i) key.key[i] = static_cast<uint8_t>(i);
    EXPECT_EQ("10 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f", ToHex(EncodeBytes(key)));
    ExpectRoundTrip(key);

    // All 33 announced bytes are present, so this refusal comes from the 32-byte limit and has its
    // own code 3. The case with 16 announced and 15 present is an ordinary short read with code 1.
    EXPECT_EQ("bios 3", DecodeOutcome<KeyData>(Concat({Hex("21"), Repeat(1, 33)})));
    EXPECT_EQ("ok", DecodeOutcome<KeyData>(Concat({Hex("20"), Repeat(1, 32)})));
    EXPECT_EQ("bios 1", DecodeOutcome<KeyData>(Concat({Hex("10"), Repeat(1, 15)})));
    // DecodeBytes fills the record with 0xAA first, so zeros in the whole key array show that the
    // decoder cleared it although the body carried no key bytes.
    const KeyData empty = DecodeBytes<KeyData>(Hex("00"));
    EXPECT_EQ(0, empty.length);
    for (uint8_t b : empty.key) EXPECT_EQ(0, b);
}

TEST(MessagesTest, CheckClientVerResult) {
    // Result 0 is five bytes; what follows is not read.
    const CheckClientVerResult ok = DecodeBytes<CheckClientVerResult>(Hex("00 05 00 00 00 ee ee"));
    EXPECT_EQ(0, ok.result);
    EXPECT_EQ(5u, ok.value);
    EXPECT_EQ(0, ok.notice.kind);
    // Result 4 lies outside the range that carries a notice, so five bytes are a complete body for
    // it.
    EXPECT_EQ("ok", DecodeOutcome<CheckClientVerResult>(Hex("04 00 00 00 00")));
    EXPECT_EQ("bios 1", DecodeOutcome<CheckClientVerResult>(Hex("00 05 00 00")));

    // Results 1 to 3 carry a notice.
    const Bytes withNotice =
        Hex("02 00 00 00 00 01 02 75 70 03 6e 65 77 09 00 00 00 02 03 00 00 00 00 04");
    // After the result byte and the u32 value, the notice reads as kind 1, "up" with length 2,
    // "new" with length 3, style 9 as u32, value5 as one byte, value6 as u32, an empty text7 and
    // value8 as one byte.
    const CheckClientVerResult update = DecodeBytes<CheckClientVerResult>(withNotice);
    EXPECT_EQ(2, update.result);
    EXPECT_EQ(1, update.notice.kind);
    EXPECT_STREQ("up", update.notice.title);
    EXPECT_STREQ("new", update.notice.text);
    EXPECT_EQ(9u, update.notice.style);
    EXPECT_EQ(2, update.notice.value5);
    EXPECT_EQ(3u, update.notice.value6);
    EXPECT_STREQ("", update.notice.text7);
    EXPECT_EQ(4, update.notice.value8);
    EXPECT_EQ(ToHex(withNotice), ToHex(EncodeBytes(update)));
    // Result 1 requires a notice, so a body that ends after the first five bytes is refused as a
    // short read and not taken as an answer without one.
    EXPECT_EQ("bios 1", DecodeOutcome<CheckClientVerResult>(Hex("01 00 00 00 00")));
}

// The body is a u16 id, a u16 inner length and that many data bytes; id 1056 is 0x0420 and is sent
// as 20 04. The inner length may be at most 3072, and both encoder and decoder enforce this.
TEST(MessagesTest, GameMessage) {
    GameMessage m = Zeroed<GameMessage>();
    m.id = 1056;
    m.length = 3;
    m.data[0] = 1, m.data[1] = 2, m.data[2] = 3;
    EXPECT_EQ("20 04 03 00 01 02 03", ToHex(EncodeBytes(m)));
    ExpectRoundTrip(m);

    // The data array still holds 1, 2, 3. Only the length decides what is written, so stale
    // payload stays out of the frame.
    m.length = 0;
    EXPECT_EQ("20 04 00 00", ToHex(EncodeBytes(m)));

    // Refused whole: no header that announces data it lacks.
    m.length = 3073;
    Bytes space(4000);
    BiosStream w = BiosStream::Writer(space.data(), space.size());
    EXPECT_EQ("agpro 2", Outcome([&] { Encode(w, m); }));
    EXPECT_EQ(0u, w.Offset());

    // 01 0c is 3073 and all of those bytes follow, so only the limit can refuse it. The next case,
    // with 3072, passes, and the last one announces 5 bytes but has 2.
    EXPECT_EQ("agpro 2", DecodeOutcome<GameMessage>(Concat({Hex("01 04 01 0c"), Repeat(0, 3073)})));
    EXPECT_EQ("ok", DecodeOutcome<GameMessage>(Concat({Hex("01 04 00 0c"), Repeat(0, 3072)})));
    EXPECT_EQ("bios 1", DecodeOutcome<GameMessage>(Hex("01 04 05 00 01 02")));

    // Everything past the inner length reads as zero.
    const GameMessage shortOne = DecodeBytes<GameMessage>(Hex("05 00 01 00 07"));
    EXPECT_EQ(7, shortOne.data[0]);
    for (size_t i = 1; i < kMaxGameData; ++i) ASSERT_EQ(0, shortOne.data[i]) << i;
}

TEST(MessagesTest, FaceFrameRequestAndReply) {
    FaceFrameRequest req{1, 1001, 8};
    EXPECT_EQ("01 00 00 00 e9 03 00 00 08 00 00 00", ToHex(EncodeBytes(req)));
    EXPECT_EQ(BodyMax::kFaceFrameRequest, EncodeBytes(req).size());

    FaceFrame face = Zeroed<FaceFrame>();
    for (int i = 0; i < 5; ++i) face.values[i] = static_cast<uint32_t>(i + 1);
    std::strcpy(face.text, "f.png");
    EXPECT_EQ("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 05 66 2e 70 6e 67",
              ToHex(EncodeBytes(face)));
    ExpectRoundTrip(face);
    // The string follows five u32 values, which is why 20 bytes come first. d4 is 212, one over
    // the field's maximum of 211, and d3 is exactly 211.
    EXPECT_EQ("agpro 2",
              DecodeOutcome<FaceFrame>(Concat({Repeat(0, 20), Hex("d4"), Repeat('x', 212)})));
    EXPECT_EQ("ok", DecodeOutcome<FaceFrame>(Concat({Repeat(0, 20), Hex("d3"), Repeat('x', 211)})));
}

// Each body is a run of zeros up to the string, then the string, then more zeros. Zeros decode as
// zero numbers and empty strings, so the prefix must equal the wire size of the earlier fields
// with their strings empty. For the entry's text that is 8 + 1 + 20 + 1 = 30. A new field placed
// before a string changes its prefix here.
TEST(MessagesTest, StringFieldMaxima) {
    // Every bounded string of the catalogue: at its maximum it decodes, one
    // more byte is refused.
    struct Case {
        const char* name;
        size_t prefix;  // bytes before the string
        size_t max;
        std::function<std::string(const Bytes&)> decode;
    } cases[] = {
        {"FaceFrame", 20, 211, DecodeOutcome<FaceFrame>},
        {"MatchHint", 16, 249, DecodeOutcome<MatchHint>},
        {"BaseSysMsg", 0, 253, DecodeOutcome<BaseSysMsg>},
        {"PropsHint", 24, 503, DecodeOutcome<PropsHint>},
        {"UsePropsResult", 13, 503, DecodeOutcome<UsePropsResult>},
        {"ServerNotice title", 1, 100,
         [](const Bytes& b) {
             // Twelve more bytes follow the title: an empty text, u32, u8, u32, an empty string
             // and u8. The eight zeros added to every case would not cover them, and the case at
             // the maximum would then fail as a short read.
             return DecodeOutcome<ServerNotice>(
                 Concat({b, Hex("00 00 00 00 00 00 00 00 00 00 00 00")}));
         }},
        // kind, an empty title
        {"ServerNotice text", 2, 250,
         [](const Bytes& b) {
             return DecodeOutcome<ServerNotice>(
                 Concat({b, Hex("00 00 00 00 00 00 00 00 00 00 00")}));
         }},
        // kind, two empty strings, u32 style, u8, u32
        {"ServerNotice last string", 12, 100, DecodeOutcome<ServerNotice>},
        {"PlayerListEntry name", 8, 20,
         [](const Bytes& b) {
             return DecodeOutcome<PlayerListEntry>(Concat({b, Repeat(0, 30)}));
         }},
        // ids, an empty name, five u32, the state byte
        {"PlayerListEntry text", 30, 253, DecodeOutcome<PlayerListEntry>},
        {"UsePropsRequest", 8, 503, DecodeOutcome<UsePropsRequest>},
    };
    // Builds the length header by hand so that the reader is not tested against the writer's own
    // output. 503 becomes ff f7 01. The u32 form is left out, as no length in the table comes near
    // it.
    auto stringBytes = [](size_t n) {
        Bytes header = n < 255 ? Bytes{static_cast<uint8_t>(n)}
                               : Bytes{0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
        return Concat({header, Repeat('s', n)});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The eight trailing zeros stand for the fields after the string, at most a u32 for the
        // cases that add nothing themselves. Surplus zeros do no harm, since decoding stops after
        // the last field.
        EXPECT_EQ("ok", c.decode(Concat({Repeat(0, c.prefix), stringBytes(c.max), Repeat(0, 8)})));
        EXPECT_EQ("agpro 2",
                  c.decode(Concat({Repeat(0, c.prefix), stringBytes(c.max + 1), Repeat(0, 8)})));
    }
}

// Each number is different, so two fields swapped in the codec would change the expected bytes.
PlayerListEntry SampleEntry() {
    PlayerListEntry e = Zeroed<PlayerListEntry>();
    e.areaId = 1;
    e.numId = 2;
    std::strcpy(e.name, "bo");
    e.rank = 3;
    e.a = 4;
    e.wins = 5;
    e.losses = 6;
    e.draws = 7;
    e.state = 8;
    std::strcpy(e.text, "t");
    e.score = 9;
    return e;
}

// SampleEntry() as the catalogue lays it out.
const Bytes kSampleEntryBytes =
    Hex("01 00 00 00 02 00 00 00 02 62 6f 03 00 00 00 04 00 00 00 05 00 00 00"
        " 06 00 00 00 07 00 00 00 08 01 74 09 00 00 00");

TEST(MessagesTest, PlayerList) {
    PlayerListData list = Zeroed<PlayerListData>();
    list.value1 = 0x10;
    list.value2 = 0x20;
    list.value3 = 0x30;
    list.moreFollows = 1;
    list.totalNumber = 40;
    list.value6 = 0x50;
    list.count = 1;
    list.entries[0] = SampleEntry();
    const Bytes expected =
        Concat({Hex("10 00 00 00 20 00 00 00 30 01 28 00 00 00 50 00 00 00 01 00 00 00"),
                kSampleEntryBytes});
    EXPECT_EQ(ToHex(expected), ToHex(EncodeBytes(list)));
    ExpectRoundTrip(list);

    // These are the 18 bytes before the count: two u32, two single bytes and two more u32. The
    // count that follows is a u32 as well.
    const Bytes head = Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ("ok", DecodeOutcome<PlayerListData>(Concat({head, Hex("00 00 00 00")})));
    // 0x1f is 31. No entries follow, so agpro 2 instead of bios 1 shows that the count is checked
    // before the first entry is read. The all-ff count must fail the same way; taken as a signed
    // number it would be -1 and slip under an upper limit.
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerListData>(Concat({head, Hex("1f 00 00 00")})));
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerListData>(Concat({head, Hex("ff ff ff ff")})));
    // A 21-byte name drops the whole message.
    Bytes longName = expected;
    // The name's length byte is at 22 header bytes + 8 bytes of ids = 30. It is raised from 2 to
    // 21, and 19 inserted letters make up the difference, so the body stays complete and only the
    // 20-byte limit is broken.
    longName[30] = 21;
    longName.insert(longName.begin() + 31, 19, 'n');
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerListData>(longName));
    // One entry short.
    Bytes cut = expected;
    // Offset 18 is the low byte of the count. Two entries are now announced and one is present.
    cut[18] = 2;
    EXPECT_EQ("bios 1", DecodeOutcome<PlayerListData>(cut));
}

TEST(MessagesTest, PropsRecords) {
    PlayerPropsData props = Zeroed<PlayerPropsData>();
    props.value1 = 1;
    props.value2 = 2;
    props.value3 = 3;
    props.value4 = 4;
    props.firstCount = 1;
    props.first[0] = 5;
    props.itemCount = 1;
    props.itemIds[0] = 6;
    props.itemCounts[0] = 7;
    props.thirdCount = 1;
    props.thirdIds[0] = 8;
    props.thirdValues[0] = 9;
    // The item arrays are parallel in the record but interleaved on the wire: each id is followed
    // at once by its count, and the third list pairs its ids and values likewise. Each list has a
    // one-byte count of its own in front.
    EXPECT_EQ(
        "01 02 00 00 00 03 00 00 00 04 00 00 00 01 05 00 00 00 01 06 00 00 00 07 00 00 00"
        " 01 08 00 00 00 09 00 00 00",
        ToHex(EncodeBytes(props)));
    ExpectRoundTrip(props);
    // One byte and three u32 values come before the first count. The cases below reach the later
    // counts by giving the earlier ones as zero; 0x64 is 100 items and is refused, while 99 pairs
    // of 8 bytes decode.
    const Bytes head = Repeat(0, 13);
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerPropsData>(Concat({head, Hex("0b")})));
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerPropsData>(Concat({head, Hex("00 64")})));
    EXPECT_EQ("agpro 2", DecodeOutcome<PlayerPropsData>(Concat({head, Hex("00 00 0b")})));
    EXPECT_EQ("ok", DecodeOutcome<PlayerPropsData>(
                        Concat({head, Hex("00 63"), Repeat(0, 99 * 8), Hex("00")})));

    UsePropsRequest use = Zeroed<UsePropsRequest>();
    use.itemId = 50;
    use.count = 1;
    std::memset(use.text, 'u', 300);
    use.value = 2;
    const Bytes useBytes =
        Concat({Hex("32 00 00 00 01 00 00 00 ff 2c 01"), Repeat('u', 300), Hex("02 00 00 00")});
    // The buffer is only as large as the body maximum, so this also proves that a request with a
    // 300-byte text fits in what a sender reserves. The text needs the ff and u16 length form, as
    // 300 is over 254.
    EXPECT_EQ(ToHex(useBytes), ToHex(EncodeBytes(use, BodyMax::kUsePropsRequest)));
    ExpectRoundTrip(use);

    UsePropsResult result = Zeroed<UsePropsResult>();
    result.result = 0;
    result.itemId = 50;
    result.value2 = 1;
    result.value3 = 2;
    std::strcpy(result.text, "ok");
    EXPECT_EQ("00 32 00 00 00 01 00 00 00 02 00 00 00 02 6f 6b", ToHex(EncodeBytes(result)));
    ExpectRoundTrip(result);

    AttrUpdate attr = Zeroed<AttrUpdate>();
    // Only the last of the four values is set, so its place after twelve zero bytes pins the
    // order. The one-byte count comes at offset 16, where the refusal below puts 11.
    attr.values[3] = 4;
    attr.count = 2;
    attr.items[0] = 5;
    attr.items[1] = 6;
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 00 04 00 00 00 02 05 00 00 00 06 00 00 00",
              ToHex(EncodeBytes(attr)));
    ExpectRoundTrip(attr);
    EXPECT_EQ("agpro 2", DecodeOutcome<AttrUpdate>(Concat({Repeat(0, 16), Hex("0b")})));

    TimePropsInfo time = Zeroed<TimePropsInfo>();
    time.value1 = 1;
    time.value2 = 2;
    time.count = 1;
    time.ids[0] = 3;
    time.values[0] = 4;
    EXPECT_EQ("01 00 00 00 02 00 00 00 01 03 00 00 00 04 00 00 00", ToHex(EncodeBytes(time)));
    ExpectRoundTrip(time);
    EXPECT_EQ("agpro 2", DecodeOutcome<TimePropsInfo>(Concat({Repeat(0, 8), Hex("0b")})));

    PropsHint hint = Zeroed<PropsHint>();
    for (int i = 0; i < 6; ++i) hint.values[i] = static_cast<uint32_t>(i + 1);
    std::strcpy(hint.text, "h");
    EXPECT_EQ("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 01 68",
              ToHex(EncodeBytes(hint)));
    ExpectRoundTrip(hint);
    MatchHint match = Zeroed<MatchHint>();
    match.values[2] = 3;
    std::strcpy(match.text, "m");
    EXPECT_EQ("00 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 01 6d", ToHex(EncodeBytes(match)));
    ExpectRoundTrip(match);
}

TEST(MessagesTest, DecodersClearTheWholeRecord) {
    const ServerNotice notice =
        DecodeBytes<ServerNotice>(Hex("01 01 61 01 62 02 00 00 00 03 04 00 00 00 01 63 05"));
    EXPECT_STREQ("a", notice.title);
    EXPECT_STREQ("b", notice.text);
    EXPECT_STREQ("c", notice.text7);
    // Each string is one character long, so every later byte of the field must be zero and not the
    // 0xAA that DecodeBytes put there.
    for (size_t i = 1; i < sizeof notice.title; ++i) ASSERT_EQ(0, notice.title[i]);
    for (size_t i = 1; i < sizeof notice.text; ++i) ASSERT_EQ(0, notice.text[i]);
}

// An id without a tag gives a null pointer, as the client-to-server game message does, so callers
// must test the result before using it as a string.
TEST(MessagesTest, TraceTags) {
    EXPECT_STREQ("[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT",
                 TraceTag(CMDT_GAME_TOCLIENT));
    EXPECT_STREQ("[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY", TraceTag(CMDT_RESPKEY));
    EXPECT_EQ(nullptr, TraceTag(CMDT_GAME_TOSERVER));
}

TEST(MessagesTest, EveryShortBodyIsRefusedWhole) {
    // Each received record, cut at every length short of whole: the decoder
    // throws biosexception 1 and reads nothing past the cut.
    struct Case {
        const char* name;
        Bytes whole;
        std::function<std::string(const Bytes&)> decode;
    } cases[] = {
        {"KeyData", Concat({Hex("10"), Repeat(3, 16)}), DecodeOutcome<KeyData>},
        {"CheckClientVerResult",
         Hex("02 00 00 00 00 01 02 75 70 03 6e 65 77 09 00 00 00 02 03 00 00 00 00 04"),
         DecodeOutcome<CheckClientVerResult>},
        {"LoginData", Repeat(1, 44), DecodeOutcome<LoginData>},
        {"GameMessage", Hex("20 04 03 00 01 02 03"), DecodeOutcome<GameMessage>},
        {"FaceFrameRequest", Repeat(0, 12), DecodeOutcome<FaceFrameRequest>},
        {"FaceFrame", Concat({Repeat(0, 20), Hex("02 61 62")}), DecodeOutcome<FaceFrame>},
        {"MatchHint", Concat({Repeat(0, 16), Hex("01 61")}), DecodeOutcome<MatchHint>},
        {"BaseSysMsg", Hex("03 61 62 63"), DecodeOutcome<BaseSysMsg>},
        {"PlayerListData",
         Concat({Hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00"),
                 kSampleEntryBytes, kSampleEntryBytes}),
         DecodeOutcome<PlayerListData>},
        {"PlayerPropsData",
         Hex("01 02 00 00 00 03 00 00 00 04 00 00 00 01 05 00 00 00 01 06 00 00 00 07 00 00 00"
             " 01 08 00 00 00 09 00 00 00"),
         DecodeOutcome<PlayerPropsData>},
        {"UsePropsRequest",
         Concat({Hex("32 00 00 00 01 00 00 00 ff 2c 01"), Repeat('u', 300), Hex("02 00 00 00")}),
         DecodeOutcome<UsePropsRequest>},
        {"UsePropsResult", Hex("00 32 00 00 00 01 00 00 00 02 00 00 00 02 6f 6b"),
         DecodeOutcome<UsePropsResult>},
        {"AttrUpdate", Concat({Repeat(0, 16), Hex("02 05 00 00 00 06 00 00 00")}),
         DecodeOutcome<AttrUpdate>},
        {"TimePropsInfo", Hex("01 00 00 00 02 00 00 00 01 03 00 00 00 04 00 00 00"),
         DecodeOutcome<TimePropsInfo>},
        {"PropsHint", Concat({Repeat(0, 24), Hex("01 68")}), DecodeOutcome<PropsHint>},
        {"ServerNotice", Hex("01 01 61 01 62 02 00 00 00 03 04 00 00 00 01 63 05"),
         DecodeOutcome<ServerNotice>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole body must decode first; otherwise the refusals below could come from a bad
        // vector. It must also end exactly at the record's last field, because with spare bytes at
        // the end the longest cuts would still decode.
        EXPECT_EQ("ok", c.decode(c.whole));
        // Each cut is copied into a vector of its own with just n bytes, so a read past the cut
        // leaves the allocation and a memory checker can see it. The cut at zero covers the empty
        // body.
        for (size_t n = 0; n < c.whole.size(); ++n)
            ASSERT_EQ("bios 1", c.decode(Bytes(c.whole.begin(), c.whole.begin() + n))) << n;
    }
}

TEST(MessagesTest, RandomBodiesGiveOnlyTheReadOutcomes) {
    // Every decoder over random bodies (under the sanitizer build): a read
    // either succeeds within the body or throws what a read may throw.
    struct Case {
        const char* name;
        std::function<size_t(const Bytes&)> decode;  // bytes consumed
    };
    // The closure keeps its own copy of the record and decodes into it again each round, so a
    // decoder also meets whatever the previous body left there. It has to be mutable because
    // Decode changes that copy.
    auto consumed = [](auto record) {
        return [record](const Bytes& bytes) mutable {
            BiosStream s = BiosStream::Reader(bytes.data(), bytes.size());
            Decode(s, record);
            return s.Offset();
        };
    };
    const Case cases[] = {
        {"KeyData", consumed(KeyData{})},
        {"ServerNotice", consumed(ServerNotice{})},
        {"CheckClientVerResult", consumed(CheckClientVerResult{})},
        {"LoginData", consumed(LoginData{})},
        {"GameMessage", consumed(GameMessage{})},
        {"FaceFrameRequest", consumed(FaceFrameRequest{})},
        {"FaceFrame", consumed(FaceFrame{})},
        {"MatchHint", consumed(MatchHint{})},
        {"BaseSysMsg", consumed(BaseSysMsg{})},
        {"PlayerListEntry", consumed(PlayerListEntry{})},
        {"PlayerListData", consumed(PlayerListData{})},
        {"PlayerPropsData", consumed(PlayerPropsData{})},
        {"UsePropsRequest", consumed(UsePropsRequest{})},
        {"UsePropsResult", consumed(UsePropsResult{})},
        {"AttrUpdate", consumed(AttrUpdate{})},
        {"TimePropsInfo", consumed(TimePropsInfo{})},
        {"PropsHint", consumed(PropsHint{})},
    };
    // The fixed start value makes every run use the same bodies, so a failure can be repeated. It
    // must not be zero, since the shifts and xors below would then give zero for ever.
    uint32_t seed = 2463534242u;
    auto next = [&] {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return seed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 300; ++round) {
            // Small bytes half the time, so counts and lengths often fit.
            Bytes body(next() % 96);
            // Odd rounds use the full byte range, even rounds only 0 to 7. Small values get past
            // the count and length limits more often and so reach the fields behind them.
            for (uint8_t& b : body) b = static_cast<uint8_t>(round % 2 ? next() : next() % 8);
            // Stays zero when the decoder throws, so the size check below says something only
            // about bodies that were accepted.
            size_t used = 0;
            const std::string outcome = Outcome([&] { used = c.decode(body); });
            // Code 2 is missing on purpose, as it belongs to a full writer. Code 3 is the key
            // length limit, so it is accepted from KeyData alone.
            const bool allowed = outcome == "ok" || outcome == "bios 1" || outcome == "agpro 2" ||
                                 (outcome == "bios 3" && std::string(c.name) == "KeyData");
            ASSERT_TRUE(allowed) << outcome << " for " << ToHex(body);
            ASSERT_LE(used, body.size());
        }
    }
}

}  // namespace
