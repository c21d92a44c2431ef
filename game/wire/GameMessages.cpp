/*
 * Translates between the game's message structs and their byte records, and tells which message
 * ids and lengths are valid. A table gives the name of each message and its size in either
 * direction; the lookups and the two length checks are built on it. Each struct has a Read that
 * picks fields from fixed offsets and a Write that stores them at the same offsets in a zeroed
 * array, so the two must be changed together. Read does not check a length, so
 * IsReceivableGameMessage belongs before it. The Encode functions at the end fill a struct and
 * call its Write.
 */
#include "game/wire/GameMessages.h"

#include <algorithm>
#include <cstring>

#include "framework/net/RecordReader.h"

namespace {

// The two sizes may differ for one id: GAME_SPEAK is received as a SpeakMsg and sent as a
// SpeakAskMsg. A direction that is not used holds a marker instead of a size.
struct GameMessageEntry {
    uint16_t id;
    const char* name;
    int received;  // the size the client takes, kAnySize or kNotReceived
    int sent;      // the size the client sends, or kNotSent
};

// Every game message, in id order.
constexpr GameMessageEntry kMessages[] = {
    {GAME_PEEK_BOTTOM, "GAME_PEEK_BOTTOM", PeekBottomMsg::kSize, kNotSent},
    {GAME_SHOW_ROOM_NAME, "GAME_SHOW_ROOM_NAME", 256, kNotSent},
    {GAME_LEAVE_PENALTY, "GAME_LEAVE_PENALTY", LeavePenaltyMsg::kSize, kNotSent},
    {GAME_START, "GAME_START", GameStartMsg::kSize, kNotSent},
    {GAME_OVER, "GAME_OVER", GameOverMsg::kSize, kNotSent},
    {GAME_TURN, "GAME_TURN", TurnMsg::kSize, kNotSent},
    {GAME_SHOW_START_BUTTON, "GAME_SHOW_START_BUTTON", ByteMsg::kSize, kNotSent},
    {GAME_START_TIMEOUT, "GAME_START_TIMEOUT", StartTimeoutMsg::kSize, kNotSent},
    {GAME_READY_QUERY, "GAME_READY_QUERY", IntMsg::kSize, kNotSent},
    {GAME_READY_REPLY, "GAME_READY_REPLY", kNotReceived, ReadyReplyMsg::kSize},
    {GAME_RESULT_COUNTDOWN, "GAME_RESULT_COUNTDOWN", IntPairMsg::kSize, kNotSent},
    {GAME_TABLE_DATA, "GAME_TABLE_DATA", 189, kNotSent},
    {GAME_FLOAT_TEXT, "GAME_FLOAT_TEXT", FloatTextMsg::kSize, kNotSent},
    {GAME_SERIES_PROGRESS, "GAME_SERIES_PROGRESS", IntPairMsg::kSize, kNotSent},
    {GAME_CHANGE_SEAT_BUTTON, "GAME_CHANGE_SEAT_BUTTON", ByteMsg::kSize, kNotSent},
    {GAME_TRUSTEE_TIME, "GAME_TRUSTEE_TIME", TrusteeTimeMsg::kSize, kNotSent},
    {GAME_SEAT_CLOCK, "GAME_SEAT_CLOCK", SeatClockMsg::kSize, kNotSent},
    {GAME_AD_URL, "GAME_AD_URL", AdUrlMsg::kSize, kNotSent},
    {GAME_SEE_CARDS_REQUEST, "GAME_SEE_CARDS_REQUEST", SeeCardsRequestMsg::kSize,
     SeeCardsAskMsg::kSize},
    {GAME_SEE_CARDS_ANSWER, "GAME_SEE_CARDS_ANSWER", SeeCardsAnswerMsg::kSize,
     SeeCardsAnswerMsg::kSize},
    {GAME_TRUSTEE, "GAME_TRUSTEE", TrusteeMsg::kSize, TrusteeMsg::kSize},
    {GAME_PHASE, "GAME_PHASE", ByteMsg::kSize, kNotSent},
    {GAME_ROUND_INFO, "GAME_ROUND_INFO", RoundInfoMsg::kSize, kNotSent},
    {GAME_TURN_CLEAR, "GAME_TURN_CLEAR", ByteMsg::kSize, kNotSent},
    {GAME_CLEAR_SEATS, "GAME_CLEAR_SEATS", ByteMsg::kSize, kNotSent},
    {GAME_DEAL, "GAME_DEAL", DealMsg::kSize, kNotSent},
    {GAME_SEAT_ACK, "GAME_SEAT_ACK", kNotReceived, SeatAckMsg::kSize},
    {GAME_SEAT_CARDS, "GAME_SEAT_CARDS", SeatCardsMsg::kSize, kNotSent},
    {GAME_PLAY_CARDS, "GAME_PLAY_CARDS", PlayCardsMsg::kSize, PlayCardsMsg::kSize},
    {GAME_PLAY_TO_BEAT, "GAME_PLAY_TO_BEAT", PlayToBeatMsg::kSize, kNotSent},
    {GAME_CARDS_LEFT, "GAME_CARDS_LEFT", SeatIntsMsg::kSize, kNotSent},
    {GAME_CAPTURED_SCORE, "GAME_CAPTURED_SCORE", SeatIntsMsg::kSize, kNotSent},
    {GAME_FINISH_ORDER, "GAME_FINISH_ORDER", FinishOrderMsg::kSize, kNotSent},
    {GAME_SHOW_PLAYED_CARDS, "GAME_SHOW_PLAYED_CARDS", ShowPlayedCardsMsg::kSize, kNotSent},
    {GAME_ROUND_SCORE, "GAME_ROUND_SCORE", IntMsg::kSize, kNotSent},
    {GAME_QUICK_TALK, "GAME_QUICK_TALK", IntMsg::kSize, kNotSent},
    {GAME_SPEAK, "GAME_SPEAK", SpeakMsg::kSize, SpeakAskMsg::kSize},
    {GAME_REWARD, "GAME_REWARD", RewardMsg::kSize, kNotSent},
    {GAME_PRIZE_BASE, "GAME_PRIZE_BASE", PrizeBaseMsg::kSize, kNotSent},
    {GAME_WEB_PAGE, "GAME_WEB_PAGE", WebPageMsg::kSize, kNotSent},
    {GAME_NOOP, "GAME_NOOP", kAnySize, kNotSent},
};

// A linear search that gives null for an unknown id; the callers turn that into "not received",
// "not sent" or a null name.
const GameMessageEntry* Entry(uint16_t id) {
    for (const GameMessageEntry& entry : kMessages)
        if (entry.id == id) return &entry;
    return nullptr;
}

// The reader is told the record's full size, not the length that arrived, so data must really hold
// that many bytes.
RecordReader At(const void* data, int size) {
    return RecordReader(data, static_cast<size_t>(size));
}

// A negative count becomes 0.
int ClampCount(int count, int most) {
    return std::clamp(count, 0, most);
}

// Fills a list from a count that came over the wire and may be wrong. With room for 41, a count of
// 50 becomes 41 and sets clamped. The whole room is read whatever the count says, so ids past
// count hold what the record carried there and must not be taken as cards.
void ReadIds(const RecordReader& in, size_t offset, int room, int count, CardIdList* out) {
    out->count = ClampCount(count, room);
    out->clamped = out->count != count;
    for (int i = 0; i < room; ++i) out->ids[i] = in.I32(offset + 4 * static_cast<size_t>(i));
}

// A record being built: little-endian stores at fixed offsets into the
// buffer of the record's size, every byte not stored staying zero.
class Out {
public:
    // Keeps a pointer into the caller's array, which must outlive this object and be zeroed
    // beforehand, as bytes{} does in the Write methods. N becomes the bound that stores are
    // checked against.
    template <size_t N>
    explicit Out(std::array<uint8_t, N>& bytes) : m_pBytes(bytes.data()), m_nSize(N) {}

