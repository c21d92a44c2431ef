/*
 * Turns each V10 record into wire bytes and back, with the small templates at the top carrying
 * strings, arrays and counts between the stream and fixed-size fields. An Encode and its Decode
 * must visit the same fields in the same order, because the wire holds no field names or offsets:
 * one swapped line shifts everything after it. Decoders start by zeroing the record, while
 * DecodeGameMessageView fills a caller's view in place. Refusals leave as exceptions, so a record
 * is usable only when its Decode has returned. TraceTag stands apart and names the ids that the
 * client accepts.
 */
#include "framework/net/Messages.h"

#include <cstring>
#include <type_traits>

namespace {

// String fields are sized maximum + 1.
template <size_t N>
void ReadText(BiosStream& s, char (&field)[N]) {
    // The last byte of the field is never offered to the stream, so the zero put there by Zero()
    // survives: a name[21] takes 20 bytes at most.
    s.ReadString(field, N - 1);
}

template <size_t N>
void WriteText(BiosStream& s, const char (&field)[N]) {
    s.WriteString(field, N - 1);
}

template <class Record>
void Zero(Record& r) {
    // Clearing by memset is only valid for plain data. A record that gained, say, a std::string
    // member would stop compiling here instead of having its internals overwritten.
    static_assert(std::is_trivially_copyable_v<Record>);
    std::memset(&r, 0, sizeof r);
}

template <size_t N>
void ReadU32s(BiosStream& s, uint32_t (&values)[N], size_t count = N) {
    // The loop does not test count against N. Callers that pass a count get it from ReadCount with
    // the same limit as the array.
    for (size_t i = 0; i < count; ++i) values[i] = s.ReadU32();
}

template <size_t N>
void WriteU32s(BiosStream& s, const uint32_t (&values)[N], size_t count = N) {
    for (size_t i = 0; i < count; ++i) s.WriteU32(values[i]);
}

// A u8 count followed by that many u32 (or pairs of u32).
template <size_t N>
uint8_t ReadCount(BiosStream& s) {
    const uint8_t n = s.ReadU8();
    // The limit is inclusive: with N = 10 a count of 10 passes and 11 throws. The throw comes
    // before the caller stores the count, so the record still holds 0 there.
    BiosStream::CheckCount(n, N);
    return n;
}

template <size_t N>
void WriteCount(BiosStream& s, uint8_t n) {
    // Checked ahead of the write, so a refused count adds no byte and the array behind it is not
    // overrun by the caller's loop.
    BiosStream::CheckCount(n, N);
    s.WriteU8(n);
}

}  // namespace

// ProtocolClient::HandlePacket drops an id that gets null here, so a new incoming message needs a
// case in this switch as well as one in the dispatcher.
const char* TraceTag(uint16_t id) {
    switch (id) {
        case CMDT_ENCRYPTVER:
            return "[TRY]Protocol::V10::CMDT_ENCRYPTVER";
        case CMDT_CHECKACT:
            return "[TRY]Protocol::V10::CMDT_CHECKACT";
        case CMDT_RESPKEY:
            return "[TRY]Protocol::V10::Encrypt::CMDT_RESPKEY";
        case CMDT_BATCHPROTOCOL:
            return "[TRY]Protocol::V10::CMDT_BATCHPROTOCOL";
        case CMDT_RESPCHECKCLIENTVER:
            return "[TRY]Protocol::V10::CMDT_RESPCHECKCLIENTVER";
        case CMDT_RESPPLAYERPROPSDATA:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPPLAYERPROPSDATA";
        case CMDT_RESPUSEPROPS:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RESPUSEPROPS";
        case CMDT_RPTATTUPDATE:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_RPTATTUPDATE";
        case CMDT_OTHERTIMEPROPS:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_OTHERTIMEPROPS";
        case CMDT_HINTUSEPROPS:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_HINTUSEPROPS";
        case CMDT_RESP_PLAYERCONNECT:
            return "[TRY]Protocol::V10::Game::GameClient::CMDT_RESP_PLAYERCONNECT";
        case CMDT_PLAYERLEAVEEX_TOCLIENT:
            return "[TRY]Protocol::V10::Game::GameClient::CMDT_PLAYERLEAVEEX_TOCLIENT";
        case CMDT_GAME_TOCLIENT:
            return "[TRY]Protocol::V10::Game::GameClient::CMDT_GAME_TOCLIENT";
        case CMDT_GAME_BASESYSMSG:
            return "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_BASESYSMSG";
        case CMDT_GAME_RSPPLAYERFACE_FRAME:
            return "[TRY]Protocol::V10::Game::Game_Room_Stream::CMDT_GAME_RSPPLAYERFACE_FRAME";
        case CMDT_PLAYERLIST:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_PLAYERLIST";
        case CMDT_GAME_MATCHHINT:
            return "[TRY]Protocol::V10::Game::RoomClient::CMDT_GAME_MATCHHINT";
        default:
            return nullptr;
    }
}

