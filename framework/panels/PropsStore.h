#pragma once
// Props data of every user the server has told us about, by user key.

#include <cstdint>
#include <map>
#include <memory>

#include "framework/net/Messages.h"
#include "framework/net/UserInfo.h"

// A user's props data: the fields of PlayerPropsData after its first byte.
struct PropsEntry {
    int areaId = 0;
    int numId = 0;
    uint32_t balance = 0;
    uint32_t charm = 0;
    uint32_t value = 0;
    uint8_t firstCount = 0;
    uint32_t first[10] = {};
    uint8_t itemCount = 0;
    uint32_t itemIds[99] = {};
    uint32_t itemCounts[99] = {};
    uint8_t thirdCount = 0;
    uint32_t thirdIds[10] = {};
    uint32_t thirdValues[10] = {};
};

class PropsStore {
public:
    virtual ~PropsStore() = default;

    virtual PropsEntry* Find(int numId, int areaId);
    // A new zeroed entry, or null when the key is taken.
    PropsEntry* Create(int numId, int areaId);
    // Note the order: area first, as the server's records carry it.
    PropsEntry* SetPropsData(int areaId, int numId, const PlayerPropsData& data);
    // Takes a use's cost and count off the entry; null when there is none.
    PropsEntry* ApplyUse(int numId, int areaId, const UsePropsResult& result);
    PropsEntry* SetAttributes(const AttrUpdate& record);
    PropsEntry* SetTimeProps(const TimePropsInfo& record);
    void Clear() { m_entries.clear(); }

private:
    PropsEntry* FindOrCreate(int numId, int areaId);

    std::map<UserKey, std::unique_ptr<PropsEntry>> m_entries;
};