    // The value is cut to its low byte, not clamped: 300 is stored as 44 and -1 as 255. U16 keeps
    // the low 16 bits in the same way.
    Out& U8(size_t offset, int value) { return Put(offset, static_cast<uint32_t>(value), 1); }
    Out& U16(size_t offset, int value) { return Put(offset, static_cast<uint32_t>(value), 2); }
    Out& I32(size_t offset, int32_t value) { return Put(offset, static_cast<uint32_t>(value), 4); }
    Out& U32(size_t offset, uint32_t value) { return Put(offset, value, 4); }
    // The low half goes first and the high half four bytes later, which keeps the whole value
    // little-endian. The shift is done on the unsigned form, so a negative value keeps its bit
    // pattern.
    Out& I64(size_t offset, int64_t value) {
        Put(offset, static_cast<uint32_t>(static_cast<uint64_t>(value)), 4);
        return Put(offset + 4, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32), 4);
    }
    // The text up to its first NUL, cut at the field's size.
    Out& Text(size_t offset, const std::string& text, size_t size) {
        // A text that fills its field has no NUL behind it: 40 bytes in a 40-byte field use all of
        // it, so a reader has to stop at the field's size.
        const size_t length = strnlen(text.c_str(), std::min(text.size(), size));
        // A text that would pass the end of the record is dropped whole, not shortened.
        if (offset + length <= m_nSize) std::memcpy(m_pBytes + offset, text.data(), length);
        return *this;
    }
    // The first `count` ids (clamped to the room) from offset; the rest stay zero.
    Out& Ids(size_t offset, const CardIdList& cards, int room) {
        // The Write methods store the count through the same clamp, so count and ids agree. Since
        // the ids past count are not stored, a record that is read and written again has zeros
        // there.
        const int count = ClampCount(cards.count, room);
        for (int i = 0; i < count; ++i) I32(offset + 4 * static_cast<size_t>(i), cards.ids[i]);
        return *this;
    }

private:
    // Every offset is the record's own; a store past its end would be a
    // fault of this file, and is dropped rather than written.
    Out& Put(size_t offset, uint32_t value, size_t size) {
        if (offset + size > m_nSize) return *this;
        // Shifting puts the low byte first on any machine: 0x12345678 is stored as 78 56 34 12.
        for (size_t i = 0; i < size; ++i)
            m_pBytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        return *this;
    }