void Encode(BiosStream& s, const KeyData& r) {
    // Tested before the first byte goes out, which also keeps the Write below inside the 32-byte
    // key array.
    if (r.length > kMaxKeyLength) throw biosexception(3);
    s.WriteU8(r.length);
    s.Write(r.key, r.length);
}

BiosStream& Decode(BiosStream& s, KeyData& r) {
    Zero(r);
    const uint8_t n = s.ReadU8();
    if (n > kMaxKeyLength) throw biosexception(3);
    s.Read(r.key, n);
    // Stored last: if the body ends inside the key, length is still 0 and the record does not
    // claim bytes it never received.
    r.length = n;
    return s;
}

void Encode(BiosStream& s, const ServerNotice& r) {
    s.WriteU8(r.kind);
    WriteText(s, r.title);
    WriteText(s, r.text);
    s.WriteU32(r.style);
    s.WriteU8(r.value5);
    s.WriteU32(r.value6);
    WriteText(s, r.text7);
    s.WriteU8(r.value8);
}

BiosStream& Decode(BiosStream& s, ServerNotice& r) {
    Zero(r);
    r.kind = s.ReadU8();
    ReadText(s, r.title);
    ReadText(s, r.text);
    r.style = s.ReadU32();
    r.value5 = s.ReadU8();
    r.value6 = s.ReadU32();
    ReadText(s, r.text7);
    r.value8 = s.ReadU8();
    return s;
}

namespace {
// Both halves of the codec ask this one function whether a notice follows, so they cannot
// disagree. A result of 0 makes a body of 5 bytes, one u8 and one u32; a result of 2 makes the
// notice follow them.
bool HasNotice(uint8_t result) {
    return result >= 1 && result <= 3;
}
}  // namespace

void Encode(BiosStream& s, const CheckClientVerResult& r) {
    s.WriteU8(r.result);
    s.WriteU32(r.value);
    if (HasNotice(r.result)) Encode(s, r.notice);
}

BiosStream& Decode(BiosStream& s, CheckClientVerResult& r) {
    Zero(r);
    r.result = s.ReadU8();
    r.value = s.ReadU32();
    // For other results the notice stays zeroed, with empty strings, and bytes left in the body
    // are not looked at.
    if (HasNotice(r.result)) Decode(s, r.notice);
    return s;
}

void Encode(BiosStream& s, const LoginData& r) {
    // The wire order differs from the struct order: name goes first and loginWord last. The name
    // has no length prefix, so the body is always 32 + 3 * 4 = 44 bytes, exactly
    // BodyMax::kLoginData.
    s.Write(r.name, sizeof r.name);
    s.WriteU32(r.areaId);
    s.WriteU32(r.numId);
    s.WriteU32(r.loginWord);
}

BiosStream& Decode(BiosStream& s, LoginData& r) {
    Zero(r);
    // All 32 bytes may be used, so unlike the string fields this one has no guaranteed NUL after
    // decoding.
    s.Read(r.name, sizeof r.name);
    r.areaId = s.ReadU32();
    r.numId = s.ReadU32();
    r.loginWord = s.ReadU32();
    return s;
}

void EncodeGameMessage(BiosStream& s, uint16_t id, const void* data, size_t length) {
    // Refused rather than sent as a header that announces data it lacks.
    if (length > kMaxGameData) throw agproexception(2);
    s.WriteU16(id);
    // The cast loses nothing, since the length is at most 3072 by now. With the two u16 values the
    // largest result is 3076 bytes, which is BodyMax::kGameMessage.
    s.WriteU16(static_cast<uint16_t>(length));
    s.Write(data, length);
}

void Encode(BiosStream& s, const GameMessage& r) {
    EncodeGameMessage(s, r.id, r.data, r.length);
}

BiosStream& Decode(BiosStream& s, GameMessage& r) {
    Zero(r);
    r.id = s.ReadU16();
    const uint16_t length = s.ReadU16();
    if (length > kMaxGameData) throw agproexception(2);
    s.Read(r.data, length);
    r.length = length;
    return s;
}

// The view is not zeroed first. If this throws, id may already be new while data and length are
// untouched, so the caller must not use the view then.
void DecodeGameMessageView(BiosStream& s, GameMessageView& r) {
    r.id = s.ReadU16();
    const uint16_t length = s.ReadU16();
    if (length > kMaxGameData) throw agproexception(2);
    r.data = s.ReadView(length);
    r.length = length;
}

