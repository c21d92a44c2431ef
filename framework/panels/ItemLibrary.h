#pragma once
// The item catalogue ("Props.zip", XML text) and the own props data as the
// server last sent it. The item view embeds one and listens to it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/net/Messages.h"

struct PropsEntry;

// One catalogue entry, as the texts of its attributes ("propses" entries
// have no "awarddou": it stays empty).
struct ItemLibraryEntry {
    std::string id;
    std::string name;
    std::string propsid;
    std::string pricetype;
    std::string price;
    std::string awardsr;
    std::string awarddou;
};

// atoi's reading of a catalogue text ("12abc" is 12, a non-number 0), with
// values out of range clamped instead of undefined.
int CatalogueNumber(const std::string& text);

class ItemLibrary {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnDataChanged(const PlayerPropsData& data) = 0;
    };

    explicit ItemLibrary(Listener* listener = nullptr);

    // Reads the catalogue into both maps; false when the file can't be read
    // or parsed.
    bool Load(const char* path);
    // Keeps the record, rebuilds the owned and timed id lists and tells the
    // listener.
    int SetPropsData(const PlayerPropsData& data);
    // The record of a store entry (first byte 0); false for null.
    bool SetPropsEntry(const PropsEntry* entry);
    // The count of the first owned item of that id, 0 when none.
    int GetItemCount(int itemId) const;
    const PlayerPropsData& GetPropsData() const { return m_data; }

    // "propslist" entries by propsid, "propses" entries by id; null when absent.
    const ItemLibraryEntry* FindProps(int propKey) const;
    const ItemLibraryEntry* FindPropses(int id) const;
    const std::vector<int>& GetItemIds() const { return m_vecItemIds; }

private:
    Listener* m_pListener;
    std::vector<int> m_vecItemIds;
    std::vector<int> m_vecTimedIds;
    std::map<int, ItemLibraryEntry> m_mapProps;
    std::map<int, ItemLibraryEntry> m_mapPropses;
    PlayerPropsData m_data{};
};