    uint8_t* m_pBytes;
    size_t m_nSize;
};

}  // namespace

// An unknown id gives the same answer as a message the client only sends.
int ReceivedGameMessageSize(uint16_t id) {
    const GameMessageEntry* entry = Entry(id);
    return entry ? entry->received : kNotReceived;
}

int SentGameMessageSize(uint16_t id) {
    const GameMessageEntry* entry = Entry(id);
    return entry ? entry->sent : kNotSent;
}

const char* GameMessageName(uint16_t id) {
    const GameMessageEntry* entry = Entry(id);
    return entry ? entry->name : nullptr;
}

// The match is exact, including case. Pass a null id to test whether a name exists; when nothing
// matches, *id keeps its value.
bool FindGameMessage(std::string_view name, uint16_t* id) {
    for (const GameMessageEntry& entry : kMessages) {
        if (name != entry.name) continue;
        if (id) *id = entry.id;
        return true;
    }
    return false;
}

// The length must match exactly; a longer record is refused just like a shorter one.
bool IsSentGameMessage(uint16_t id, const void* data, size_t length) {
    const int size = SentGameMessageSize(id);
    return size != kNotSent && data && length == static_cast<size_t>(size);
}

// The kAnySize test comes before data is looked at, so such a message passes with any length and
// even with null data. Its handler must not assume that there are bytes to read.
bool IsReceivableGameMessage(uint16_t id, const void* data, int length) {
    const int size = ReceivedGameMessageSize(id);
    if (size == kNotReceived) return false;
    if (size == kAnySize) return true;
    return data && length == size;
}

// Byte 1 is skipped here and stays zero in Write.
void PeekBottomMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    flag = in.U8(2);
}

std::array<uint8_t, PeekBottomMsg::kSize> PeekBottomMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, seat).U8(2, flag);
    return bytes;
}

void LeavePenaltyMsg::Read(const void* data) {
    penalty = At(data, kSize).U8(0);
}

std::array<uint8_t, LeavePenaltyMsg::kSize> LeavePenaltyMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, penalty);
    return bytes;
}

// The fields are packed, so the four-byte score starts at offset 1. Laying a normal struct over
// the record would not match, as the compiler pads such a member to an aligned offset.
void GameStartMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    penalty = in.U8(0);
    baseScore = in.I32(1);
}

std::array<uint8_t, GameStartMsg::kSize> GameStartMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, penalty).I32(1, baseScore);
    return bytes;
}

// Bytes 1 to 3 are skipped. Then come four arrays of four, one after another: place from 5,
// captured from 21, bonus from 37 and the eight-byte scores from 53. For index 2 that gives 13,
// 29, 45 and 69.
void GameOverMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    skip = in.U8(0);
    celebrate = in.U8(4);
    for (size_t i = 0; i < 4; ++i) {
        place[i] = in.I32(5 + 4 * i);
        captured[i] = in.I32(21 + 4 * i);
        bonus[i] = in.I32(37 + 4 * i);
        score[i] = in.I64(53 + 8 * i);
    }
}

