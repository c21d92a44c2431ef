// UserInfo: one user of the room, as framework messages 5 (the 258-byte user
// record) and 6 (its 10-byte tail) describe him. Both are kept as the bytes
// that came; each accessor reads its field with memcpy, since the record is
// packed and most fields sit at odd offsets.
#pragma once

#include <cstdint>
#include <cstring>

// Names a room user in every framework table: (numId, areaId). Maps order
// keys by the second word, then the first.
struct UserKey {
    uint32_t numId = 0;
    uint32_t areaId = 0;

    friend bool operator==(const UserKey&, const UserKey&) = default;
    friend bool operator<(const UserKey& a, const UserKey& b) {
        return a.areaId != b.areaId ? a.areaId < b.areaId : a.numId < b.numId;
    }
};

class UserInfoBase {
public:
    virtual ~UserInfoBase() = default;
    // Clears the owner word and deletes the object.
    virtual void Release() {
        m_owner = 0;
        delete this;
    }

    uintptr_t m_owner = 0;
};

struct UserInfo : public UserInfoBase {
    static constexpr int kRecordSize = 258;
    static constexpr int kTailSize = 10;
    static constexpr int16_t kStatusLookerOn = 5;

    uint8_t m_record[kRecordSize] = {};
    // u32 areaId, u32 numId, u16 state.
    uint8_t m_tail[kTailSize] = {};

    uint32_t GetAreaId() const { return Read<uint32_t>(m_record, 0); }
    uint32_t GetNumId() const { return Read<uint32_t>(m_record, 4); }
    // The name field itself (64 bytes, GBK, terminated by the sender).
    const char* GetName() const { return reinterpret_cast<const char*>(m_record + 8); }
    char* GetName() { return reinterpret_cast<char*>(m_record + 8); }
    // '1' male, '0' female.
    char GetGender() const { return static_cast<char>(m_record[72]); }
    uint32_t GetMember() const { return Read<uint32_t>(m_record, 73); }
    uint64_t GetBank() const { return Read<uint64_t>(m_record, 77); }
    uint32_t GetRights() const { return Read<uint32_t>(m_record, 85); }
    uint32_t GetCharm() const { return Read<uint32_t>(m_record, 89); }
    int32_t GetFamily() const { return Read<int32_t>(m_record, 101); }
    int16_t GetPost() const { return Read<int16_t>(m_record, 105); }
    int32_t GetFace() const { return Read<int32_t>(m_record, 107); }
    uint64_t GetWealth() const { return Read<uint64_t>(m_record, 119); }
    uint64_t GetScore() const { return Read<uint64_t>(m_record, 127); }
    int32_t GetExperience() const { return Read<int32_t>(m_record, 143); }
    int32_t GetWins() const { return Read<int32_t>(m_record, 147); }
    int32_t GetLosses() const { return Read<int32_t>(m_record, 151); }
    int32_t GetDraws() const { return Read<int32_t>(m_record, 155); }
    int32_t GetEscapes() const { return Read<int32_t>(m_record, 159); }
    // 5 = looker-on.
    int16_t GetStatus() const { return Read<int16_t>(m_record, 163); }
    // Server seat 0 to 3.
    int16_t GetSeat() const { return Read<int16_t>(m_record, 165); }
    int32_t GetClient() const { return Read<int32_t>(m_record, 167); }
    int32_t GetIp() const { return Read<int32_t>(m_record, 171); }
    const char* GetIpText() const { return reinterpret_cast<const char*>(m_record + 175); }
    int16_t GetNetSpeed() const { return Read<int16_t>(m_record, 239); }
    int32_t IsRobot() const { return Read<int32_t>(m_record, 253); }
    uint8_t IsAnonymous() const { return m_record[257]; }
    // Wins + losses + draws.
    int32_t GetGamesPlayed() const {
        return static_cast<int32_t>(static_cast<int64_t>(GetWins()) + GetLosses() + GetDraws());
    }
    // The tail's state; 1 waiting, 2 ready, 3 playing, 4 escaped.
    uint16_t GetState() const { return Read<uint16_t>(m_tail, 8); }

private:
    template <class T>
    static T Read(const uint8_t* bytes, int offset) {
        T value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
};
