// V10 message catalogue: ids, body records and their codecs.
//
// Every record has one Encode and one Decode (see BiosStream.h for the wire
// format). The client encodes what it sends and decodes what it receives; the
// local table server uses the opposite halves. Decode zeroes the record first
// and throws on a short body (biosexception 1), a length or count above its
// maximum (agproexception 2) or a key longer than 32 bytes (biosexception 3).
// String fields hold one byte more than their maximum, so they always end with
// a NUL after decoding.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/net/BiosStream.h"

enum ProtocolMessageId : uint16_t {
    CMDT_ENCRYPTVER = 1,
    CMDT_CHECKACT = 2,
    CMDT_REQKEY = 11,
    CMDT_RESPKEY = 12,
    CMDT_BATCHPROTOCOL = 106,
    CMDT_CHECKCLIENTVER = 113,
    CMDT_RESPCHECKCLIENTVER = 114,
    CMDT_REQPLAYERPROPSDATA = 11050,
    CMDT_RESPPLAYERPROPSDATA = 11051,
    CMDT_REQUSEPROPS = 11052,
    CMDT_RESPUSEPROPS = 11053,
    CMDT_RPTATTUPDATE = 11054,
    CMDT_OTHERTIMEPROPS = 11055,
    CMDT_HINTUSEPROPS = 11056,
    CMDT_PLAYERCONNECT = 11100,
    CMDT_PLAYERLEAVE = 11101,
    CMDT_RESP_PLAYERCONNECT = 11103,
    CMDT_PLAYERLEAVEEX_TOCLIENT = 11104,
    CMDT_GAME_TOCLIENT = 11200,
    CMDT_GAME_TOSERVER = 11201,
    CMDT_GAME_BASESYSMSG = 11254,
    CMDT_GAME_REQPLAYERFACE_FRAME = 11258,
    CMDT_GAME_RSPPLAYERFACE_FRAME = 11259,
    CMDT_GAME_EMPTYREQ = 11260,
    CMDT_PLAYERLIST = 13408,
    CMDT_GAME_MATCHHINT = 13409,
};

// Body maxima of the messages the client sends: the writer's send space.
namespace BodyMax {
constexpr size_t kEncryptVer = 4;
constexpr size_t kCheckAct = 2;
constexpr size_t kEmpty = 0;
constexpr size_t kCheckClientVer = 4;
constexpr size_t kReqPlayerPropsData = 4;
constexpr size_t kUsePropsRequest = 516;
constexpr size_t kLoginData = 44;
constexpr size_t kGameMessage = 3076;
constexpr size_t kFaceFrameRequest = 12;
}  // namespace BodyMax

// The trace tag of a received message ("[TRY]" and its qualified name), or
// null for an id the client does not handle.
const char* TraceTag(uint16_t id);

constexpr size_t kMaxKeyLength = 32;
constexpr size_t kMaxGameData = 3072;

struct KeyData {
    uint8_t length;
    uint8_t key[kMaxKeyLength];
};

struct ServerNotice {
    uint8_t kind;
    char title[101];
    char text[251];
    uint32_t style;
    uint8_t value5;
    uint32_t value6;
    char text7[101];
    uint8_t value8;
};

struct CheckClientVerResult {
    uint8_t result;  // 0, 1 go on to login; 2 must update; 3 old server
    uint32_t value;
    ServerNotice notice;  // on the wire only for results 1 to 3
};

struct LoginData {
    uint32_t loginWord;
    uint32_t areaId;
    uint32_t numId;
    char name[32];  // 32 raw bytes on the wire
};

// The inner message of CMDT_GAME_TOCLIENT and CMDT_GAME_TOSERVER.
struct GameMessage {
    uint16_t id;
    uint16_t length;
    uint8_t data[kMaxGameData];
};

struct FaceFrameRequest {
    uint32_t key1;  // the user key as the caller gives it (areaId, then numId)
    uint32_t key2;
    uint32_t flag;  // 8, 4, 2 or 1
};