std::array<uint8_t, GameOverMsg::kSize> GameOverMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out out(bytes);
    out.U8(0, skip).U8(4, celebrate);
    // The strides must match those in Read: 4 bytes for the first three arrays and 8 for the
    // scores.
    for (size_t i = 0; i < 4; ++i)
        out.I32(5 + 4 * i, place[i])
            .I32(21 + 4 * i, captured[i])
            .I32(37 + 4 * i, bonus[i])
            .I64(53 + 8 * i, score[i]);
    return bytes;
}

// A one-byte seat puts the three integers after it at 1, 5 and 9.
void TurnMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    showBits = in.I32(1);
    enableBits = in.I32(5);
    seconds = in.I32(9);
}

std::array<uint8_t, TurnMsg::kSize> TurnMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, seat).I32(1, showBits).I32(5, enableBits).I32(9, seconds);
    return bytes;
}

// Several ids share this one-byte record, among them GAME_PHASE and GAME_TURN_CLEAR, so the
// meaning of value depends on the id it came with.
void ByteMsg::Read(const void* data) {
    value = At(data, kSize).U8(0);
}

std::array<uint8_t, ByteMsg::kSize> ByteMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, value);
    return bytes;
}

void StartTimeoutMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    showClock = in.U8(0);
    seat = in.I32(1);
    seconds = in.I32(5);
    action = in.I32(9);
}

std::array<uint8_t, StartTimeoutMsg::kSize> StartTimeoutMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, showClock).I32(1, seat).I32(5, seconds).I32(9, action);
    return bytes;
}

// Shared by GAME_READY_QUERY, GAME_ROUND_SCORE and GAME_QUICK_TALK; a change to this layout
// changes all three.
void IntMsg::Read(const void* data) {
    value = At(data, kSize).I32(0);
}

std::array<uint8_t, IntMsg::kSize> IntMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, value);
    return bytes;
}

// Shared by GAME_RESULT_COUNTDOWN and GAME_SERIES_PROGRESS, which give the two numbers their own
// meanings.
void IntPairMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    first = in.I32(0);
    second = in.I32(4);
}

std::array<uint8_t, IntPairMsg::kSize> IntPairMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, first).I32(4, second);
    return bytes;
}

// Five signed integers follow the flag byte, at 1, 5, 9, 13 and 17. The colour is read unsigned
// because its top byte may set the sign bit. The text field covers bytes 25 to 280.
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

std::array<uint8_t, FloatTextMsg::kSize> FloatTextMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes)
        .U8(0, absolute)
        .I32(1, x)
        .I32(5, y)
        .I32(9, dx)
        .I32(13, dy)
        .I32(17, steps)
        .U32(21, colour)
        .Text(25, text, 256);
    return bytes;
}

void TrusteeTimeMsg::Read(const void* data) {
    seconds = At(data, kSize).I32(0);
}

std::array<uint8_t, TrusteeTimeMsg::kSize> TrusteeTimeMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, seconds);
    return bytes;
}

// The seat takes two bytes and the seconds one, so no more than 255 seconds fit.
void SeatClockMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U16(0);
    seconds = in.U8(2);
}

std::array<uint8_t, SeatClockMsg::kSize> SeatClockMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U16(0, seat).U8(2, seconds);
    return bytes;
}

void AdUrlMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    flag = in.I32(0);
    url = in.Text(4, 256);
}

std::array<uint8_t, AdUrlMsg::kSize> AdUrlMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, flag).Text(4, url, 256);
    return bytes;
}

// The first four bytes are not read. This is the form the client receives; under the same id it
// sends a SeeCardsAskMsg, which has another layout.
void SeeCardsRequestMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    name = in.Text(4, 32);
    idA = in.I32(36);
    idB = in.I32(40);
}

std::array<uint8_t, SeeCardsRequestMsg::kSize> SeeCardsRequestMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).Text(4, name, 32).I32(36, idA).I32(40, idB);
    return bytes;
}

// The name field is 40 bytes here but 32 in the request, so the offsets of the two records cannot
// be shared.
void SeeCardsAnswerMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    name = in.Text(0, 40);
    allowed = in.U8(40);
}

std::array<uint8_t, SeeCardsAnswerMsg::kSize> SeeCardsAnswerMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).Text(0, name, 40).U8(40, allowed);
    return bytes;
}

// The table gives this record for both directions, so a change here affects what is sent as well
// as what is received.
void TrusteeMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U16(0);
    on = in.U8(2);
    count = in.I32(3);
}

std::array<uint8_t, TrusteeMsg::kSize> TrusteeMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U16(0, seat).U8(2, on).I32(3, count);
    return bytes;
}