void Encode(BiosStream& s, const FaceFrameRequest& r) {
    s.WriteU32(r.key1);
    s.WriteU32(r.key2);
    s.WriteU32(r.flag);
}

BiosStream& Decode(BiosStream& s, FaceFrameRequest& r) {
    Zero(r);
    r.key1 = s.ReadU32();
    r.key2 = s.ReadU32();
    r.flag = s.ReadU32();
    return s;
}

void Encode(BiosStream& s, const FaceFrame& r) {
    // No count travels: the array size in the struct, here five values or 20 bytes, is itself the
    // wire format, and resizing the array changes the message.
    WriteU32s(s, r.values);
    WriteText(s, r.text);
}

BiosStream& Decode(BiosStream& s, FaceFrame& r) {
    Zero(r);
    ReadU32s(s, r.values);
    ReadText(s, r.text);
    return s;
}

void Encode(BiosStream& s, const MatchHint& r) {
    WriteU32s(s, r.values);
    WriteText(s, r.text);
}

BiosStream& Decode(BiosStream& s, MatchHint& r) {
    Zero(r);
    ReadU32s(s, r.values);
    ReadText(s, r.text);
    return s;
}

void Encode(BiosStream& s, const BaseSysMsg& r) {
    // The field allows 253 bytes, which still fits the one-byte length form, so the longest body
    // is 254 bytes.
    WriteText(s, r.text);
}

BiosStream& Decode(BiosStream& s, BaseSysMsg& r) {
    Zero(r);
    ReadText(s, r.text);
    return s;
}

void Encode(BiosStream& s, const PlayerListEntry& r) {
    s.WriteU32(r.areaId);
    s.WriteU32(r.numId);
    // The two strings make entries vary from 35 bytes with both empty to 308 with both full, so an
    // entry can only be found by decoding those before it.
    WriteText(s, r.name);
    s.WriteU32(r.rank);
    s.WriteU32(r.a);
    s.WriteU32(r.wins);
    s.WriteU32(r.losses);
    s.WriteU32(r.draws);
    s.WriteU8(r.state);
    WriteText(s, r.text);
    s.WriteU32(r.score);
}

BiosStream& Decode(BiosStream& s, PlayerListEntry& r) {
    Zero(r);
    r.areaId = s.ReadU32();
    r.numId = s.ReadU32();
    ReadText(s, r.name);
    r.rank = s.ReadU32();
    r.a = s.ReadU32();
    r.wins = s.ReadU32();
    r.losses = s.ReadU32();
    r.draws = s.ReadU32();
    r.state = s.ReadU8();
    ReadText(s, r.text);
    r.score = s.ReadU32();
    return s;
}

void Encode(BiosStream& s, const PlayerListData& r) {
    // Checked before the header is written, so a refused list leaves the stream as it was.
    BiosStream::CheckCount(static_cast<int32_t>(r.count), kMaxPlayerListEntries);
    s.WriteU32(r.value1);
    s.WriteU32(r.value2);
    s.WriteU8(r.value3);
    s.WriteU8(r.moreFollows);
    s.WriteU32(r.totalNumber);
    s.WriteU32(r.value6);
    s.WriteU32(r.count);
    for (uint32_t i = 0; i < r.count; ++i) Encode(s, r.entries[i]);
}

BiosStream& Decode(BiosStream& s, PlayerListData& r) {
    Zero(r);
    r.value1 = s.ReadU32();
    r.value2 = s.ReadU32();
    r.value3 = s.ReadU8();
    r.moreFollows = s.ReadU8();
    r.totalNumber = s.ReadU32();
    r.value6 = s.ReadU32();
    const uint32_t count = s.ReadU32();
    // The count is a signed int on the server's side.
    BiosStream::CheckCount(static_cast<int32_t>(count), kMaxPlayerListEntries);
    // Each entry's Decode continues at the cursor the previous one left, and an exception from one
    // of them abandons the whole list.
    for (uint32_t i = 0; i < count; ++i) Decode(s, r.entries[i]);
    // Set after the loop, so a list cut short keeps a count of 0 even though some entries are
    // filled.
    r.count = count;
    return s;
}

