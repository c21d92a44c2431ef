/*
 * Converts the table's game messages between raw bytes and plain structs. IsReceivableGameMessage
 * checks an id and payload length against the kReceived table and must pass before a Read, because
 * the Read methods take a bare pointer and assume their own kSize bytes behind it. Read then pulls
 * its fields from fixed byte offsets through a RecordReader, with card lists going through
 * ReadIds. The Encode functions go the other way: they fill a zeroed array of fixed size and
 * return it by value.
 */
#include "game/GameMessages.h"

#include <algorithm>
#include <cstring>

#include "framework/net/RecordReader.h"

namespace {

// The size is an exact byte count, or kAnySize for an id whose length is not checked.
struct IdSize {
    uint16_t id;
    int size;
};

// Every id the table takes, with the size its payload must have.
constexpr IdSize kReceived[] = {
    {GAME_PEEK_BOTTOM, PeekBottomMsg::kSize},
    {GAME_SHOW_ROOM_NAME, 256},
    {GAME_LEAVE_PENALTY, LeavePenaltyMsg::kSize},
    {GAME_START, GameStartMsg::kSize},
    {GAME_OVER, GameOverMsg::kSize},
    {GAME_TURN, TurnMsg::kSize},
    {GAME_SHOW_START_BUTTON, ByteMsg::kSize},
    {GAME_START_TIMEOUT, StartTimeoutMsg::kSize},
    {GAME_READY_QUERY, IntMsg::kSize},
    {GAME_RESULT_COUNTDOWN, IntPairMsg::kSize},
    {GAME_TABLE_DATA, 189},
    {GAME_FLOAT_TEXT, FloatTextMsg::kSize},
    {GAME_SERIES_PROGRESS, IntPairMsg::kSize},
    {GAME_CHANGE_SEAT_BUTTON, ByteMsg::kSize},
    {GAME_TRUSTEE_TIME, TrusteeTimeMsg::kSize},
    {GAME_SEAT_CLOCK, SeatClockMsg::kSize},
    {GAME_AD_URL, AdUrlMsg::kSize},
    {GAME_SEE_CARDS_REQUEST, SeeCardsRequestMsg::kSize},
    {GAME_SEE_CARDS_ANSWER, SeeCardsAnswerMsg::kSize},
    {GAME_TRUSTEE, TrusteeMsg::kSize},
    {GAME_PHASE, ByteMsg::kSize},
    {GAME_ROUND_INFO, RoundInfoMsg::kSize},
    {GAME_TURN_CLEAR, ByteMsg::kSize},
    {GAME_CLEAR_SEATS, ByteMsg::kSize},
    {GAME_DEAL, DealMsg::kSize},
    {GAME_SEAT_CARDS, SeatCardsMsg::kSize},
    {GAME_PLAY_CARDS, PlayCardsMsg::kSize},
    {GAME_PLAY_TO_BEAT, PlayToBeatMsg::kSize},
    {GAME_CARDS_LEFT, SeatIntsMsg::kSize},
    {GAME_CAPTURED_SCORE, SeatIntsMsg::kSize},
    {GAME_FINISH_ORDER, FinishOrderMsg::kSize},
    {GAME_SHOW_PLAYED_CARDS, ShowPlayedCardsMsg::kSize},
    {GAME_ROUND_SCORE, IntMsg::kSize},
    {GAME_QUICK_TALK, IntMsg::kSize},
    {GAME_SPEAK, SpeakMsg::kSize},
    {GAME_REWARD, RewardMsg::kSize},
    {GAME_PRIZE_BASE, PrizeBaseMsg::kSize},
    {GAME_WEB_PAGE, WebPageMsg::kSize},
    {GAME_NOOP, kAnySize},
};

// The reader's length is the record's declared size, not the number of bytes that arrived.
RecordReader At(const void* data, int size) {
    return RecordReader(data, static_cast<size_t>(size));
}

// Counts come from the wire or a caller and may be negative or too large: with most = 41, -3
// becomes 0 and 50 becomes 41.
int ClampCount(int count, int most) {
    return std::clamp(count, 0, most);
}

// Fills all room slots whatever the count, so ids at or past count are leftovers of the record and
// users must stop at count. The list must have space for room ids; slots beyond room are not
// touched.
void ReadIds(const RecordReader& in, size_t offset, int room, int count, CardIdList* out) {
    out->count = ClampCount(count, room);
    for (int i = 0; i < room; ++i) out->ids[i] = in.I32(offset + 4 * static_cast<size_t>(i));
}

// Little-endian stores into a record being built.
template <size_t N>
void Put(std::array<uint8_t, N>& out, size_t offset, uint32_t value, size_t bytes) {
    // Lowest byte first: 300 (0x12C) in four bytes becomes 2C 01 00 00. With bytes = 2 the upper
    // half of the value is dropped.
    for (size_t i = 0; i < bytes; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
template <size_t N>
void PutI32(std::array<uint8_t, N>& out, size_t offset, int value) {
    // The cast keeps the bit pattern, so a negative int survives: -1 is stored as four FF bytes.
    Put(out, offset, static_cast<uint32_t>(value), 4);
}

}  // namespace

// The first entry with the id wins, so a second entry for the same id would have no effect.
int ReceivedGameMessageSize(uint16_t id) {
    for (const IdSize& entry : kReceived)
        if (entry.id == id) return entry.size;
    return kNotReceived;
}

bool IsReceivableGameMessage(uint16_t id, const void* data, int length) {
    const int size = ReceivedGameMessageSize(id);
    if (size == kNotReceived) return false;
    // Decided before data is looked at, so a null pointer also passes for such an id.
    if (size == kAnySize) return true;
    // The length must match exactly; a longer payload is refused just like a shorter one.
    return data && length == size;
}

void PeekBottomMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    // Byte 1 of the record is not read.
    flag = in.U8(2);
}

void LeavePenaltyMsg::Read(const void* data) {
    penalty = At(data, kSize).U8(0);
}

void GameStartMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    penalty = in.U8(0);
    // Records are packed, so a 32-bit value can start at an odd offset. Reading by offset avoids
    // the padding a struct laid over the bytes would have.
    baseScore = in.I32(1);
}

void GameOverMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    skip = in.U8(0);
    // Bytes 1 to 3 are not read.
    celebrate = in.U8(4);
    // Four arrays of four follow one another: places from 5, captured from 21, bonuses from 37,
    // then 8-byte scores from 53. For i = 2 the offsets are 13, 29, 45 and 69.
    for (size_t i = 0; i < 4; ++i) {
        place[i] = in.I32(5 + 4 * i);
        captured[i] = in.I32(21 + 4 * i);
        bonus[i] = in.I32(37 + 4 * i);
        score[i] = in.I64(53 + 8 * i);
    }
}

void TurnMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    showBits = in.I32(1);
    enableBits = in.I32(5);
    seconds = in.I32(9);
}

void ByteMsg::Read(const void* data) {
    value = At(data, kSize).U8(0);
}

void StartTimeoutMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    showClock = in.U8(0);
    seat = in.I32(1);
    seconds = in.I32(5);
    action = in.I32(9);
}

void IntMsg::Read(const void* data) {
    value = At(data, kSize).I32(0);
}

void IntPairMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    first = in.I32(0);
    second = in.I32(4);
}

void FloatTextMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    absolute = in.U8(0);
    x = in.I32(1);
    y = in.I32(5);
    dx = in.I32(9);
    dy = in.I32(13);
    steps = in.I32(17);
    colour = in.U32(21);
    text = in.Text(25, 256);
}

void TrusteeTimeMsg::Read(const void* data) {
    seconds = At(data, kSize).I32(0);
}

void SeatClockMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    // The seat is 16 bits wide here, while other records use one byte or four.
    seat = in.U16(0);
    seconds = in.U8(2);
}

void AdUrlMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    flag = in.I32(0);
    url = in.Text(4, 256);
}

void SeeCardsRequestMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    // Bytes 0 to 3, where EncodeSeeCardsRequest puts the seat, are not read.
    name = in.Text(4, 32);
    idA = in.I32(36);
    idB = in.I32(40);
}

void SeeCardsAnswerMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    name = in.Text(0, 40);
    allowed = in.U8(40);
}

void TrusteeMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U16(0);
    on = in.U8(2);
    count = in.I32(3);
}

void RoundInfoMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    penalty = in.U8(0);
    baseScore = in.I32(1);
    // Bytes 5 to 8 are not read.
    turnSeat = in.U8(9);
}

void DealMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    mode = in.U8(0);
    seat = in.U8(1);
    ReadIds(in, 6, kMaxCardIds, in.I32(2), &cards);
}

void SeatCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.I32(0);
    // Two id slots in bytes 4 to 11, with the count after them at 12.
    ReadIds(in, 4, 2, in.I32(12), &cards);
}

void PlayCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    ReadIds(in, 5, kMaxCardIds, in.I32(1), &cards);
}

void PlayToBeatMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    // Here the count follows the ids: 41 slots of 4 bytes fill offsets 1 to 164, so it lies at
    // 165.
    ReadIds(in, 1, kMaxCardIds, in.I32(165), &cards);
}

void SeatIntsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t i = 0; i < 4; ++i) value[i] = in.I32(4 * i);
}

void FinishOrderMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t i = 0; i < 4; ++i) seats[i] = in.U8(i);
    // All four seats are copied above; only the first count of them are meant to be used.
    count = ClampCount(in.I32(4), 4);
}

void ShowPlayedCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t s = 0; s < 4; ++s) {
        // Each seat's ids take 164 bytes, then come four counts from 656 and four flags from 672.
        // For s = 2 that is ids at 328, count at 664 and flag at 674.
        ReadIds(in, 164 * s, kMaxCardIds, in.I32(656 + 4 * s), &cards[s]);
        present[s] = in.U8(672 + s);
    }
}

void SpeakMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U16(0);
    // EncodeSpeak writes the seat as four bytes, of which only the low two are read back above.
    cmdid = in.I32(4);
}

void RewardMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    text = in.Text(0, 256);
    link = in.Text(256, 256);
}

void PrizeBaseMsg::Read(const void* data) {
    base = At(data, kSize).Text(0, 256);
}

void WebPageMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    // The first 12 bytes are not read.
    key = in.Text(12, 100);
    sessionid = in.Text(112, 36);
}

std::array<uint8_t, 12> EncodeReadyReply(int seat, int idle, int secondsLeft) {
    std::array<uint8_t, 12> out{};
    PutI32(out, 0, seat);
    PutI32(out, 4, idle);
    PutI32(out, 8, secondsLeft);
    return out;
}

std::array<uint8_t, 44> EncodeSeeCardsRequest(int seat) {
    std::array<uint8_t, 44> out{};
    // The other 40 bytes stay zero, so the name and both ids that SeeCardsRequestMsg reads go out
    // empty.
    PutI32(out, 0, seat);
    return out;
}

std::array<uint8_t, 41> EncodeSeeCardsAnswer(const std::string& name, int allowed) {
    std::array<uint8_t, 41> out{};
    // Stops at an embedded null or after 40 bytes, which leaves byte 40 for the flag. A 40-byte
    // name fills its field with no terminator.
    const size_t length = strnlen(name.c_str(), std::min<size_t>(name.size(), 40));
    std::memcpy(out.data(), name.data(), length);
    out[40] = static_cast<uint8_t>(allowed);
    return out;
}

std::array<uint8_t, 7> EncodeTrustee(int seat, int on) {
    std::array<uint8_t, 7> out{};
    // Two bytes, as TrusteeMsg reads it; the count in bytes 3 to 6 stays zero.
    Put(out, 0, static_cast<uint32_t>(seat), 2);
    out[2] = static_cast<uint8_t>(on);
    return out;
}

std::array<uint8_t, 1> EncodeSeatAck(int seat) {
    return {static_cast<uint8_t>(seat)};
}

std::array<uint8_t, 169> EncodePlayCards(int seat, const int* ids, int count) {
    std::array<uint8_t, 169> out{};
    // A null list is sent as count 0. The clamp also keeps the writes inside the record, since 5 +
    // 4 * 41 = 169, and slots past count stay zero.
    count = ids ? ClampCount(count, kMaxCardIds) : 0;
    out[0] = static_cast<uint8_t>(seat);
    PutI32(out, 1, count);
    for (int i = 0; i < count; ++i) PutI32(out, 5 + 4 * static_cast<size_t>(i), ids[i]);
    return out;
}

std::array<uint8_t, 8> EncodeSpeak(int seat, int cmdid) {
    std::array<uint8_t, 8> out{};
    PutI32(out, 0, seat);
    PutI32(out, 4, cmdid);
    return out;
}