// Bytes 5 to 8 lie between the score and the turn seat; they are skipped here and written as zero.
void RoundInfoMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    penalty = in.U8(0);
    baseScore = in.I32(1);
    turnSeat = in.U8(9);
}

std::array<uint8_t, RoundInfoMsg::kSize> RoundInfoMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, penalty).I32(1, baseScore).U8(9, turnSeat);
    return bytes;
}

// The count at offset 2 stands before the ids, which start at 6. ReadIds limits it to the room of
// the list.
void DealMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    mode = in.U8(0);
    seat = in.U8(1);
    ReadIds(in, 6, kMaxCardIds, in.I32(2), &cards);
}

std::array<uint8_t, DealMsg::kSize> DealMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes)
        .U8(0, mode)
        .U8(1, seat)
        .I32(2, ClampCount(cards.count, kMaxCardIds))
        .Ids(6, cards, kMaxCardIds);
    return bytes;
}

// The count stands behind the ids here: two ids at 4 and 8, then the count at 12. The room is 2,
// so entries of cards.ids beyond the second are left as they were.
void SeatCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.I32(0);
    ReadIds(in, 4, 2, in.I32(12), &cards);
}

std::array<uint8_t, SeatCardsMsg::kSize> SeatCardsMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, seat).Ids(4, cards, 2).I32(12, ClampCount(cards.count, 2));
    return bytes;
}

// Like the deal, but with a single byte in front, so the count is at 1 and the ids start at 5.
void PlayCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    ReadIds(in, 5, kMaxCardIds, in.I32(1), &cards);
}

std::array<uint8_t, PlayCardsMsg::kSize> PlayCardsMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, seat).I32(1, ClampCount(cards.count, kMaxCardIds)).Ids(5, cards, kMaxCardIds);
    return bytes;
}

// The ids come first and the count last, at 165: one byte for the seat plus 41 ids of 4 bytes.
void PlayToBeatMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U8(0);
    ReadIds(in, 1, kMaxCardIds, in.I32(165), &cards);
}

std::array<uint8_t, PlayToBeatMsg::kSize> PlayToBeatMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes)
        .U8(0, seat)
        .Ids(1, cards, kMaxCardIds)
        .I32(165, ClampCount(cards.count, kMaxCardIds));
    return bytes;
}

// One integer per seat, shared by GAME_CARDS_LEFT and GAME_CAPTURED_SCORE.
void SeatIntsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t i = 0; i < 4; ++i) value[i] = in.I32(4 * i);
}

std::array<uint8_t, SeatIntsMsg::kSize> SeatIntsMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out out(bytes);
    for (size_t i = 0; i < 4; ++i) out.I32(4 * i, value[i]);
    return bytes;
}

// All four seat bytes are read whatever the count says; the ones past count carry no place. The
// clamp keeps a loop up to count inside the array.
void FinishOrderMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t i = 0; i < 4; ++i) seats[i] = in.U8(i);
    count = ClampCount(in.I32(4), 4);
}

std::array<uint8_t, FinishOrderMsg::kSize> FinishOrderMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out out(bytes);
    for (size_t i = 0; i < 4; ++i) out.U8(i, seats[i]);
    out.I32(4, ClampCount(count, 4));
    return bytes;
}

// The record is grouped by field, not by seat: four id blocks of 164 bytes (41 ids each), then
// four counts from 656, then four flag bytes from 672. Seat 2 has its ids at 328, its count at 664
// and its flag at 674.
void ShowPlayedCardsMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    for (size_t s = 0; s < 4; ++s) {
        ReadIds(in, 164 * s, kMaxCardIds, in.I32(656 + 4 * s), &cards[s]);
        present[s] = in.U8(672 + s);
    }
}

std::array<uint8_t, ShowPlayedCardsMsg::kSize> ShowPlayedCardsMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out out(bytes);
    for (size_t s = 0; s < 4; ++s) {
        out.Ids(164 * s, cards[s], kMaxCardIds);
        out.I32(656 + 4 * s, ClampCount(cards[s].count, kMaxCardIds)).U8(672 + s, present[s]);
    }
    return bytes;
}

// The seat is two bytes and the next two are skipped, which puts cmdid at 4. SpeakAskMsg has cmdid
// at the same place but uses all four bytes for the seat.
void SpeakMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.U16(0);
    cmdid = in.I32(4);
}

std::array<uint8_t, SpeakMsg::kSize> SpeakMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U16(0, seat).I32(4, cmdid);
    return bytes;
}

