/*
 * Parses the item catalogue into two maps keyed by number, and keeps the latest props record
 * beside it. Every change of the record runs through SetPropsData, which also rebuilds the id
 * lists and calls the listener; SetPropsEntry only converts a store entry into a record and hands
 * it on. Lookups of catalogue entries and of owned counts are independent: neither checks the
 * other.
 */
#include "framework/panels/ItemLibrary.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/XmlParser.h"
#include "framework/panels/PropsStore.h"

int CatalogueNumber(const std::string& text) {
    // strtoll saturates where atoi would be undefined.
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    // "3000000000" becomes 2147483647, so all texts above the int range share one key.
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

ItemLibrary::ItemLibrary(Listener* listener) : m_pListener(listener) {}

namespace {

// Every "props" child of every `list` child of the root, in document order.
template <class Fn>
void ForEachProps(IXmlParser& xml, XmlHandle root, const char* list, Fn&& fn) {
    // Lists of the same name are all read, not just the first, so a catalogue may split its
    // entries over several.
    for (XmlHandle l = xml.GetFirstChild(root, list, 0); l; l = xml.GetNextSibling(l, list, 0)) {
        for (XmlHandle p = xml.GetFirstChild(l, "props", 0); p;
             p = xml.GetNextSibling(p, "props", 0))
            fn(p);
    }
}

}  // namespace

// The maps are not cleared first: a second load adds to the first, and entries already there win.
// A document without either list still counts as loaded.
bool ItemLibrary::Load(const char* path) {
    XmlParserPtr xml(CreateXmlParser());
    if (!xml || !xml->LoadFile(path, 0)) return false;
    const XmlHandle root = xml->GetRootElement(nullptr, 0);
    // A zero root would make the searches below look at the top level.
    if (!root) return true;
    auto text = [&](XmlHandle node, const char* name) {
        return std::string(xml->GetAttribute(node, name, "", 0));
    };
    auto read = [&](XmlHandle node) {
        ItemLibraryEntry e;
        e.id = text(node, "id");
        e.name = text(node, "name");
        e.propsid = text(node, "propsid");
        e.pricetype = text(node, "pricetype");
        e.price = text(node, "price");
        e.awardsr = text(node, "awardsr");
        return e;
    };
    // emplace keeps the first entry of a key.
    ForEachProps(*xml, root, "propslist", [&](XmlHandle node) {
        ItemLibraryEntry e = read(node);
        e.awarddou = text(node, "awarddou");
        // An entry without a propsid is skipped, because its empty text would read as 0 and occupy
        // that key. The key is worked out before emplace runs, and std::move alone moves nothing,
        // so the text is still intact when it is read.
        if (!e.propsid.empty()) m_mapProps.emplace(CatalogueNumber(e.propsid), std::move(e));
    });
    ForEachProps(*xml, root, "propses", [&](XmlHandle node) {
        ItemLibraryEntry e = read(node);
        if (!e.id.empty()) m_mapPropses.emplace(CatalogueNumber(e.id), std::move(e));
    });
    return true;
}

int ItemLibrary::SetPropsData(const PlayerPropsData& data) {
    std::memcpy(&m_data, &data, sizeof m_data);
    m_vecItemIds.clear();
    // The count arrives with the record and may exceed the array, so the loop is bounded by both.
    // m_data keeps the count as received, which is why GetItemCount has to bound it again.
    const size_t items = std::min<size_t>(m_data.itemCount, std::size(m_data.itemIds));
    for (size_t i = 0; i < items; ++i) m_vecItemIds.push_back(static_cast<int>(m_data.itemIds[i]));
    m_vecTimedIds.clear();
    const size_t timed = std::min<size_t>(m_data.thirdCount, std::size(m_data.thirdIds));
    for (size_t i = 0; i < timed; ++i)
        m_vecTimedIds.push_back(static_cast<int>(m_data.thirdIds[i]));
    // Called last, so a listener that reads the library back finds the record and both id lists
    // already in step.
    if (m_pListener) m_pListener->OnDataChanged(m_data);
    return 1;
}

bool ItemLibrary::SetPropsEntry(const PropsEntry* entry) {
    if (!entry) return false;
    // Zeroed first, so record fields that an entry does not supply go out as 0 and not as leftover
    // stack bytes.
    PlayerPropsData data{};
    data.value2 = entry->balance;
    data.value3 = entry->charm;
    data.value4 = entry->value;
    data.firstCount = entry->firstCount;
    std::memcpy(data.first, entry->first, sizeof data.first);
    data.itemCount = entry->itemCount;
    std::memcpy(data.itemIds, entry->itemIds, sizeof data.itemIds);
    std::memcpy(data.itemCounts, entry->itemCounts, sizeof data.itemCounts);
    data.thirdCount = entry->thirdCount;
    std::memcpy(data.thirdIds, entry->thirdIds, sizeof data.thirdIds);
    std::memcpy(data.thirdValues, entry->thirdValues, sizeof data.thirdValues);
    SetPropsData(data);
    return true;
}

int ItemLibrary::GetItemCount(int itemId) const {
    const size_t items = std::min<size_t>(m_data.itemCount, std::size(m_data.itemIds));
    for (size_t i = 0; i < items; ++i) {
        // A count is a u32: above INT_MAX it is many, never negative.
        if (static_cast<int>(m_data.itemIds[i]) == itemId)
            return static_cast<int>(std::min<uint32_t>(m_data.itemCounts[i], INT_MAX));
    }
    return 0;
}

const ItemLibraryEntry* ItemLibrary::FindProps(int propKey) const {
    // find leaves the map unchanged on a miss. The pointer handed out survives later loads, since
    // they only add entries and map nodes do not move.
    auto it = m_mapProps.find(propKey);
    return it == m_mapProps.end() ? nullptr : &it->second;
}

const ItemLibraryEntry* ItemLibrary::FindPropses(int id) const {
    auto it = m_mapPropses.find(id);
    return it == m_mapPropses.end() ? nullptr : &it->second;
}
