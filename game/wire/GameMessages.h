// The game's own messages (ids above 1024) in both directions: their ids,
// their exact payload sizes and their records, each with its reader and its
// writer. The client and the local table server both build on this, so a
// message is defined once. Payloads are packed and little-endian; a record
// is read field by field from a payload only when the payload has exactly
// the record's size, and written byte by byte into a buffer of its size.
//
// "Received" and "sent" are as the client sees them: the server writes what
// the client receives and reads what the client sends. An id sent both ways
// has one record where both directions lay it out alike (1046, 1047, 1056);
// 1045 and 1064 have a record for each direction.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

enum GameMessageId : uint16_t {
    GAME_PEEK_BOTTOM = 1025,
    GAME_SHOW_ROOM_NAME = 1026,
    GAME_LEAVE_PENALTY = 1027,
    GAME_START = 1028,
    GAME_OVER = 1029,
    GAME_TURN = 1032,
    GAME_SHOW_START_BUTTON = 1033,
    GAME_START_TIMEOUT = 1034,
    GAME_READY_QUERY = 1035,
    GAME_READY_REPLY = 1036,
    GAME_RESULT_COUNTDOWN = 1037,
    GAME_TABLE_DATA = 1038,
    GAME_FLOAT_TEXT = 1039,
    GAME_SERIES_PROGRESS = 1040,
    GAME_CHANGE_SEAT_BUTTON = 1041,
    GAME_TRUSTEE_TIME = 1042,
    GAME_SEAT_CLOCK = 1043,
    GAME_AD_URL = 1044,
    GAME_SEE_CARDS_REQUEST = 1045,
    GAME_SEE_CARDS_ANSWER = 1046,
    GAME_TRUSTEE = 1047,
    GAME_PHASE = 1048,
    GAME_ROUND_INFO = 1049,
    GAME_TURN_CLEAR = 1051,
    GAME_CLEAR_SEATS = 1052,
    GAME_DEAL = 1053,
    GAME_SEAT_ACK = 1054,
    GAME_SEAT_CARDS = 1055,
    GAME_PLAY_CARDS = 1056,
    GAME_PLAY_TO_BEAT = 1057,
    GAME_CARDS_LEFT = 1058,
    GAME_CAPTURED_SCORE = 1059,
    GAME_FINISH_ORDER = 1060,
    GAME_SHOW_PLAYED_CARDS = 1061,
    GAME_ROUND_SCORE = 1062,
    GAME_QUICK_TALK = 1063,
    GAME_SPEAK = 1064,
    GAME_REWARD = 1065,
    GAME_PRIZE_BASE = 1066,
    GAME_WEB_PAGE = 1067,
    GAME_NOOP = 1068,
};

constexpr uint16_t kFirstGameMessage = GAME_PEEK_BOTTOM;
constexpr uint16_t kLastGameMessage = GAME_NOOP;
// Room in every card-id array of a payload.
constexpr int kMaxCardIds = 41;
// A seat in a payload is a server seat, 0 to 3, or this for nobody.
constexpr int kNoSeat = 4;

// The size a received id must have: its record's size, kAnySize for an id
// taken at any size, kNotReceived for an id the table does not take (those
// between 1025 and 1068 that only the client sends, and every id outside).
constexpr int kAnySize = -1;
constexpr int kNotReceived = -2;
int ReceivedGameMessageSize(uint16_t id);
// True when data is there and its length is what the id must have.
bool IsReceivableGameMessage(uint16_t id, const void* data, int length);
// The same for what the client sends (what the server takes): kNotSent for
// an id the client never sends.
constexpr int kNotSent = -2;
int SentGameMessageSize(uint16_t id);
bool IsSentGameMessage(uint16_t id, const void* data, size_t length);
// The name of an id ("GAME_DEAL"), null for none; and the id of a name.
const char* GameMessageName(uint16_t id);
bool FindGameMessage(std::string_view name, uint16_t* id);

// A card-id array with its count, clamped to the array's room.
struct CardIdList {
    int count = 0;
    int ids[kMaxCardIds] = {};
    bool clamped = false;  // the count read lay outside 0 to the room
    bool operator==(const CardIdList&) const = default;
};

// ---- received records; each Read assumes the size was checked ----
// Write gives the payload: the fields at their offsets, the bytes nobody
// reads zero, card ids past the count zero.

struct PeekBottomMsg {
    static constexpr int kSize = 3;
    int seat = 0;
    int flag = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const PeekBottomMsg&) const = default;
};

struct LeavePenaltyMsg {
    static constexpr int kSize = 1;
    uint8_t penalty = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const LeavePenaltyMsg&) const = default;
};

struct GameStartMsg {
    static constexpr int kSize = 9;
    uint8_t penalty = 0;
    int baseScore = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const GameStartMsg&) const = default;
};

struct GameOverMsg {
    static constexpr int kSize = 85;
    uint8_t skip = 0;
    uint8_t celebrate = 0;
    int place[4] = {};
    int captured[4] = {};
    int bonus[4] = {};
    int64_t score[4] = {};
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const GameOverMsg&) const = default;
};

struct TurnMsg {
    static constexpr int kSize = 13;
    int seat = 0;
    int showBits = 0;
    int enableBits = 0;
    int seconds = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const TurnMsg&) const = default;
};

// One byte: the start and change-seat buttons, the phase, and the ids that
// carry a byte nobody reads.
struct ByteMsg {
    static constexpr int kSize = 1;
    uint8_t value = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const ByteMsg&) const = default;
};

struct StartTimeoutMsg {
    static constexpr int kSize = 13;
    uint8_t showClock = 0;
    int seat = 0;  // 4: the own seat
    int seconds = 0;
    int action = 0;  // 1 start, 2 exit, 3 cancel
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const StartTimeoutMsg&) const = default;
};

