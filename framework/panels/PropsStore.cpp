/*
 * Holds one props entry per user, keyed by numId and areaId, and merges several kinds of server
 * record into it. Each setter finds or creates the entry and overwrites only the fields its record
 * carries, so the rest survive from earlier records. ApplyUse differs: it only lowers what is
 * already known.
 */
#include "framework/panels/PropsStore.h"

#include <algorithm>
#include <cstring>

namespace {

UserKey Key(int numId, int areaId) {
    return {static_cast<uint32_t>(numId), static_cast<uint32_t>(areaId)};
}

// What is left after taking `amount`: never below 0, where the unsigned
// difference would wrap to a huge balance or count.
uint32_t TakeOff(uint32_t have, uint32_t amount) {
    // Taking 5 from 8 leaves 3; taking 5 from 3 leaves 0.
    return amount > have ? 0 : have - amount;
}

}  // namespace

PropsEntry* PropsStore::Find(int numId, int areaId) {
    auto it = m_entries.find(Key(numId, areaId));
    return it == m_entries.end() ? nullptr : it->second.get();
}

PropsEntry* PropsStore::Create(int numId, int areaId) {
    // One emplace both tests for the key and reserves it: an existing entry is left alone and null
    // is returned.
    auto [it, made] = m_entries.emplace(Key(numId, areaId), nullptr);
    if (!made) return nullptr;
    it->second = std::make_unique<PropsEntry>();
    return it->second.get();
}

PropsEntry* PropsStore::FindOrCreate(int numId, int areaId) {
    if (PropsEntry* entry = Find(numId, areaId)) return entry;
    // Can't be null here, since Find has just missed the same key.
    PropsEntry* entry = Create(numId, areaId);
    entry->areaId = areaId;
    entry->numId = numId;
    return entry;
}

PropsEntry* PropsStore::SetPropsData(int areaId, int numId, const PlayerPropsData& data) {
    // This method takes areaId first, while the lookups take numId first, so the two swap places
    // here.
    PropsEntry* e = FindOrCreate(numId, areaId);
    e->balance = data.value2;
    e->charm = data.value3;
    e->value = data.value4;
    e->firstCount = data.firstCount;
    std::memcpy(e->first, data.first, sizeof e->first);
    e->itemCount = data.itemCount;
    std::memcpy(e->itemIds, data.itemIds, sizeof e->itemIds);
    std::memcpy(e->itemCounts, data.itemCounts, sizeof e->itemCounts);
    e->thirdCount = data.thirdCount;
    std::memcpy(e->thirdIds, data.thirdIds, sizeof e->thirdIds);
    std::memcpy(e->thirdValues, data.thirdValues, sizeof e->thirdValues);
    return e;
}

PropsEntry* PropsStore::ApplyUse(int numId, int areaId, const UsePropsResult& result) {
    PropsEntry* e = Find(numId, areaId);
    if (!e) return nullptr;
    e->balance = TakeOff(e->balance, result.value3);
    const size_t items = std::min<size_t>(e->itemCount, std::size(e->itemIds));
    // No stop at the first match: each slot with that id is lowered. A slot that reaches 0 stays
    // in the list and itemCount does not change.
    for (size_t i = 0; i < items; ++i) {
        if (e->itemIds[i] == result.itemId)
            e->itemCounts[i] = TakeOff(e->itemCounts[i], result.value2);
    }
    return e;
}

PropsEntry* PropsStore::SetAttributes(const AttrUpdate& record) {
    PropsEntry* e =
        FindOrCreate(static_cast<int>(record.values[0]), static_cast<int>(record.values[1]));
    e->charm = record.values[2];
    e->value = record.values[3];
    // The count is capped at the array length, but the whole array is copied whatever the count,
    // so only slots below firstCount are meaningful.
    e->firstCount = std::min<uint8_t>(record.count, std::size(e->first));
    std::memcpy(e->first, record.items, sizeof e->first);
    return e;
}

PropsEntry* PropsStore::SetTimeProps(const TimePropsInfo& record) {
    // value1 serves as the numId and value2 as the areaId; only the third group is replaced, so
    // balance and items stay.
    PropsEntry* e = FindOrCreate(static_cast<int>(record.value1), static_cast<int>(record.value2));
    e->thirdCount = std::min<uint8_t>(record.count, std::size(e->thirdIds));
    std::memcpy(e->thirdIds, record.ids, sizeof e->thirdIds);
    std::memcpy(e->thirdValues, record.values, sizeof e->thirdValues);
    return e;
}