void Encode(BiosStream& s, const PlayerPropsData& r) {
    s.WriteU8(r.value1);
    s.WriteU32(r.value2);
    s.WriteU32(r.value3);
    s.WriteU32(r.value4);
    // The limits 10, 99 and 10 repeat the array sizes in PlayerPropsData. The compiler does not
    // compare them, so change them together with the struct, here and in Decode.
    WriteCount<10>(s, r.firstCount);
    WriteU32s(s, r.first, r.firstCount);
    WriteCount<99>(s, r.itemCount);
    for (size_t i = 0; i < r.itemCount; ++i) {
        // Memory holds two parallel arrays, the wire holds pairs. Items 5 and 7 with counts 1 and
        // 3 are sent as 2, 5, 1, 7, 3, the leading 2 being the u8 count.
        s.WriteU32(r.itemIds[i]);
        s.WriteU32(r.itemCounts[i]);
    }
    WriteCount<10>(s, r.thirdCount);
    for (size_t i = 0; i < r.thirdCount; ++i) {
        s.WriteU32(r.thirdIds[i]);
        s.WriteU32(r.thirdValues[i]);
    }
}

BiosStream& Decode(BiosStream& s, PlayerPropsData& r) {
    Zero(r);
    r.value1 = s.ReadU8();
    r.value2 = s.ReadU32();
    r.value3 = s.ReadU32();
    r.value4 = s.ReadU32();
    // The count is stored before its elements are read, so after a throw it may promise more than
    // arrived.
    r.firstCount = ReadCount<10>(s);
    ReadU32s(s, r.first, r.firstCount);
    r.itemCount = ReadCount<99>(s);
    for (size_t i = 0; i < r.itemCount; ++i) {
        r.itemIds[i] = s.ReadU32();
        r.itemCounts[i] = s.ReadU32();
    }
    r.thirdCount = ReadCount<10>(s);
    for (size_t i = 0; i < r.thirdCount; ++i) {
        r.thirdIds[i] = s.ReadU32();
        r.thirdValues[i] = s.ReadU32();
    }
    return s;
}

void Encode(BiosStream& s, const UsePropsRequest& r) {
    s.WriteU32(r.itemId);
    s.WriteU32(r.count);
    WriteText(s, r.text);
    // Follows a string, so its offset depends on the text: with an empty text it starts at byte 9
    // and the body is 13 bytes.
    s.WriteU32(r.value);
}

BiosStream& Decode(BiosStream& s, UsePropsRequest& r) {
    Zero(r);
    r.itemId = s.ReadU32();
    r.count = s.ReadU32();
    ReadText(s, r.text);
    r.value = s.ReadU32();
    return s;
}

void Encode(BiosStream& s, const UsePropsResult& r) {
    // Every field travels whatever the result is, unlike in CheckClientVerResult, so a failure
    // reply must carry the full body too.
    s.WriteU8(r.result);
    s.WriteU32(r.itemId);
    s.WriteU32(r.value2);
    s.WriteU32(r.value3);
    WriteText(s, r.text);
}

BiosStream& Decode(BiosStream& s, UsePropsResult& r) {
    Zero(r);
    r.result = s.ReadU8();
    r.itemId = s.ReadU32();
    r.value2 = s.ReadU32();
    r.value3 = s.ReadU32();
    ReadText(s, r.text);
    return s;
}

void Encode(BiosStream& s, const AttrUpdate& r) {
    WriteU32s(s, r.values);
    // The four values before this are fixed and uncounted; only items is counted. A body is 16 + 1
    // + 4 * count bytes, at most 57.
    WriteCount<10>(s, r.count);
    WriteU32s(s, r.items, r.count);
}

BiosStream& Decode(BiosStream& s, AttrUpdate& r) {
    Zero(r);
    ReadU32s(s, r.values);
    r.count = ReadCount<10>(s);
    ReadU32s(s, r.items, r.count);
    return s;
}

void Encode(BiosStream& s, const TimePropsInfo& r) {
    s.WriteU32(r.value1);
    s.WriteU32(r.value2);
    WriteCount<10>(s, r.count);
    // Id and value alternate on the wire, 8 bytes a pair, so ten pairs give the longest body of 89
    // bytes.
    for (size_t i = 0; i < r.count; ++i) {
        s.WriteU32(r.ids[i]);
        s.WriteU32(r.values[i]);
    }
}

BiosStream& Decode(BiosStream& s, TimePropsInfo& r) {
    Zero(r);
    r.value1 = s.ReadU32();
    r.value2 = s.ReadU32();
    r.count = ReadCount<10>(s);
    for (size_t i = 0; i < r.count; ++i) {
        r.ids[i] = s.ReadU32();
        r.values[i] = s.ReadU32();
    }
    return s;
}

void Encode(BiosStream& s, const PropsHint& r) {
    WriteU32s(s, r.values);
    WriteText(s, r.text);
}

BiosStream& Decode(BiosStream& s, PropsHint& r) {
    Zero(r);
    // Six values, 24 bytes, come before the text, so a body shorter than 25 bytes always throws.
    ReadU32s(s, r.values);
    ReadText(s, r.text);
    return s;
}