struct FaceFrame {
    uint32_t values[5];
    char text[212];
};

struct MatchHint {
    uint32_t values[4];
    char text[250];
};

struct BaseSysMsg {
    char text[254];
};

struct PlayerListEntry {
    uint32_t areaId;
    uint32_t numId;
    char name[21];
    uint32_t rank;
    uint32_t a;
    uint32_t wins;
    uint32_t losses;
    uint32_t draws;
    uint8_t state;
    char text[254];
    uint32_t score;
};

constexpr size_t kMaxPlayerListEntries = 30;

struct PlayerListData {
    uint32_t value1;
    uint32_t value2;
    uint8_t value3;
    uint8_t moreFollows;
    uint32_t totalNumber;
    uint32_t value6;
    uint32_t count;
    PlayerListEntry entries[kMaxPlayerListEntries];
};

struct PlayerPropsData {
    uint8_t value1;
    uint32_t value2;
    uint32_t value3;
    uint32_t value4;
    uint8_t firstCount;
    uint32_t first[10];
    uint8_t itemCount;
    uint32_t itemIds[99];
    uint32_t itemCounts[99];
    uint8_t thirdCount;
    uint32_t thirdIds[10];
    uint32_t thirdValues[10];
};

struct UsePropsRequest {
    uint32_t itemId;  // the item library fills in the catalogue key (propKey)
    uint32_t count;
    char text[504];
    uint32_t value;  // the item library fills in the catalogue entry's item id
};

struct UsePropsResult {
    uint8_t result;  // 0 = success
    uint32_t itemId;
    uint32_t value2;  // the count, to the item library
    uint32_t value3;  // the cost, to the item library
    char text[504];
};

struct AttrUpdate {
    uint32_t values[4];  // to the item library: numId, areaId, charm, value
    uint8_t count;
    uint32_t items[10];
};

struct TimePropsInfo {
    uint32_t value1;  // numId, to the item library
    uint32_t value2;  // areaId
    uint8_t count;
    uint32_t ids[10];
    uint32_t values[10];
};

struct PropsHint {
    uint32_t values[6];
    char text[504];
};

#define V10_RECORD_CODEC(Record)                 \
    void Encode(BiosStream& s, const Record& r); \
    BiosStream& Decode(BiosStream& s, Record& r);

V10_RECORD_CODEC(KeyData)
V10_RECORD_CODEC(ServerNotice)
V10_RECORD_CODEC(CheckClientVerResult)
V10_RECORD_CODEC(LoginData)
V10_RECORD_CODEC(GameMessage)
V10_RECORD_CODEC(FaceFrameRequest)
V10_RECORD_CODEC(FaceFrame)
V10_RECORD_CODEC(MatchHint)
V10_RECORD_CODEC(BaseSysMsg)
V10_RECORD_CODEC(PlayerListEntry)
V10_RECORD_CODEC(PlayerListData)
V10_RECORD_CODEC(PlayerPropsData)
V10_RECORD_CODEC(UsePropsRequest)
V10_RECORD_CODEC(UsePropsResult)
V10_RECORD_CODEC(AttrUpdate)
V10_RECORD_CODEC(TimePropsInfo)
V10_RECORD_CODEC(PropsHint)

#undef V10_RECORD_CODEC

// A received GameMessage read in place: its data points into the deciphered
// body, valid while the body is, with the record's length limit and errors.
// Every message decoded into the 3 KiB record would first zero and copy it.
struct GameMessageView {
    uint16_t id;
    uint16_t length;
    const uint8_t* data;
};
void DecodeGameMessageView(BiosStream& s, GameMessageView& r);

// A GameMessage written from its parts, without the 3 KiB record: what the
// record's encoder writes for {id, length, data}.
void EncodeGameMessage(BiosStream& s, uint16_t id, const void* data, size_t length);