// Two text fields of 256 bytes stand back to back, so the link starts at 256 however short the
// text is.
void RewardMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    text = in.Text(0, 256);
    link = in.Text(256, 256);
}

std::array<uint8_t, RewardMsg::kSize> RewardMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).Text(0, text, 256).Text(256, link, 256);
    return bytes;
}

void PrizeBaseMsg::Read(const void* data) {
    base = At(data, kSize).Text(0, 256);
}

std::array<uint8_t, PrizeBaseMsg::kSize> PrizeBaseMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).Text(0, base, 256);
    return bytes;
}

// The first 12 bytes are not read, and Write leaves them zero. The key covers 12 to 111 and
// sessionid 112 to 147.
void WebPageMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    key = in.Text(12, 100);
    sessionid = in.Text(112, 36);
}

std::array<uint8_t, WebPageMsg::kSize> WebPageMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).Text(12, key, 100).Text(112, sessionid, 36);
    return bytes;
}

// The table lists this message as sent and not received, so this Read is the counterpart of Write
// rather than part of handling an incoming message.
void ReadyReplyMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.I32(0);
    idle = in.I32(4);
    secondsLeft = in.I32(8);
}

std::array<uint8_t, ReadyReplyMsg::kSize> ReadyReplyMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, seat).I32(4, idle).I32(8, secondsLeft);
    return bytes;
}

void SeeCardsAskMsg::Read(const void* data) {
    seat = At(data, kSize).I32(0);
}

// The record is 44 bytes long but only the first four carry a value; the other 40 go out as zeros,
// and the length must still be complete to pass IsSentGameMessage.
std::array<uint8_t, SeeCardsAskMsg::kSize> SeeCardsAskMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, seat);
    return bytes;
}

void SeatAckMsg::Read(const void* data) {
    seat = At(data, kSize).U8(0);
}

std::array<uint8_t, SeatAckMsg::kSize> SeatAckMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).U8(0, seat);
    return bytes;
}

// Here the seat is a full four-byte integer, unlike in the received SpeakMsg.
void SpeakAskMsg::Read(const void* data) {
    RecordReader in = At(data, kSize);
    seat = in.I32(0);
    cmdid = in.I32(4);
}

std::array<uint8_t, SpeakAskMsg::kSize> SpeakAskMsg::Write() const {
    std::array<uint8_t, kSize> bytes{};
    Out(bytes).I32(0, seat).I32(4, cmdid);
    return bytes;
}

// The array length in the return type must equal the struct's kSize, or this does not compile; the
// same holds for the Encode functions below. The braces fill the members by position, so
// reordering them in the struct would silently swap the values.
std::array<uint8_t, 12> EncodeReadyReply(int seat, int idle, int secondsLeft) {
    return ReadyReplyMsg{seat, idle, secondsLeft}.Write();
}

std::array<uint8_t, 44> EncodeSeeCardsRequest(int seat) {
    return SeeCardsAskMsg{seat}.Write();
}

// A name longer than 40 bytes is cut by Write. Only the low byte of allowed is kept, so 256 would
// be sent as 0.
std::array<uint8_t, 41> EncodeSeeCardsAnswer(const std::string& name, int allowed) {
    SeeCardsAnswerMsg answer;
    answer.name = name;
    answer.allowed = static_cast<uint8_t>(allowed);
    return answer.Write();
}

// The count is not set here and goes out with the struct's default.
std::array<uint8_t, 7> EncodeTrustee(int seat, int on) {
    TrusteeMsg trustee;
    trustee.seat = seat;
    trustee.on = static_cast<uint8_t>(on);
    return trustee.Write();
}

std::array<uint8_t, 1> EncodeSeatAck(int seat) {
    return SeatAckMsg{seat}.Write();
}

// Null ids give an empty play whatever count says. The count is clamped before the copy because
// the copy writes into the fixed array of the list; ids beyond its room are dropped.
std::array<uint8_t, 169> EncodePlayCards(int seat, const int* ids, int count) {
    PlayCardsMsg play;
    play.seat = seat;
    play.cards.count = ids ? ClampCount(count, kMaxCardIds) : 0;
    // With null ids the source is the list's own array and the count is 0, so nothing is copied
    // and no null pointer reaches copy_n.
    std::copy_n(ids ? ids : play.cards.ids, play.cards.count, play.cards.ids);
    return play.Write();
}

std::array<uint8_t, 8> EncodeSpeak(int seat, int cmdid) {
    return SpeakAskMsg{seat, cmdid}.Write();
}