// One i32: the ready query's seat, the round score, quick talk on or off.
struct IntMsg {
    static constexpr int kSize = 4;
    int value = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const IntMsg&) const = default;
};

// Two i32: the result countdown (mode, seconds), the series (played, total).
struct IntPairMsg {
    static constexpr int kSize = 8;
    int first = 0;
    int second = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const IntPairMsg&) const = default;
};

struct FloatTextMsg {
    static constexpr int kSize = 281;
    uint8_t absolute = 0;
    int x = 0, y = 0, dx = 0, dy = 0, steps = 0;
    uint32_t colour = 0;
    std::string text;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const FloatTextMsg&) const = default;
};

struct TrusteeTimeMsg {
    static constexpr int kSize = 12;
    int seconds = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const TrusteeTimeMsg&) const = default;
};

struct SeatClockMsg {
    static constexpr int kSize = 3;
    int seat = 0;
    int seconds = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeatClockMsg&) const = default;
};

struct AdUrlMsg {
    static constexpr int kSize = 260;
    int flag = 0;
    std::string url;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const AdUrlMsg&) const = default;
};

struct SeeCardsRequestMsg {
    static constexpr int kSize = 44;
    std::string name;
    int idA = 0;
    int idB = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeeCardsRequestMsg&) const = default;
};

struct SeeCardsAnswerMsg {
    static constexpr int kSize = 41;
    std::string name;
    uint8_t allowed = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeeCardsAnswerMsg&) const = default;
};

struct TrusteeMsg {
    static constexpr int kSize = 7;
    int seat = 0;
    uint8_t on = 0;
    int count = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const TrusteeMsg&) const = default;
};

struct RoundInfoMsg {
    static constexpr int kSize = 10;
    uint8_t penalty = 0;
    int baseScore = 0;
    int turnSeat = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const RoundInfoMsg&) const = default;
};

struct DealMsg {
    static constexpr int kSize = 170;
    int mode = 0;  // 0 animated, 1 add, 2 remove, 3 replace
    int seat = 0;
    CardIdList cards;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const DealMsg&) const = default;
};

struct SeatCardsMsg {
    static constexpr int kSize = 16;
    int seat = 0;
    CardIdList cards;  // at most 2
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeatCardsMsg&) const = default;
};

// 1056 and 1057 have one size and two layouts: the count follows the seat
// in a play, the 41 ids in the play to beat.
struct PlayCardsMsg {
    static constexpr int kSize = 169;
    int seat = 0;
    CardIdList cards;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const PlayCardsMsg&) const = default;
};

struct PlayToBeatMsg {
    static constexpr int kSize = 169;
    int seat = 0;
    CardIdList cards;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const PlayToBeatMsg&) const = default;
};

// Four i32 by server seat: cards left, captured scores.
struct SeatIntsMsg {
    static constexpr int kSize = 16;
    int value[4] = {};
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeatIntsMsg&) const = default;
};

struct FinishOrderMsg {
    static constexpr int kSize = 8;
    int seats[4] = {};
    int count = 0;  // 0..4
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const FinishOrderMsg&) const = default;
};

struct ShowPlayedCardsMsg {
    static constexpr int kSize = 676;
    CardIdList cards[4];
    uint8_t present[4] = {};
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const ShowPlayedCardsMsg&) const = default;
};

struct SpeakMsg {
    static constexpr int kSize = 8;
    int seat = 0;
    int cmdid = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SpeakMsg&) const = default;
};

struct RewardMsg {
    static constexpr int kSize = 512;
    std::string text;
    std::string link;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const RewardMsg&) const = default;
};

struct PrizeBaseMsg {
    static constexpr int kSize = 256;
    std::string base;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const PrizeBaseMsg&) const = default;
};

struct WebPageMsg {
    static constexpr int kSize = 148;
    std::string key;
    std::string sessionid;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const WebPageMsg&) const = default;
};

// ---- sent records (and 1046, 1047, 1056 above) ----

struct ReadyReplyMsg {
    static constexpr int kSize = 12;
    int seat = 0;
    int idle = 0;
    int secondsLeft = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const ReadyReplyMsg&) const = default;
};

// The own seat, then nothing: the server fills in the name and ids it relays.
struct SeeCardsAskMsg {
    static constexpr int kSize = 44;
    int seat = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeeCardsAskMsg&) const = default;
};

struct SeatAckMsg {
    static constexpr int kSize = 1;
    int seat = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SeatAckMsg&) const = default;
};

// The seat as 32 bits, where the echo (SpeakMsg) has 16 and two bytes
// nobody reads: the same bytes for seats 0 to 3.
struct SpeakAskMsg {
    static constexpr int kSize = 8;
    int seat = 0;
    int cmdid = 0;
    void Read(const void* data);
    std::array<uint8_t, kSize> Write() const;
    bool operator==(const SpeakAskMsg&) const = default;
};

// The client's sends, built from what the table holds.
std::array<uint8_t, 12> EncodeReadyReply(int seat, int idle, int secondsLeft);
std::array<uint8_t, 44> EncodeSeeCardsRequest(int seat);
// name: its first 40 bytes at most, the rest of the field zero.
std::array<uint8_t, 41> EncodeSeeCardsAnswer(const std::string& name, int allowed);
std::array<uint8_t, 7> EncodeTrustee(int seat, int on);
std::array<uint8_t, 1> EncodeSeatAck(int seat);
// count 0 is a pass; ids past count and past 41 are not written.
std::array<uint8_t, 169> EncodePlayCards(int seat, const int* ids, int count);
std::array<uint8_t, 8> EncodeSpeak(int seat, int cmdid);
